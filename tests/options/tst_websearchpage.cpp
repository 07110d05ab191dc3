/*
 * Drives the web-search options page and its providers dialog through their controls and through
 * the messages they receive. The page edits the program-wide options: adding, removing and moving
 * engines shows there at once, OnApply brings over the check marks and the limit, and OnCancel
 * puts the old list back. Because a page takes its rows from those options, a test fills them
 * before it builds the page. For icons a MessageRecorder is registered as the main frame to catch
 * the request, and the test then sends the answer to the page or dialog itself.
 */
#include "controls/CTalSliderCtrl.h"
#include "controls/DialogTemplate.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/FeedMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/net/UpdateServerAccount.h"
#include "core/options/OptionsSaveGate.h"
#include "core/options/WebSearchOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalMonitor.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "options/CSearchProvidersDlg.h"
#include "options/CWebSearchOptionsPage.h"
#include "platform/Messenger.h"
#include "platform/Registry.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionSlider>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using Options = WebSearchOptions;

namespace {

// Gives the stored engines in order, with a star for those that open a new window. EngineRows uses
// the same form, so one expected list can be held against both.
QStringList Engines()
{
    QStringList engines;
    for (const TalQueryEx &engine : GetWebSearchOptions().GetProviders())
        engines << engine.GetLabel() + (engine.IsNewWindow() ? u"*"_s : QString());
    return engines;
}

// Reads what the list shows, where the check mark of column 0 stands for the new window. Before
// OnApply this can differ from Engines(), because a changed check mark is not stored yet.
QStringList EngineRows(const QTreeWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        rows << list->topLevelItem(row)->text(0)
                    + (list->topLevelItem(row)->checkState(0) == Qt::Checked ? u"*"_s : QString());
    return rows;
}

// Each item gives an engine its name by the title and its query address by the comments element,
// while link names only the site. The escaped brackets in comments are read back as the default
// tag.
CRSSObject::CChannel ProviderChannel()
{
    CRSSObject::CChannel channel;
    channel.Parse(uR"(<channel><title>Providers</title>
<item><title>Alpha</title><link>https://alpha.example/</link><comments>https://alpha.example/?q=&lt;?&gt;</comments></item>
<item><title>Beta</title><link>https://beta.example/</link><comments>https://beta.example/?q=&lt;?&gt;</comments></item>
<item><title>Gamma</title><link>https://gamma.example/</link><comments>https://gamma.example/?q=&lt;?&gt;</comments></item>
</channel>)"_s);
    return channel;
}

} // namespace

// The web-search page: its list of engines, the query limit, the switch
// that turns web search off, Cancel, and the providers dialog.
class WebSearchPageTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void limitStaysWithinRangeAndSliderFollows();
    void sliderTellsTheNumberWhenReleased();
    void disabledLeavesOnlyTheSwitch();
    void clearSearchesShowsItsWholeLabel();
    void movesKeepCheckMarksAndEnds();
    void optionsMenuOffersOnlyImportWhenEmpty();
    void rowsShowTheirSitesCachedIcons();
    void cancelBringsRemovedEnginesBack();
    void providersListIsReadOverHttpsOnly_data();
    void providersListIsReadOverHttpsOnly();
    void providersDialogReturnsTheSelectionAndDropsALateList();
    void providersDialogRowsShowTheirSitesIcons();

private:
    void SetEngines(const QStringList &labels);

    QScopedPointer<TestHome> m_home;
};

void WebSearchPageTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetOptionsSaveGate(&IsStartupInProgress);
    SetLangDatabaseTags(GetStringTable());
    // The string table has to be filled before a page is built, because
    // clearSearchesShowsItsWholeLabel compares a button's text with the table's.
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
}

void WebSearchPageTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Query));
    // Clears the engines, limit and switch a former test left in the shared options, which the
    // next page would otherwise show.
    GetWebSearchOptions().Reset();
}

// Each engine's site is asked once of the local icon cache; an answer keyed
// by domain serves every row of that domain and leaves the page unchanged.
void WebSearchPageTest::rowsShowTheirSitesCachedIcons()
{
    Options &options = GetWebSearchOptions();
    // The first two engines share a host and the third shares only their domain, so four rows lead
    // to three requests.
    options.AddProvider(u"Web"_s, u"https://www.find.example.co/?q=<?>"_s);
    options.AddProvider(u"Images"_s, u"https://www.find.example.co/images?q=<?>"_s);
    options.AddProvider(u"News"_s, u"https://news.find.example.co/?q=<?>"_s);
    options.AddProvider(u"Other"_s, u"https://other.example/?q=<?>"_s);
    MessageRecorder frame;
    // Registered before the page is built, because the page sends its request to whatever window
    // is the main frame at that time.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
    CWebSearchOptionsPage page;
    // The request arrives only after the event loop has run, hence the waiting form. One message
    // carries all the sites.
    QTRY_COMPARE(frame.count(Message::MainFrame::RegisterWebHandle), 1);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, frame.handle());
    const MessageRecorder::Received request = frame.received.constFirst();
    QCOMPARE(request.wParam, Message::WParamOf(Message::MainFrame::ViewRecord::SiteIcons));
    const WinMsgCom::TakenRecord<IconObjectEx::SiteIconList> list(request.lParam);
    QStringList asked;
    for (const IconObjectEx::SiteIcon &icon : list->GetList()) {
        // The page asks only for icons that are already in the cache, and names itself as the
        // window to be answered.
        QVERIFY(icon.IsCacheOnly());
        QCOMPARE(icon.GetOwnerWnd(), page.handle());
        asked.append(icon.GetUrl() + u' ' + icon.GetDomain());
    }
    QCOMPARE(asked, (QStringList{u"www.find.example.co find.example.co"_s, u"news.find.example.co find.example.co"_s,
                                 u"other.example other.example"_s}));

    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    IconObjectEx::SiteIcon answer;
    answer.SetUrl(u"news.find.example.co"_s);
    answer.SetDomain(u"find.example.co"_s);
    // Keyed by domain, this answer for the news host has to fill the two www rows as well. The
    // last row has another domain and stays without the picture.
    answer.SetKeyByDomain(true);
    answer.SetIcon(red);
    // The answer is a local variable passed by its address and the rows are checked right after,
    // so the page has to deal with it within this call.
    Platform::Messenger::sendMessage(page.handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                     reinterpret_cast<Platform::LParam>(&answer));
    const auto shownRed = [&page](int row) {
        const QIcon icon = page.List()->topLevelItem(row)->icon(0);
        return icon.pixmap(16, 16).toImage().pixelColor(8, 8) == QColor(Qt::red);
    };
    QVERIFY(shownRed(0));
    QVERIFY(shownRed(1));
    QVERIFY(shownRed(2));
    QVERIFY(!shownRed(3));
    // QTreeWidget reports a new icon by the same itemChanged signal as a new check mark, so the
    // page has to tell the two apart or it would ask to be saved without an edit.
    QVERIFY(!page.IsModified());
}

// Replaces the stored engines with one per label, the label also serving as the host name. Call it
// before building the page that is to show them.
void WebSearchPageTest::SetEngines(const QStringList &labels)
{
    Options &options = GetWebSearchOptions();
    options.GetProviders().clear();
    for (const QString &label : labels)
        options.AddProvider(label, u"https://"_s + label + u".example/?q=<?>"_s);
}

void WebSearchPageTest::limitStaysWithinRangeAndSliderFollows()
{
    CWebSearchOptionsPage page;
    QSpinBox *limit = page.MaxQueries();
    limit->selectAll();
    QTest::keyClicks(limit, u"1000"_s);
    // Only the range is asked for, not which of the typed digits stay. The next step types 999,
    // which lies within the limit and has to be taken whole.
    QVERIFY(limit->value() <= CWebSearchOptionsPage::MaxQueriesLimit);
    limit->selectAll();
    QTest::keyClicks(limit, u"999"_s);
    QCOMPARE(limit->value(), 999);
    QCOMPARE(page.Slider()->value(), 999);
    // A value set from code has no mouse button to release, so the number follows at once. Both
    // directions are covered: number to slider above, slider to number here.
    page.Slider()->setValue(250);
    QCOMPARE(limit->value(), 250);
    QVERIFY(page.IsModified());
    QVERIFY(page.OnApply());
    QCOMPARE(GetWebSearchOptions().GetMaxQueries(), 250);
    // The search boxes' history takes the new number at once.
    QCOMPARE(QueryHistory::Instance().GetLimit(), 250);
}

namespace {

// Asks the style where the handle is drawn. The option is filled by hand because QSlider's own
// initStyleOption is protected. The exact spot matters: a press beside the handle would not begin
// a drag.
QPoint HandleCentre(const QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

void SendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // A move is caused by no button. The button held during the drag goes into buttons instead, so
    // a move passes the left button there and a release passes none.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

// The slider tells the page its position as its mouse button is released;
// while the handle is dragged the number stays, and keys move it at once.
void WebSearchPageTest::sliderTellsTheNumberWhenReleased()
{
    CWebSearchOptionsPage page;
    CTalSliderCtrl *slider = page.Slider();
    QCOMPARE(DialogTemplate::item(&page, CWebSearchOptionsPage::IDC_SLIDER), static_cast<QWidget *>(slider));
    QSpinBox *limit = page.MaxQueries();
    // Puts the handle at the left end, so the drag to three quarters of the width is sure to raise
    // the value.
    limit->setValue(0);
    QCOMPARE(slider->value(), 0);

    const QPoint start = HandleCentre(slider);
    const QPoint end(slider->width() * 3 / 4, start.y());
    SendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton);
    QVERIFY(slider->isSliderDown());
    SendMouse(slider, QEvent::MouseMove, end, Qt::LeftButton);
    QVERIFY(slider->value() > 0);
    // The slider has moved already but the number has not, since the button is still down.
    QCOMPARE(limit->value(), 0);
    SendMouse(slider, QEvent::MouseButtonRelease, end, Qt::NoButton);
    QVERIFY(!slider->isSliderDown());
    QVERIFY(limit->value() > 0);
    QCOMPARE(limit->value(), slider->value());
    QVERIFY(page.IsModified());

    // Another sender or code is not the slider's report.
    QCOMPARE(page.Invoke(CWebSearchOptionsPage::IDC_MAX_QUERIES, 0, reinterpret_cast<void *>(qintptr(5))), 1);
    // The 5 travels as a position in the pointer argument. Both calls return 1, yet neither may
    // put the 5 into the number box.
    QCOMPARE(page.Invoke(CWebSearchOptionsPage::IDC_SLIDER, 1, reinterpret_cast<void *>(qintptr(5))), 1);
    QVERIFY(limit->value() != 5);

    // Where the drag ended depends on the slider's width, so the expected number is worked out
    // from this value and not written as a constant.
    const int before = slider->value();
    QTest::keyClick(slider, Qt::Key_Left);
    QCOMPARE(slider->value(), before - slider->singleStep());
    QCOMPARE(limit->value(), slider->value());
    QVERIFY(page.OnApply());
    QCOMPARE(GetWebSearchOptions().GetMaxQueries(), before - slider->singleStep());
}

// The button is as wide as its label with the button's own margins needs,
// and lies inside the page beside the number box.
void WebSearchPageTest::clearSearchesShowsItsWholeLabel()
{
    CWebSearchOptionsPage page;
    page.show();
    // Sizes and positions are compared only once the page is on the screen and its controls have
    // been laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *clear = qobject_cast<QPushButton *>(DialogTemplate::item(&page, CWebSearchOptionsPage::IDC_CLEAR_QUERIES));
    QVERIFY(clear);
    QCOMPARE(clear->text(), GetLangString(Text::ClearSearches));
    QVERIFY2(clear->width() >= clear->sizeHint().width(),
             qPrintable(u"%1 < %2"_s.arg(clear->width()).arg(clear->sizeHint().width())));
    QVERIFY(page.rect().contains(clear->geometry()));
    QVERIFY(!clear->geometry().intersects(page.MaxQueries()->geometry()));
}

void WebSearchPageTest::disabledLeavesOnlyTheSwitch()
{
    // With an engine in the list, a disabled list can only come from the switch and not from there
    // being nothing to show.
    SetEngines({u"alpha"_s});
    GetWebSearchOptions().SetWebSearchDisabled(true);
    CWebSearchOptionsPage page;
    // Takes the first check box on the page for the switch. The marks in the list are part of its
    // items and not QCheckBox widgets, so they are not found here.
    auto *toggle = page.findChild<QCheckBox *>();
    QVERIFY(toggle->isChecked() && toggle->isEnabled());
    QVERIFY(!page.List()->isEnabled());
    QVERIFY(!page.Slider()->isEnabled());
    QVERIFY(!page.MaxQueries()->isEnabled());
    for (QPushButton *button : page.findChildren<QPushButton *>())
        QVERIFY2(!button->isEnabled(), qPrintable(button->text()));
    toggle->click();
    QVERIFY(page.List()->isEnabled());
    QVERIFY(page.IsModified());
}

void WebSearchPageTest::movesKeepCheckMarksAndEnds()
{
    SetEngines({u"alpha"_s, u"beta"_s, u"gamma"_s});
    CWebSearchOptionsPage page;
    QTreeWidget *list = page.List();
    // Set in the list only; the stored engine gets the mark with OnApply further down.
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    list->setCurrentItem(list->topLevelItem(2));
    QVERIFY(page.MoveSelected(-1));
    QCOMPARE(EngineRows(list), QStringList({u"alpha"_s, u"gamma*"_s, u"beta"_s}));
    // The move itself is stored at once, so the order has changed here while gamma still lacks its
    // star.
    QCOMPARE(Engines(), QStringList({u"alpha"_s, u"gamma"_s, u"beta"_s}));
    QVERIFY(page.OnApply());
    QCOMPARE(Engines(), QStringList({u"alpha"_s, u"gamma*"_s, u"beta"_s}));

    list->setCurrentItem(list->topLevelItem(0));
    // The first row cannot go up and the last cannot go down. A refused move returns false and
    // leaves the stored order as it was.
    QVERIFY(!page.MoveSelected(-1));
    list->setCurrentItem(list->topLevelItem(2));
    QVERIFY(!page.MoveSelected(1));
    QCOMPARE(Engines(), QStringList({u"alpha"_s, u"gamma*"_s, u"beta"_s}));

    // A lone engine is first and last at once, so both directions are refused.
    SetEngines({u"solo"_s});
    CWebSearchOptionsPage single;
    single.List()->setCurrentItem(single.List()->topLevelItem(0));
    QVERIFY(!single.MoveSelected(-1));
    QVERIFY(!single.MoveSelected(1));
}

void WebSearchPageTest::optionsMenuOffersOnlyImportWhenEmpty()
{
    CWebSearchOptionsPage page;
    CTalMenu *menu = page.BuildOptionsMenu();
    QVERIFY(menu->FindCommand(CWebSearchOptionsPage::ImportCommand)->isEnabled());
    for (const int command : {CWebSearchOptionsPage::PreviewCommand, CWebSearchOptionsPage::RemoveAllCommand,
                              CWebSearchOptionsPage::ExportCommand})
        QVERIFY(!menu->FindCommand(command)->isEnabled());
    page.AddEngines({{u"alpha"_s, u"https://alpha.example/?q=<?>"_s}});
    // The menu is built again after the engine was added, because the states are checked on the
    // menu a call returns.
    menu = page.BuildOptionsMenu();
    QVERIFY(menu->FindCommand(CWebSearchOptionsPage::ExportCommand)->isEnabled());
}

// An engine removed and then cancelled comes back, so the next save of
// all options cannot write the list without it.
void WebSearchPageTest::cancelBringsRemovedEnginesBack()
{
    SetEngines({u"alpha"_s, u"beta"_s});
    CWebSearchOptionsPage page;
    page.List()->setCurrentItem(page.List()->topLevelItem(0));
    page.RemoveSelected();
    page.AddEngines({{u"gamma"_s, u"https://gamma.example/?q=<?>"_s}});
    // Both edits are in the stored options before anything was applied, which is why Cancel has
    // something to undo.
    QCOMPARE(Engines(), QStringList({u"beta"_s, u"gamma"_s}));
    page.OnCancel();
    // The whole list returns to what the page found: alpha is back in its first place and gamma is
    // gone.
    QCOMPARE(Engines(), QStringList({u"alpha"_s, u"beta"_s}));
}

// An empty setting stands for no registry value at all. A bare host and port gets https put before
// it, and a full http address keeps only its host: the scheme is replaced and the path dropped.
void WebSearchPageTest::providersListIsReadOverHttpsOnly_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("server");
    QTest::newRow("shipped") << QString() << u"https://www.moravel.example"_s;
    QTest::newRow("host and port") << u"127.0.0.1:8443"_s << u"https://127.0.0.1:8443"_s;
    QTest::newRow("plain address") << u"http://lists.example/other"_s << u"https://lists.example"_s;
}

void WebSearchPageTest::providersListIsReadOverHttpsOnly()
{
    QFETCH(QString, setting);
    // The first row needs the value to be absent, since a value left from elsewhere would hide the
    // shipped server.
    if (setting.isEmpty())
        Platform::Registry::removeValue(UpdateServerAccount::key(), CSearchProvidersDlg::ServerSetting());
    else
        QVERIFY(Platform::Registry::setText(UpdateServerAccount::key(), CSearchProvidersDlg::ServerSetting(), setting));
    // Compares with the "server" column of the current row, so that column needs no QFETCH.
    QTEST(CSearchProvidersDlg::ListServer(), "server");
}

void WebSearchPageTest::providersDialogReturnsTheSelectionAndDropsALateList()
{
    // One channel serves both dialogs. Its address is passed in each message and the channel
    // outlives the two of them.
    CRSSObject::CChannel channel = ProviderChannel();
    QCOMPARE(channel.GetItems().size(), 3);
    {
        CSearchProvidersDlg dialog;
        Platform::Messenger::sendMessage(dialog.handle(), Message::FeedResult, Message::WParamOf(Message::FeedResultKind::Parsed),
                                         reinterpret_cast<Platform::LParam>(&channel));
        QCOMPARE(dialog.List()->topLevelItemCount(), 3);
        QVERIFY(dialog.List()->isEnabled());
        // The last row is selected before the first, yet the result comes in the order of the
        // list: Alpha, then Gamma.
        dialog.List()->topLevelItem(2)->setSelected(true);
        dialog.List()->topLevelItem(0)->setSelected(true);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Result().size(), 2);
        QCOMPARE(CSearchProvidersDlg::EngineOf(dialog.Result().at(0)).first, u"Alpha"_s);
        QCOMPARE(CSearchProvidersDlg::EngineOf(dialog.Result().at(1)).second, u"https://gamma.example/?q=<?>"_s);
    }
    CSearchProvidersDlg cancelled;
    // Closed before any list came. The dialog object still exists and can receive the message, so
    // it has to drop the list by its own closing state.
    cancelled.reject();
    QVERIFY(cancelled.IsClosing());
    Platform::Messenger::sendMessage(cancelled.handle(), Message::FeedResult, Message::WParamOf(Message::FeedResultKind::Parsed),
                                     reinterpret_cast<Platform::LParam>(&channel));
    QCOMPARE(cancelled.List()->topLevelItemCount(), 0);
}

// The providers' rows ask for their sites' icons; an icon that comes after
// the dialog started closing changes nothing.
void WebSearchPageTest::providersDialogRowsShowTheirSitesIcons()
{
    CRSSObject::CChannel channel = ProviderChannel();
    MessageRecorder frame;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
    CSearchProvidersDlg dialog;
    // Filling the list is what starts the icon request. It goes to the main frame, so the recorder
    // had to be registered before this.
    Platform::Messenger::sendMessage(dialog.handle(), Message::FeedResult, Message::WParamOf(Message::FeedResultKind::Parsed),
                                     reinterpret_cast<Platform::LParam>(&channel));
    QTRY_COMPARE(frame.count(Message::MainFrame::RegisterWebHandle), 1);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, frame.handle());
    const WinMsgCom::TakenRecord<IconObjectEx::SiteIconList> list(frame.received.constFirst().lParam);
    QStringList asked;
    for (const IconObjectEx::SiteIcon &icon : list->GetList())
        asked.append(icon.GetUrl());
    QCOMPARE(asked, (QStringList{u"alpha.example"_s, u"beta.example"_s, u"gamma.example"_s}));

    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    IconObjectEx::SiteIcon answer;
    answer.SetUrl(u"beta.example"_s);
    // The answer is not keyed by domain, so it serves only the row whose host it names.
    answer.SetIcon(red);
    // The lambda refers to the answer and does not copy it, so the host set further down is what
    // the second call sends.
    const auto send = [&dialog, &answer] {
        Platform::Messenger::sendMessage(dialog.handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                         reinterpret_cast<Platform::LParam>(&answer));
    };
    const auto shownRed = [&dialog](int row) {
        const QImage shown = dialog.List()->topLevelItem(row)->icon(0).pixmap(16, 16).toImage();
        // A row without an icon gives an empty image, which has no pixel to read.
        return !shown.isNull() && shown.pixelColor(8, 8) == QColor(Qt::red);
    };
    send();
    QVERIFY(!shownRed(0));
    QVERIFY(shownRed(1));
    // The host now fits the third row, which would turn red if the dialog were not closing.
    answer.SetUrl(u"gamma.example"_s);
    dialog.reject();
    send();
    QVERIFY(!shownRed(2));
}

TALIRO_TEST_MAIN(WebSearchPageTest)

#include "tst_websearchpage.moc"
