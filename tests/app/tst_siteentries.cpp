/*
 * Drives the main frame against a test page and checks what the commands that take the active
 * page's address do with it. Each site-entry row opens the page, arms a timer that will answer the
 * prompt, and only then triggers the command, since the prompt is modal. The outcome is checked in
 * the prompt's text, the recorded message boxes, the option lists in memory and fresh copies
 * loaded from storage. Another test takes the same address through the options sheet's home page
 * button.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CMessageBox.h"
#include "controls/CSingleEditDlg.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/URLFilteringOptions.h"
#include "core/text/TextIds.h"
#include "gui/VirtualKey.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CWebView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

using Platform::LResult;
using Platform::WParam;

namespace {

// What the one-line prompt showed and whether it was answered.
struct PromptAnswer
{
    QString shown;
    QString caption;
    bool answered = false;
};

// Answers the next one-line prompt: types the text and presses OK, or Cancel.
std::shared_ptr<PromptAnswer> AnswerPrompt(const QString &typed, bool ok)
{
    // Shared by the timer's lambda and the caller, so the result outlives whichever of them lets
    // go first.
    auto answer = std::make_shared<PromptAnswer>();
    auto *poll = new QTimer;
    // Call this before the command that opens the prompt: a modal dialog runs its own event loop,
    // and the timer keeps firing inside it while the command has not returned yet.
    QObject::connect(poll, &QTimer::timeout, poll, [answer, poll, typed, ok] {
        auto *dialog = qobject_cast<CSingleEditDlg *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopping before the dialog is closed keeps a further tick from answering a second
        // prompt. The deletion is deferred because this lambda still runs on the timer's signal.
        poll->deleteLater();
        poll->stop();
        auto *edit = dialog->findChild<QLineEdit *>();
        // The offered text is read before it is replaced, as the test compares it with the page's
        // address.
        answer->shown = edit->text();
        answer->caption = dialog->windowTitle();
        edit->setText(typed);
        ok ? dialog->accept() : dialog->reject();
        answer->answered = true;
    });
    poll->start(20);
    return answer;
}

} // namespace

// F9 and command 3597 offer the active page's address to the sites allowed
// to open popups, F10 to the blocked addresses; OK adds and saves the entry.
class SiteEntriesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void activeAddressIsOffered_data();
    void activeAddressIsOffered();
    void useCurrentTakesActiveAddress();

private:

    MainFrameFixture m_fixture;
    CMainFrame *m_frame = nullptr;
    QStringList m_boxes;
};

void SiteEntriesTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    // The hook answers each box in the user's place, so no box can block the run, and keeps its
    // text for the test. It is set before the frame is built, so boxes shown during the build are
    // caught too.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return IDOK;
    });
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
}

void SiteEntriesTest::cleanupTestCase()
{
    // The hook captures this object and must not outlive it.
    CMessageBox::SetAnswerHook(nullptr);
}

void SiteEntriesTest::init()
{
    TaliroTestCase::init();
    m_boxes.clear();
    // The lists are emptied in memory first and then saved, so each row starts with nothing in
    // force and nothing stored. An entry left by the row before would break the exact comparisons.
    GetURLFilterOptions().GetUrls().clear();
    GetPopupControlOptions().GetAllowedSites().clear();
    QVERIFY(SaveURLFilterOptions());
    QVERIFY(SavePopupControlOptions());
}

void SiteEntriesTest::cleanup()
{
    QVERIFY(m_fixture.closeAllFrames());
}

void SiteEntriesTest::activeAddressIsOffered_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refused");
    const QString site = QStringLiteral("  www.example.org  ");
    QTest::newRow("F9 allows the site") << VirtualKey::F1 + 8 << 0 << false << site << true << "www.example.org" << false;
    QTest::newRow("Allow Popups from This Site allows the site") << 0 << int(Command::AllowPopupsFromSite) << false << site << true << "www.example.org" << false;
    QTest::newRow("F10 blocks the address") << VirtualKey::F1 + 9 << 0 << true << site << true << "www.example.org" << false;
    QTest::newRow("F10 cancelled") << VirtualKey::F1 + 9 << 0 << true << site << false << QString() << false;
    QTest::newRow("F9 without a dot is refused") << VirtualKey::F1 + 8 << 0 << false << "localhost" << true << QString() << true;
    // "a." has a dot, so unlike "localhost" it is refused for its length.
    QTest::newRow("F10 of two characters is refused") << VirtualKey::F1 + 9 << 0 << true << "a." << true << QString() << true;
}

void SiteEntriesTest::activeAddressIsOffered()
{
    QFETCH(int, key);
    QFETCH(int, command);
    QFETCH(bool, blocked);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    const QString address = m_fixture.url("/a");
    QPointer<CWebFrame> frame = m_fixture.openWindow(address);
    QVERIFY(frame);
    // The prompt offers the address of the loaded page, so the command has to wait until the view
    // reports it.
    QTRY_COMPARE_WITH_TIMEOUT(frame->Thread()->WebView()->GetLocationURL(), address, 15000);

    const std::shared_ptr<PromptAnswer> answer = AnswerPrompt(typed, ok);
    // A row gives either a key or a command; zero in the key column selects the command.
    if (key)
        QCOMPARE(m_frame->OnShortcut(WParam(key), 0), LResult(1));
    else
        QVERIFY(m_frame->OnCommand(command));
    QTRY_VERIFY(answer->answered);
    QCOMPARE(answer->shown, address);
    QCOMPARE(answer->caption, GetLangString(blocked ? Text::EditBlockedAddress : Text::AllowedSite));
    // Comparing the whole list also catches a box that should not have appeared, as after Cancel.
    QCOMPARE(m_boxes, refused ? QStringList{GetLangString(Text::NoSiteEntry)} : QStringList{});

    // The entry is in force and in the URL database's section.
    const QStringList expected = stored.isEmpty() ? QStringList{} : QStringList{stored};
    // These separate objects load from storage, so they show what was saved and not merely what
    // the program holds in memory.
    URLFilteringOptions filter;
    PopupControlOptions popups;
    QVERIFY(filter.Load());
    QVERIFY(popups.Load());
    QCOMPARE(blocked ? GetURLFilterOptions().GetUrls() : GetPopupControlOptions().GetAllowedSites(), expected);
    if (!stored.isEmpty())
        QCOMPARE(blocked ? filter.GetUrls() : popups.GetAllowedSites(), expected);
    // The other list has to stay empty: an address blocked with F10 must not turn up among the
    // allowed sites, nor the reverse.
    QCOMPARE(blocked ? popups.GetAllowedSites() : filter.GetUrls(), QStringList{});
}

// The options sheet's General page offers the active web window's address as the home page.
void SiteEntriesTest::useCurrentTakesActiveAddress()
{
    const QString address = m_fixture.url("/a");
    QPointer<CWebFrame> frame = m_fixture.openWindow(address);
    QVERIFY(frame);
    QTRY_COMPARE_WITH_TIMEOUT(frame->Thread()->WebView()->GetLocationURL(), address, 15000);

    CTalOptionsDlg *sheet = m_frame->GetOptionsDlg();
    QVERIFY(m_frame->OnCommand(Command::Options));
    QTRY_VERIFY(sheet->IsOpen());
    QWidget *page = sheet->PageWidget(CTalOptionsDlg::GeneralPage);
    QVERIFY(page);
    auto *useCurrent = qobject_cast<QPushButton *>(DialogTemplate::item(page, CGeneralOptionsPage::IDC_USE_CURRENT));
    auto *homePage = qobject_cast<QLineEdit *>(DialogTemplate::item(page, CGeneralOptionsPage::IDC_HOME_PAGE));
    QVERIFY(useCurrent && homePage);
    QVERIFY(useCurrent->isEnabled());
    // A different value first, so that the comparison after the click can only succeed if the
    // button filled in the address.
    homePage->setText(QStringLiteral("about:blank"));
    useCurrent->click();
    QCOMPARE(homePage->text(), address);
    sheet->EndSheet(2);
    // The sheet has to be closed before cleanup closes the frames.
    QTRY_VERIFY(!sheet->IsOpen());
}

TALIRO_WEBENGINE_TEST_MAIN(SiteEntriesTest)

#include "tst_siteentries.moc"
