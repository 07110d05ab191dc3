/*
 * Drives the activity box, the open-all box, the address dialog, the go-online question and the
 * about box as a person would, and checks what they return and remember. A modal dialog blocks its
 * caller, so a test queues a callback with whenShown before it calls DoModal or Show; the callback
 * reads the dialog, presses a button to close it and leaves its findings in locals that are
 * compared afterwards. The open-all tests set up a FrameStandIn before the box runs and compare
 * the requests it kept. Some settings are static and outlive their dialog, so cleanup puts them
 * back after each test.
 */
#include "controls/CAboutDlg.h"
#include "controls/CActivitiesDlg.h"
#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CGoOnlineDlg.h"
#include "controls/CMessageBox.h"
#include "controls/COpenAllDlg.h"
#include "controls/COpenURLDlg.h"
#include "controls/DialogTemplate.h"
#include "controls/ITalInterface.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/program/CRegistry.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/IWebWindows.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/controls/DialogItems.h"
#include "tests/core/FakeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Keeps each call as a pair of sender and code, so comparing the whole list catches a repeated
// call as well as a wrong one.
struct CancelReceiver : ITalInterface
{
    int Invoke(int sender, int code, void *) override
    {
        calls.append({sender, code});
        return 0;
    }
    QList<QPair<int, int>> calls;
};

// The web windows' owner, which opens nothing but remembers what it was
// asked to open and the open-all box's caption at that moment, beside a main
// frame that keeps the messages it gets.
struct FrameStandIn : StandInWebWindows
{
    // The handler answers 0 to each message; the tests look up what arrived through
    // window.messages().
    FrameStandIn() : window(WinMsgCom::TargetMainFrame, [](quint32, Platform::WParam, Platform::LParam) { return 0; })
    {
    }
    // The request is recorded before onOpen runs, so the hook already counts the page being
    // opened: at the first page opened.size() is 1. Without a modal box on screen no caption is
    // added, and captions then holds fewer entries than opened.
    bool open(const OpenAddressRequest &request) override
    {
        requests.append(request);
        opened.append(request.text);
        if (QWidget *box = QApplication::activeModalWidget())
            captions.append(box->windowTitle());
        if (onOpen)
            onOpen();
        return true;
    }

    FakeWindow window;
    QList<OpenAddressRequest> requests;
    QStringList opened;
    QStringList captions;
    // Empty unless a test sets it; it lets a test act in the middle of a run, while the box waits
    // for open() to return.
    std::function<void()> onOpen;
};

// Position -1 puts an entry behind the last one, and the tests that compare the opened addresses
// rely on that order.
STLContainerEx::ListEx<QString> listOf(const QStringList &urls)
{
    STLContainerEx::ListEx<QString> list;
    for (const QString &url : urls)
        list.Insert(url, -1);
    return list;
}

} // namespace

class ActivityDialogsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void cleanup();
    void urlKind_data();
    void urlKind();
    void activityBox();
    void activityCancelTellsReceiver();
    void openAllWithoutList();
    void openAllShowsProgress();
    void openAllKeepsEachPagesLogin();
    void openAllStopsAtTheWindowLimit();
    void openAllCancelStopsAfterTheOpenedOne();
    void openUrlReturnsAddressAndKind_data();
    void openUrlReturnsAddressAndKind();
    void openUrlForcedNewWindow();
    void openUrlRefusesBadAddress();
    void openUrlBrowse();
    void openUrlCompletion();
    void goOnlineRemembersCancel();
    void goOnlineAsksOnce();
    void goOnlineLongTextReadable_data();
    void goOnlineLongTextReadable();
    void aboutBox();
};

// Qt Test calls this after each test function and each data row, also after a failed one. The
// answer hook must go because a test's hook may hold references to that test's locals; the other
// three are static settings that would otherwise carry over into the next dialog.
void ActivityDialogsTest::cleanup()
{
    CMessageBox::SetAnswerHook({});
    COpenURLDlg::SetNewWindowFlag(1);
    CGoOnlineDlg::ForgetCheck();
    CRegistry::SetWebAddressAutoComplete(true);
}

// Blanks around the address and the case of the scheme make no difference. An address without a
// scheme is judged by its beginning: "ftp.example.com" gives 11 like a real ftp address, while
// "example.com" gives 10 like http. Text too short to be an address, such as "a" or a lone "/",
// gives 0, though a longer path from the root gives 15.
void ActivityDialogsTest::urlKind_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::newRow("http in capitals") << "  HTTP://Example.COM/ " << 10;
    QTest::newRow("https") << "https://a.test/" << 10;
    QTest::newRow("ftp scheme") << "ftp://files.test/" << 11;
    QTest::newRow("host starting ftp.") << "ftp.example.com" << 11;
    QTest::newRow("gopher") << "gopher://g.test" << 12;
    QTest::newRow("mailto") << "mailto:a@b.test" << 13;
    QTest::newRow("news") << "news:comp.lang" << 14;
    QTest::newRow("drive letter") << "c:\\pages\\a.htm" << 15;
    QTest::newRow("absolute path") << "/home/ann/page.html" << 15;
    QTest::newRow("home path") << "~/page.html" << 15;
    QTest::newRow("file url") << "file:///home/ann/page.html" << 16;
    QTest::newRow("res") << "res://ieframe.dll/x" << 17;
    QTest::newRow("bare host") << "example.com" << 10;
    QTest::newRow("two colons") << "::x" << 0;
    QTest::newRow("one character") << "a" << 0;
    QTest::newRow("root alone") << "/" << 0;
    QTest::newRow("empty") << "" << 0;
}

void ActivityDialogsTest::urlKind()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QCOMPARE(GetUrlKind(url), kind);
}

// Opened without a receiver, the box has nobody to tell of a cancel, so its button stays hidden.
void ActivityDialogsTest::activityBox()
{
    CActivitiesDlg box;
    box.SetText(QStringLiteral("not shown yet"));
    QVERIFY(box.Open(QStringLiteral("Emptying history"), nullptr, 0));
    QVERIFY(box.IsShown());
    QVERIFY(!box.GetDlgItem(CActivitiesDlg::IDC_CANCEL)->isVisible());
    // Open starts with an empty text: what was set before it is gone.
    QCOMPARE(box.Text(), QString());
    box.AddText(QStringLiteral("first"));
    box.AddText(QStringLiteral("second"));
    // The newest line goes on top. Only the beginning is compared, so whatever follows "first" is
    // left open.
    QVERIFY(box.Text().startsWith(QStringLiteral("second\nfirst")));
    // With CaptionStatus the status is put straight behind the title given to Open, so the blank
    // before 50% has to come with the status. With 0, as below, it replaces the box's text and
    // leaves out the lines added earlier.
    box.SetStatus(QStringLiteral(" 50%"), CActivitiesDlg::CaptionStatus);
    QCOMPARE(box.windowTitle(), QStringLiteral("Emptying history 50%"));
    box.SetStatus(QStringLiteral("one\ntwo"), 0);
    QCOMPARE(box.Text(), QStringLiteral("one\ntwo"));
    QVERIFY(box.Close());
    QVERIFY(!box.IsShown());
}

// The number given to Open, 42, comes back as the sender, which lets one receiver tell several
// boxes apart. The key goes to the box itself rather than to its button, and the single call also
// closes the box.
void ActivityDialogsTest::activityCancelTellsReceiver()
{
    CancelReceiver receiver;
    CActivitiesDlg box;
    QVERIFY(box.Open(QStringLiteral("Closing"), &receiver, 42));
    QWidget *cancel = box.GetDlgItem(CActivitiesDlg::IDC_CANCEL);
    QVERIFY(cancel->isVisible());
    QTest::keyClick(&box, Qt::Key_Escape);
    QCOMPARE(receiver.calls, (QList<QPair<int, int>>{{42, CActivitiesDlg::CancelCode}}));
    QVERIFY(!box.IsShown());
}

// A null list and an empty one end alike: IDCANCEL at once, with no box left on screen and nothing
// opened.
void ActivityDialogsTest::openAllWithoutList()
{
    FrameStandIn frame;
    COpenAllDlg box;
    QCOMPARE(box.Show(nullptr), IDCANCEL);
    QVERIFY(!box.isVisible());
    const auto empty = listOf({});
    QCOMPARE(box.Show(&empty), IDCANCEL);
    QVERIFY(box.IsCancelled());
    QVERIFY(frame.opened.isEmpty());
}

// The caption already counts the page being opened, and its percentage is cut off, not rounded:
// for the second of three pages 2 * 100 / 3 gives 66.
void ActivityDialogsTest::openAllShowsProgress()
{
    FrameStandIn frame;
    const auto urls = listOf({QStringLiteral("http://a.test/"), QStringLiteral("http://b.test/"),
                              QStringLiteral("http://c.test/")});
    COpenAllDlg box;
    // IDCANCEL is also the result of a complete run, so it does not tell whether pages were left
    // out; the opened list does.
    QCOMPARE(box.Show(&urls), IDCANCEL);
    QCOMPARE(frame.opened, (QStringList{QStringLiteral("http://a.test/"), QStringLiteral("http://b.test/"),
                                        QStringLiteral("http://c.test/")}));
    // One caption for each page also shows that the box was the active modal window during each
    // call of open().
    QCOMPARE(frame.captions.size(), 3);
    QVERIFY2(frame.captions.at(0).endsWith(QStringLiteral("...33% - [1/3]")), qPrintable(frame.captions.at(0)));
    QVERIFY2(frame.captions.at(1).endsWith(QStringLiteral("...66% - [2/3]")), qPrintable(frame.captions.at(1)));
    QVERIFY2(frame.captions.at(2).endsWith(QStringLiteral("...100% - [3/3]")), qPrintable(frame.captions.at(2)));
    QVERIFY(frame.window.messages().contains(Message::MainFrame::UpdateState));
    // Each page opens in a new window, and none goes by message.
    for (const OpenAddressRequest &request : std::as_const(frame.requests)) {
        QCOMPARE(request.target, OpenTarget::NewWindow);
        QVERIFY(request.page);
        QCOMPARE(request.page->GetHref(), request.text);
    }
    QVERIFY(!frame.window.messages().contains(Message::OpenUrl));

    // The same box runs a second list.
    frame.opened.clear();
    // Only opened was cleared, so it counts the second run alone, while requests and captions go
    // on growing.
    QCOMPARE(box.Show(&urls), IDCANCEL);
    QCOMPARE(frame.opened.size(), 3);
}

// An entry may be a bare address or an obj element with a login and a label. The address opened is
// then the element's href alone, while the page in the request carries the other attributes. The
// plain entry behind it must not inherit the user name.
void ActivityDialogsTest::openAllKeepsEachPagesLogin()
{
    FrameStandIn frame;
    const auto urls = listOf({QStringLiteral("<obj href=\"ftp://files.test/\" username=\"tester\" label=\"Files\"/>"),
                              QStringLiteral("http://plain.test/")});
    COpenAllDlg box;
    QCOMPARE(box.Show(&urls), IDCANCEL);
    QCOMPARE(frame.opened, (QStringList{QStringLiteral("ftp://files.test/"), QStringLiteral("http://plain.test/")}));
    QCOMPARE(frame.requests.at(0).page->GetUsername(), QStringLiteral("tester"));
    QCOMPARE(frame.requests.at(0).page->GetLabel(), QStringLiteral("Files"));
    QVERIFY(frame.requests.at(1).page->GetUsername().isEmpty());
}

void ActivityDialogsTest::openAllStopsAtTheWindowLimit()
{
    FrameStandIn frame;
    const auto urls = listOf({QStringLiteral("http://a.test/"), QStringLiteral("http://b.test/"),
                              QStringLiteral("http://c.test/"), QStringLiteral("http://d.test/")});
    COpenAllDlg box;
    int asked = 0;
    // The comma counts the question first and then answers it. After the first page the size is 1
    // and the run goes on; after the second it is 2 and the run stops. Two questions for two pages
    // show that the box asks after opening a page; asked before each page, it would have come to
    // three.
    box.SetLimitCheck([&] { return ++asked, frame.opened.size() >= 2; });
    QCOMPARE(box.Show(&urls), IDCANCEL);
    QCOMPARE(frame.opened.size(), 2);
    QCOMPARE(asked, 2);
}

void ActivityDialogsTest::openAllCancelStopsAfterTheOpenedOne()
{
    FrameStandIn frame;
    const auto urls = listOf({QStringLiteral("http://a.test/"), QStringLiteral("http://b.test/"),
                              QStringLiteral("http://c.test/")});
    COpenAllDlg box;
    // Presses Cancel from within open(), while the box is still busy with the first page. That
    // page counts as opened, and the box must notice the cancel before it takes the next address.
    frame.onOpen = [&] {
        if (frame.opened.size() == 1)
            click(&box, CActivitiesDlg::IDC_CANCEL);
    };
    QCOMPARE(box.Show(&urls), IDCANCEL);
    QCOMPARE(frame.opened, QStringList{QStringLiteral("http://a.test/")});
}

void ActivityDialogsTest::openUrlReturnsAddressAndKind_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("kind");
    QTest::newRow("new window") << true << int(COpenURLDlg::NewWindow);
    QTest::newRow("current window") << false << int(COpenURLDlg::CurrentWindow);
}

void ActivityDialogsTest::openUrlReturnsAddressAndKind()
{
    QFETCH(bool, tick);
    QFETCH(int, kind);
    const QStringList recent{QStringLiteral("http://one.test/"), QStringLiteral("http://two.test/")};
    COpenURLDlg dialog;
    dialog.SetData(QStringLiteral("http://start.test/"), &recent, false);
    int listed = 0;
    // Queued before DoModal, which returns only when the dialog has closed. The locals are
    // captured by reference and outlive the callback, since it runs inside that call.
    whenShown([&](QWidget *shown) {
        auto *box = qobject_cast<QCheckBox *>(DialogTemplate::item(shown, COpenURLDlg::IDC_NEW_WINDOW));
        if (box->isChecked() != tick)
            box->click();
        auto *dlg = static_cast<COpenURLDlg *>(shown);
        listed = dlg->AddressField()->GetCount();
        dlg->AddressField()->SetWindowText(QStringLiteral("http://typed.test/"));
        click(shown, 1);
    });
    QCOMPARE(dialog.DoModal(), IDOK);
    QCOMPARE(dialog.GetUrl(), QStringLiteral("http://typed.test/"));
    QCOMPARE(dialog.GetOpenKind(), kind);
    // The choice is kept beyond the dialog as the flag for the next one.
    QCOMPARE(COpenURLDlg::NewWindowFlag(), tick ? 1 : 0);
    // The start address is not added to the drop-down: it holds the two recent ones alone.
    QCOMPARE(listed, 2);
    QVERIFY(COpenURLDlg::LastRect().isValid());
}

// The last argument of SetData forces a new window. The remembered flag is set to 0 first, so a
// tick can only come from the forcing, and a click on the check box must not take it away.
void ActivityDialogsTest::openUrlForcedNewWindow()
{
    COpenURLDlg::SetNewWindowFlag(0);
    COpenURLDlg dialog;
    dialog.SetData(QStringLiteral("http://a.test/"), nullptr, true);
    bool stillTicked = false;
    whenShown([&](QWidget *shown) {
        auto *box = qobject_cast<QCheckBox *>(DialogTemplate::item(shown, COpenURLDlg::IDC_NEW_WINDOW));
        box->click();
        stillTicked = box->isChecked();
        click(shown, 1);
    });
    QCOMPARE(dialog.DoModal(), IDOK);
    QVERIFY(stillTicked);
    QCOMPARE(dialog.GetOpenKind(), int(COpenURLDlg::NewWindow));
}

void ActivityDialogsTest::openUrlRefusesBadAddress()
{
    QStringList told;
    // Stands in for the message box, which would otherwise wait for a person: the text is kept,
    // then IDOK is the answer.
    CMessageBox::SetAnswerHook([&](const QString &text, int) { return told.append(text), IDOK; });
    COpenURLDlg dialog;
    // The bracket of the IPv6 host is never closed, so the address cannot be parsed.
    dialog.SetData(QStringLiteral("http://[::1"), nullptr, false);
    bool stayed = false;
    whenShown([&](QWidget *shown) {
        click(shown, 1);
        stayed = shown->isVisible();
        // The refused OK leaves the dialog open, so Cancel is needed to end DoModal.
        click(shown, 2);
    });
    QCOMPARE(dialog.DoModal(), IDCANCEL);
    QVERIFY(stayed);
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().contains(QStringLiteral("http://[::1")));
}

void ActivityDialogsTest::openUrlBrowse()
{
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.html"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    COpenURLDlg dialog;
    dialog.SetData(QString(), nullptr, false);
    whenShown([&](QWidget *shown) {
        // The file chooser runs its own modal loop inside the click on Browse, so this second
        // callback has to be queued before that click. It takes the path by value.
        QTimer::singleShot(0, [page] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            ChooseFile(chooser, page);
            // QFileDialog's accept() is protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(chooser, "accept");
        });
        click(shown, COpenURLDlg::IDC_BROWSE);
    });
    // Nobody pressed OK: choosing a file closes the address dialog by itself, with the path as the
    // address.
    QCOMPARE(dialog.DoModal(), IDOK);
    QCOMPARE(dialog.GetOpenKind(), int(COpenURLDlg::LocalFile));
    QCOMPARE(dialog.GetUrl(), page);
}

// The setting is changed before the dialog is made, and the field's style must follow it. The list
// of beginnings that are not completed is there either way.
void ActivityDialogsTest::openUrlCompletion()
{
    for (const bool on : {true, false}) {
        CRegistry::SetWebAddressAutoComplete(on);
        COpenURLDlg dialog;
        dialog.SetData(QString(), nullptr, false);
        int style = 0;
        QStringList noComplete;
        whenShown([&](QWidget *shown) {
            auto *field = static_cast<COpenURLDlg *>(shown)->AddressField();
            style = field->GetCtrlStyle();
            noComplete = field->GetNoCompleteList();
            click(shown, 2);
        });
        QCOMPARE(dialog.DoModal(), IDCANCEL);
        QCOMPARE(bool(style & CAutoComboBoxCtrl::ACBS_AUTOCOMPLETE), on);
        QVERIFY(noComplete.contains(QStringLiteral("www.")));
    }
}

// The tick counts only together with Cancel: after OK with the box ticked nothing is remembered,
// after Cancel it is.
void ActivityDialogsTest::goOnlineRemembersCancel()
{
    CGoOnlineDlg dialog;
    whenShown([](QWidget *shown) {
        qobject_cast<QCheckBox *>(DialogTemplate::item(shown, CGoOnlineDlg::IDC_DONT_ASK))->setChecked(true);
        click(shown, 1);
    });
    QCOMPARE(dialog.Show(QStringLiteral("Offline")), IDOK);
    QVERIFY(!CGoOnlineDlg::IsCheckRemembered());
    // A queued callback acts once, so the second Show needs its own.
    whenShown([](QWidget *shown) {
        qobject_cast<QCheckBox *>(DialogTemplate::item(shown, CGoOnlineDlg::IDC_DONT_ASK))->setChecked(true);
        click(shown, 2);
    });
    QCOMPARE(dialog.Show(QStringLiteral("Offline")), IDCANCEL);
    QVERIFY(CGoOnlineDlg::IsCheckRemembered());
}

void ActivityDialogsTest::goOnlineAsksOnce()
{
    CGoOnlineDlg outer;
    int inner = 0;
    bool scrolls = false;
    whenShown([&](QWidget *shown) {
        scrolls = static_cast<CGoOnlineDlg *>(shown)->HasScrollBar();
        QVERIFY(CGoOnlineDlg::IsShowing());
        // No callback is queued for this one: it must return IDCANCEL at once because the outer
        // question is still showing.
        inner = CGoOnlineDlg().Show(QStringLiteral("again"));
        click(shown, 1);
    });
    QCOMPARE(outer.Show(QStringLiteral("a\nb\nc\nd\ne\n")), IDOK);
    QCOMPARE(inner, IDCANCEL);
    QVERIFY(scrolls);
    QVERIFY(!CGoOnlineDlg::IsShowing());
}

// The question, an empty line and the address follow each other in the text. In the second row
// that makes four lines, and the question wraps to give the fifth. The third row's address has
// over 350 characters and no space to wrap at.
void ActivityDialogsTest::goOnlineLongTextReadable_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("short address") << "http://example.test/" << false;
    QTest::newRow("five lines with the wrapped question") << "http://example.test/\nsecond" << true;
    QTest::newRow("long address without spaces")
        << QString(QStringLiteral("http://example.test/search?") + QStringLiteral("q=abcdefgh&").repeated(30)) << true;
}

// The address comes after the question: however long, a person must be able
// to read it to the end before going online for it.
void ActivityDialogsTest::goOnlineLongTextReadable()
{
    QFETCH(QString, url);
    QFETCH(bool, scrolls);
    // Starts as the opposite of what is expected, so the comparison fails if the callback never
    // ran.
    bool scrollBar = !scrolls;
    bool readable = false;
    whenShown([&](QWidget *shown) {
        scrollBar = static_cast<CGoOnlineDlg *>(shown)->HasScrollBar();
        readable = lastLineReadable(shown, CGoOnlineDlg::IDC_TEXT);
        click(shown, 2);
    });
    CGoOnlineDlg dialog;
    QCOMPARE(dialog.Show(QStringLiteral("You are working offline. Go online to open this page?\n\n") + url), IDCANCEL);
    QCOMPARE(scrollBar, scrolls);
    QVERIFY(readable);
}

void ActivityDialogsTest::aboutBox()
{
    CAboutDlg about;
    bool shown = false;
    QString text;
    whenShown([&](QWidget *dialog) {
        // Read while the dialog is up, since the answer must be false again once DoModal has
        // returned.
        shown = CAboutDlg::IsShown();
        text = static_cast<CAboutDlg *>(dialog)->Text();
        click(dialog, 1);
    });
    QCOMPARE(about.DoModal(), IDOK);
    QVERIFY(shown);
    QVERIFY(!CAboutDlg::IsShown());
    QVERIFY(text.startsWith(GetProgramCaption() + QLatin1Char('\n') + CAboutDlg::VersionLine()));
    QVERIFY(CAboutDlg::VersionLine().contains(QString::fromLatin1(qVersion())));
}

TALIRO_TEST_MAIN(ActivityDialogsTest)
#include "tst_activitydialogs.moc"
