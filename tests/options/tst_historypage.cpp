/*
 * Tests the history options page together with the history store and the site icon folder it can
 * empty. Before each test, init loads default options, a store with one visit and one icon file,
 * so "emptied" means a count of 0 and no icon. The tests click and type in the page's controls,
 * then commit through OnApply, the sheet's OK button or SaveOptions, and compare the saved section
 * and the store. A hook answers the message boxes and keeps their texts in m_asked, which shows
 * whether the user was asked. Cleanup undoes the hook, the tearing-down flag, the store and the
 * record, as these outlive a test.
 */
#include "controls/CMessageBox.h"
#include "controls/CTalSliderCtrl.h"
#include "controls/MessageBoxes.h"
#include "core/messages/BarMessages.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "options/CHistoryOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/options/OptionsPageProbe.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using HistoryOptionsPage = CHistoryOptionsPage;

namespace {

// The frame of a history database; init places its single visit between these two lines.
const QString kBegin = u"<database id=\"history\">"_s;
const QString kEnd = u"</database>"_s;

// Builds the section expected for the three settings. Lists are compared whole, so the order of
// the lines counts too: Lines(7, true, false) gives days_track 7, then auto_cleanup "true", then
// disable_tracking "false", between the two section tags.
QStringList Lines(int days, bool autoCleanup, bool disabled)
{
    const auto flag = [](bool on) { return on ? u"true"_s : u"false"_s; };
    return {u"<options_history>"_s, u"<property id=\"days_track\" val=\"%1\"/>"_s.arg(days),
            u"<property id=\"auto_cleanup\" enable=\"%1\"/>"_s.arg(flag(autoCleanup)),
            u"<property id=\"disable_tracking\" enable=\"%1\"/>"_s.arg(flag(disabled)), u"</options_history>"_s};
}

} // namespace

class HistoryPageTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageStoresItsSection_data();
    void pageStoresItsSection();
    void sliderTellsTheDaysWhenReleased();
    void enablingRules_data();
    void enablingRules();
    void emptyHistoryAsksFirst_data();
    void emptyHistoryAsksFirst();
    void turningHistoryOffEmptiesIt_data();
    void turningHistoryOffEmptiesIt();
    void emptyAddressesTellsTheToolbar();
    void cleanUpRunsAtTheLastSaveOnly_data();
    void cleanUpRunsAtTheLastSaveOnly();
    void sheetHoldsThePage();

private:
    CHistoryManager &store() { return CHistoryManager::Instance(); }
    QString IconFile() const { return CRegistry::GetSiteIconFolder() + u"/site.ico"_s; }
    // Answers every box with the answer and keeps the texts asked.
    void AnswerBoxes(int answer);

    // Replaced for each test and dropped in cleanup, so an icon deleted or an option saved by one
    // test is not seen by the next.
    std::unique_ptr<TestHome> m_home;
    // Grows by one text for each box shown; empty means that nothing was asked.
    QStringList m_asked;
};

void HistoryPageTest::init()
{
    TaliroTestCase::init();
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    QVERIFY(CTalOptionsDlg::LoadOptions());
    m_asked.clear();
    // No is the answer unless a test sets another, so an unexpected question cannot empty the
    // store by being agreed to.
    AnswerBoxes(IDNO);
    // A stored history of one page, and a site icon.
    const QString visit = u"<url id=\"1\" label=\"A\" href=\"https://a.example/\" last_active=\"%1\"/>"_s.arg(
        QDateTime::currentSecsSinceEpoch());
    // The visit carries the present time, so a limit on the days kept has no reason to drop it.
    XmlObj::Lines document;
    for (const QString &line : {u"<program>"_s, kBegin, visit, kEnd, u"</program>"_s})
        document.Insert(line, -1);
    *GetDatabase(CDatabaseManager::History) = document;
    // The store may still hold entries in memory, so it is cleared before it loads the database
    // written just above. The count of 1 confirms the starting point that the later checks rely
    // on.
    store().ResetForTest();
    QVERIFY(store().LoadFrom(nullptr));
    QCOMPARE(store().Count(), 1);
    QVERIFY(QDir().mkpath(CRegistry::GetSiteIconFolder()));
    // Opening for writing is enough to create the file; the tests ask only whether it exists, so
    // it stays empty.
    QFile icon(IconFile());
    QVERIFY(icon.open(QIODevice::WriteOnly));
}

void HistoryPageTest::cleanup()
{
    CMessageBox::SetAnswerHook({});
    // cleanUpRunsAtTheLastSaveOnly may leave this flag on, and a later save would then count as
    // the last one and could empty the history.
    SetTearingDown(false);
    store().ResetForTest();
    GetHistoryOptions().Reset();
    m_home.reset();
}

void HistoryPageTest::AnswerBoxes(int answer)
{
    // The answer is captured by value because the hook runs long after this function has returned.
    // Setting a new hook replaces the old one but keeps the texts already in m_asked.
    CMessageBox::SetAnswerHook([this, answer](const QString &text, int) {
        m_asked << text;
        return answer;
    });
}

void HistoryPageTest::pageStoresItsSection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("days typed") << u"10"_s << QList<int>{} << u"10"_s << Lines(10, false, false);
    // A number above the limit is brought down to 365 in the box itself, before anything is
    // applied, and 365 is what gets stored.
    QTest::newRow("more than the most") << u"400"_s << QList<int>{} << u"365"_s << Lines(365, false, false);
    // An empty box stays empty on screen and is stored as 0 days.
    QTest::newRow("empty box") << QString() << QList<int>{} << QString() << Lines(0, false, false);
    QTest::newRow("clean-up at exit") << u"7"_s << QList<int>{HistoryOptionsPage::IDC_AUTO_CLEANUP} << u"7"_s << Lines(7, true, false);
    QTest::newRow("history off") << u"7"_s << QList<int>{HistoryOptionsPage::IDC_DISABLE_TRACKING} << u"7"_s << Lines(7, false, true);
}

void HistoryPageTest::pageStoresItsSection()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, shown);
    QFETCH(QStringList, lines);
    HistoryOptionsPage page;
    page.show();
    QCOMPARE(item<QLineEdit>(&page, HistoryOptionsPage::IDC_DAYS)->text(), u"30"_s);
    auto *days = item<QLineEdit>(&page, HistoryOptionsPage::IDC_DAYS);
    // The box starts with the default 30, so it is emptied first; otherwise the typed digits would
    // join the old ones.
    days->selectAll();
    QTest::keyClick(days, Qt::Key_Backspace);
    QTest::keyClicks(days, typed);
    QCOMPARE(days->text(), shown);
    // With an empty box there is no number to compare, so the slider and the spin box are checked
    // only when one is shown.
    if (!shown.isEmpty()) {
        QCOMPARE(item<QSlider>(&page, HistoryOptionsPage::IDC_SLIDER)->value(), shown.toInt());
        QCOMPARE(item<QSpinBox>(&page, HistoryOptionsPage::IDC_SPIN)->value(), shown.toInt());
    }
    // The clicks come after the typing because either of these boxes disables the days controls.
    // The typed 7 must still be stored although its box is disabled by then.
    for (int id : clicks)
        item<QAbstractButton>(&page, id)->click();
    QVERIFY(page.IsModified());
    QVERIFY(page.OnApply());
    QCOMPARE(section(GetHistoryOptions()), lines);
}

// The days slider is the program's slider: a drag tells the page its
// position as the button is released, keys move the days at once, and OK
// keeps what it shows.
void HistoryPageTest::sliderTellsTheDaysWhenReleased()
{
    HistoryOptionsPage page;
    page.show();
    // The handle position worked out below depends on the final size of the slider, so the window
    // has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *slider = qobject_cast<CTalSliderCtrl *>(item<QSlider>(&page, HistoryOptionsPage::IDC_SLIDER));
    QVERIFY(slider);
    auto *days = item<QLineEdit>(&page, HistoryOptionsPage::IDC_DAYS);
    auto *spin = item<QSpinBox>(&page, HistoryOptionsPage::IDC_SPIN);
    QCOMPARE(slider->value(), 30);

    // The style option is filled by hand because QSlider keeps its own function for this
    // protected. The style needs the range and position to tell where the handle is.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    const QPoint start =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    // Three quarters of the width lies well to the right of the handle at 30, so the drag surely
    // raises the value; the exact result depends on the style and is not assumed.
    const QPoint end(slider->width() * 3 / 4, start.y());
    // In a move event no button is the cause, while the held ones are listed in buttons; a release
    // names the left button but lists none as held. The calls below pass the buttons still held
    // after each event.
    const auto send = [slider](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, slider->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    QVERIFY(slider->isSliderDown());
    send(QEvent::MouseMove, end, Qt::LeftButton);
    // During the drag the slider already has its new value while the days box still shows 30: the
    // page follows only on release.
    QVERIFY(slider->value() > 30);
    QCOMPARE(days->text(), u"30"_s);
    send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    QVERIFY(!slider->isSliderDown());
    QCOMPARE(days->text(), QString::number(slider->value()));
    QCOMPARE(spin->value(), slider->value());
    QVERIFY(page.IsModified());

    // Home goes to the lowest value, 0, and Right adds one step, giving 1. The box must follow
    // each key without waiting for a release, and 1, not the dragged value, is what OnApply
    // stores.
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(days->text(), u"0"_s);
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(days->text(), u"1"_s);
    QCOMPARE(spin->value(), 1);
    QVERIFY(page.OnApply());
    QCOMPARE(section(GetHistoryOptions()), Lines(1, false, false));
}

void HistoryPageTest::enablingRules_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<bool>("cleanUpEnabled");
    QTest::addColumn<bool>("daysEnabled");
    // The clean-up box is usable unless history is off; the days controls are usable only when
    // history is on and clean-up at exit is not chosen. Clicking the off box twice returns to the
    // first state.
    QTest::newRow("as loaded") << QList<int>{} << true << true;
    QTest::newRow("history off") << QList<int>{HistoryOptionsPage::IDC_DISABLE_TRACKING} << false << false;
    QTest::newRow("clean-up at exit") << QList<int>{HistoryOptionsPage::IDC_AUTO_CLEANUP} << true << false;
    QTest::newRow("off and on again") << QList<int>{HistoryOptionsPage::IDC_DISABLE_TRACKING, HistoryOptionsPage::IDC_DISABLE_TRACKING} << true
                                      << true;
    // The order of the clicks matters: turning history off disables the clean-up box, and a click
    // on a disabled button does nothing.
    QTest::newRow("clean-up, then off") << QList<int>{HistoryOptionsPage::IDC_AUTO_CLEANUP, HistoryOptionsPage::IDC_DISABLE_TRACKING} << false
                                        << false;
}

void HistoryPageTest::enablingRules()
{
    QFETCH(QList<int>, clicks);
    QFETCH(bool, cleanUpEnabled);
    QFETCH(bool, daysEnabled);
    HistoryOptionsPage page;
    // The page is never shown here, as the enabled state follows the clicks without it.
    for (int id : clicks)
        item<QAbstractButton>(&page, id)->click();
    QCOMPARE(item<QWidget>(&page, HistoryOptionsPage::IDC_AUTO_CLEANUP)->isEnabled(), cleanUpEnabled);
    for (int id : {int(HistoryOptionsPage::IDC_SLIDER), int(HistoryOptionsPage::IDC_SPIN), int(HistoryOptionsPage::IDC_DAYS)})
        QCOMPARE(item<QWidget>(&page, id)->isEnabled(), daysEnabled);
}

void HistoryPageTest::emptyHistoryAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("yes") << IDYES << true;
    QTest::newRow("no") << IDNO << false;
}

void HistoryPageTest::emptyHistoryAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    AnswerBoxes(answer);
    HistoryOptionsPage page;
    item<QAbstractButton>(&page, HistoryOptionsPage::IDC_EMPTY_HISTORY)->click();
    // Comparing the whole list checks both the wording and that exactly one question was asked.
    QCOMPARE(m_asked, QStringList{GetLangString(Text::EmptyHistoryAsk)});
    // OnApply is not called: after a yes the button empties the history at once, without waiting
    // for the page to be applied.
    QCOMPARE(store().Count(), emptied ? 0 : 1);
    QCOMPARE(QFile::exists(IconFile()), !emptied);
    // Only the icons go; the folder itself must remain after either answer.
    QVERIFY(QDir(CRegistry::GetSiteIconFolder()).exists());
}

void HistoryPageTest::turningHistoryOffEmptiesIt_data()
{
    QTest::addColumn<bool>("wasOff");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("turned off") << false << true;
    // When tracking was off before, applying the page changes nothing, so the stored visit and the
    // icon stay.
    QTest::newRow("off already") << true << false;
}

void HistoryPageTest::turningHistoryOffEmptiesIt()
{
    QFETCH(bool, wasOff);
    QFETCH(bool, emptied);
    // Set before the page is built so that its box starts out checked in the second case; no click
    // is needed there.
    GetHistoryOptions().SetTrackingDisabled(wasOff);
    // With No as the answer, an emptied store can only come from applying the page itself, and the
    // empty m_asked confirms that no question came up.
    AnswerBoxes(IDNO);
    HistoryOptionsPage page;
    if (!wasOff)
        item<QAbstractButton>(&page, HistoryOptionsPage::IDC_DISABLE_TRACKING)->click();
    QVERIFY(page.OnApply());
    QVERIFY(GetHistoryOptions().IsTrackingDisabled());
    QVERIFY(m_asked.isEmpty());
    QCOMPARE(store().Count(), emptied ? 0 : 1);
    QCOMPARE(QFile::exists(IconFile()), !emptied);
}

void HistoryPageTest::emptyAddressesTellsTheToolbar()
{
    MessageRecorder toolbar;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, toolbar.handle());
    HistoryOptionsPage page;
    item<QAbstractButton>(&page, HistoryOptionsPage::IDC_EMPTY_ADDRESS)->click();
    // The target is cleared before the checks, because a failed one returns at once and would
    // leave the target pointing at a recorder that no longer exists.
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetToolbarPanel, toolbar.handle());
    QCOMPARE(toolbar.received.size(), 1);
    QCOMPARE(toolbar.received.first().msg, quint32(Message::Bars::ClearLists));
    QCOMPARE(toolbar.received.first().wParam, Message::WParamOf(Message::Bars::ClearedList::TypedAddresses));
    // Clearing the typed addresses must leave the visited pages alone.
    QCOMPARE(store().Count(), 1);
}

void HistoryPageTest::cleanUpRunsAtTheLastSaveOnly_data()
{
    QTest::addColumn<bool>("exiting");
    QTest::addColumn<bool>("autoCleanup");
    QTest::addColumn<bool>("trackingOff");
    QTest::addColumn<bool>("emptied");
    // The history is emptied only if the program is exiting and either clean-up is chosen or
    // tracking is off. An ordinary save keeps it even with those options set, since it can happen
    // many times in a run.
    QTest::newRow("save on idle") << false << true << false << false;
    QTest::newRow("save on idle, history off") << false << false << true << false;
    QTest::newRow("last save") << true << true << false << true;
    QTest::newRow("last save, history off") << true << false << true << true;
    QTest::newRow("last save, no clean-up") << true << false << false << false;
}

void HistoryPageTest::cleanUpRunsAtTheLastSaveOnly()
{
    QFETCH(bool, exiting);
    QFETCH(bool, autoCleanup);
    QFETCH(bool, trackingOff);
    QFETCH(bool, emptied);
    GetHistoryOptions().SetAutoCleanup(autoCleanup);
    GetHistoryOptions().SetTrackingDisabled(trackingOff);
    SetTearingDown(exiting);
    // Called on the class without any dialog, so the clean-up must work from the records alone
    // and, as checked below, without asking.
    CTalOptionsDlg::SaveOptions();
    QCOMPARE(store().Count(), emptied ? 0 : 1);
    QCOMPARE(QFile::exists(IconFile()), !emptied);
    QVERIFY(m_asked.isEmpty());
}

void HistoryPageTest::sheetHoldsThePage()
{
    CTalOptionsDlg sheet;
    QVERIFY(sheet.OpenAtPage(CTalOptionsDlg::HistoryPage));
    auto *page = qobject_cast<HistoryOptionsPage *>(sheet.PageWidget(CTalOptionsDlg::HistoryPage));
    QVERIFY(page);
    QCOMPARE(sheet.Pages()->currentWidget(), page);
    QCOMPARE(sheet.Pages()->tabText(sheet.Pages()->currentIndex()), u"History"_s);
    item<QAbstractButton>(page, HistoryOptionsPage::IDC_AUTO_CLEANUP)->click();
    // OK both applies the page and closes the sheet, so the record can be read straight
    // afterwards.
    sheet.Buttons()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!sheet.IsOpen());
    QVERIFY(GetHistoryOptions().IsAutoCleanup());
    QCOMPARE(section(GetHistoryOptions()), Lines(30, true, false));
    // Choosing clean-up at exit only stores the wish; the visit stays until the last save.
    QCOMPARE(store().Count(), 1);
}

// The moc file is included after this because a class with Q_OBJECT is declared in a source file,
// not in a header.
TALIRO_TEST_MAIN(HistoryPageTest)
#include "tst_historypage.moc"
