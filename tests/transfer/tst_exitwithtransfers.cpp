#include "tests/common/FileBytes.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenModal.h"
#include "tests/transfer/DownloadAnswers.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/FileDownload.h"
#include "app/shell/CBrowserApplication.h"
#include "app/shell/CExitQDlg.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/options/DownloadsOptions.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CToolbarPanel.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CTalOperation.h"
#include "transfer/CUnknownFileDlg.h"
#include "webview/CWebView.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Ending the program while a download runs, as a person does it in the real
// main window: the exit question says so and Cancel (Escape) keeps the
// download going; the tray's Exit asks too; an end that goes ahead (Return)
// cancels the download, as the question says, and leaves no partial file
// behind.
class ExitWithTransfersTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void exitQuestionNamesTheTransfersAndCancelKeepsThem();
    void trayExitAsksAndNoKeepsTheTransfers();
    void linkDownloadIsCountedAndCancelKeepsIt();
    void endingCancelsTheDownloadAndItsPartialFile();

private:
    void startSlowDownload();
    void chooseExit();
    // The first running row of that kind of transfer.
    const CProgressObj *runningRow(int kind = CTalOperation::HttpKind) const;
    qint64 doneBytes(int kind = CTalOperation::HttpKind) const;

    MainFrameFixture m_fixture;
    QTemporaryDir m_folder;
    QPointer<CMainFrame> m_frame;
};

void ExitWithTransfersTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    LocalHttpServer::Response slow;
    // 8 MB at about 100 KB a second: it runs for the whole test.
    slow.body = SampleBody(8 << 20);
    slow.pace = 1024;
    m_fixture.server().setResponse("/large.bin", slow);
    LocalHttpServer::Response slowFile = Attachment(SampleBody(8 << 20), "slow.bin");
    slowFile.pace = 1024;
    m_fixture.server().setResponse("/slow.bin", slowFile);
    m_fixture.server().setResponse("/files.html", 200, PageWithTitle("Files", BigLink("/slow.bin")));
    // What the application does at start-up: the engine's downloads reach the hand-off.
    InstallWebHandOffs();
    GetDownloadsOptions().SetDefaultPath(m_folder.path());
    CExitQDlg::SetProgramChoice(CExitQDlg::Exit);
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
    startSlowDownload();
}

void ExitWithTransfersTest::cleanup()
{
    CMessageBox::SetAnswerHook(nullptr);
}

// F4, the address, OK: the download runs in the transfer panel.
void ExitWithTransfersTest::startSlowDownload()
{
    const QString url = m_fixture.url("/large.bin");
    WhenModal<CNewDownloadDlg>(this, [this, url](CNewDownloadDlg *dialog) {
        AnswerNewDownload(dialog, url, m_folder.path());
    });
    QTest::keyClick(m_frame, Qt::Key_F4);
    QTRY_VERIFY_WITH_TIMEOUT(doneBytes() > 0, 20000);
}

const CProgressObj *ExitWithTransfersTest::runningRow(int kind) const
{
    const CFileTransferPanel *panel = m_frame ? m_frame->GetFileTransferPanel() : nullptr;
    if (!panel)
        return nullptr;
    for (const quint32 serial : panel->Serials()) {
        const CProgressObj *row = panel->Row(serial);
        if (row->stage == CProgressObj::Running && row->kind == kind)
            return row;
    }
    return nullptr;
}

qint64 ExitWithTransfersTest::doneBytes(int kind) const
{
    const CProgressObj *row = runningRow(kind);
    return row ? row->doneBytes : -1;
}

// File > Exit, as the menu runs it.
void ExitWithTransfersTest::chooseExit()
{
    CTalMenu *file = m_frame->GetToolbarPanel()->GetMenuBar()->MenuById(Command::FileMenu);
    QVERIFY(file);
    QAction *exit = file->FindCommand(Command::Exit);
    QVERIFY(exit);
    exit->trigger();
}

void ExitWithTransfersTest::exitQuestionNamesTheTransfersAndCancelKeepsThem()
{
    QString said;
    bool okIsDefault = false;
    bool asked = false;
    WhenModal<CExitQDlg>(this, [&](CExitQDlg *question) {
        asked = true;
        if (auto *line = qobject_cast<QLabel *>(question->GetDlgItem(CExitQDlg::IDC_TRANSFERS)))
            said = line->text();
        okIsDefault = qobject_cast<QPushButton *>(question->GetDlgItem(IDOK))->isDefault();
        QTest::keyClick(question, Qt::Key_Escape);
    });
    // The menu's command reaches the frame through its queue.
    chooseExit();
    QTRY_VERIFY(asked);

    QCOMPARE(said, u"A file transfer is still running. Ending Taliro Pro cancels it."_s);
    // Return takes the choice shown, as it does without transfers.
    QVERIFY(okIsDefault);
    QVERIFY(m_frame);
    QVERIFY(!m_frame->IsClosing());
    QVERIFY(m_frame->isVisible());
    const qint64 before = doneBytes();
    QVERIFY(before > 0);
    QTRY_VERIFY_WITH_TIMEOUT(doneBytes() > before, 20000);
}

void ExitWithTransfersTest::trayExitAsksAndNoKeepsTheTransfers()
{
    QString asked;
    CMessageBox::SetAnswerHook([&](const QString &text, int) {
        asked = text;
        return IDNO;
    });
    CLockController *lock = CLockController::Instance();
    QVERIFY(lock);
    QVERIFY(lock->OnCommand(Command::TrayExit));

    QVERIFY(asked.startsWith(u"A file transfer is still running. Ending Taliro Pro cancels it."_s));
    QVERIFY(asked.endsWith(u"End Taliro Pro now?"_s));
    QVERIFY(m_frame);
    QVERIFY(!m_frame->IsClosing());
    const qint64 before = doneBytes();
    QVERIFY(before > 0);
    QTRY_VERIFY_WITH_TIMEOUT(doneBytes() > before, 20000);
}

// A link on a page whose file the engine downloads runs beside the F4
// download: the exit question counts both, and Escape (Cancel) keeps the
// engine's running too.
void ExitWithTransfersTest::linkDownloadIsCountedAndCancelKeepsIt()
{
    const QString page = m_fixture.url("/files.html");
    WinMsgCom::PostText(m_frame->handle(), Message::Navigate, 0, page);
    CWebView *view = nullptr;
    QVERIFY(WaitUntil(
        [&] {
            view = m_frame->findChild<CWebView *>();
            return PageLoaded(view, page);
        },
        20000));
    WhenModal<CUnknownFileDlg>(this, SaveIntoDefaultFolder);
    view->Page()->runJavaScript(u"document.getElementById('link').click();"_s);
    QTRY_VERIFY_WITH_TIMEOUT(doneBytes(CTalOperation::WebKind) > 0, 20000);

    QString said;
    WhenModal<CExitQDlg>(this, [&said](CExitQDlg *question) {
        if (auto *line = qobject_cast<QLabel *>(question->GetDlgItem(CExitQDlg::IDC_TRANSFERS)))
            said = line->text();
        QTest::keyClick(question, Qt::Key_Escape);
    });
    chooseExit();
    QTRY_VERIFY(!said.isEmpty());
    QCOMPARE(said, u"2 file transfers are still running. Ending Taliro Pro cancels them."_s);
    QVERIFY(m_frame && !m_frame->IsClosing());
    const qint64 before = doneBytes(CTalOperation::WebKind);
    QVERIFY(before > 0);
    QTRY_VERIFY_WITH_TIMEOUT(doneBytes(CTalOperation::WebKind) > before, 20000);
}

// Return on the question, its choice Exit, ends the program: the downloads
// are cancelled, as the question says, and no partial file stays in the
// folder, where nothing could resume it and a new download of the address
// would start beside it.
void ExitWithTransfersTest::endingCancelsTheDownloadAndItsPartialFile()
{
    QTRY_COMPARE(QDir(m_folder.path()).entryList({u"large.bin.*.part"_s}, QDir::Files).size(), 1);
    WhenModal<CExitQDlg>(this, [](CExitQDlg *question) { QTest::keyClick(question, Qt::Key_Return); });
    m_fixture.releaseFrame();
    chooseExit();
    QTRY_VERIFY_WITH_TIMEOUT(m_frame.isNull(), 30000);

    QTRY_COMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, ExitWithTransfersTest)
#include "tst_exitwithtransfers.moc"
