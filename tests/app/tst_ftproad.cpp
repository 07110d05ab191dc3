#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/webwindow/CWebManager.h"
#include "core/CRegistry.h"
#include "core/CommandIds.h"
#include "core/LoadExternalInfo.h"
#include "core/TalLogin.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineTestMain.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpLoginDlg.h"
#include "transfer/CFtpLoginDlgManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using WinMsgCom::TalProperties::FtpLogin;

// The FTP entries of the real main frame: a "-ftp" element on the command
// line starts its transfer in the frame's transfer panel with the stored
// password, and the FTP Login command and the tray's FTP Login show the
// login dialog and open a window for the confirmed login.
class FtpRoadTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandLineDownloadRunsInPanel();
    void loginDialogOpensWindow_data();
    void loginDialogOpensWindow();

private:
    MainFrameFixture m_fixture;
    LocalFtpServer m_server;
    QTemporaryDir m_serverRoot;
    QTemporaryDir m_local;
};

void FtpRoadTest::initTestCase()
{
    QVERIFY(QDir().mkpath(m_serverRoot.filePath(u"pub/deep"_s)));
    QVERIFY(WriteFileBytes(m_serverRoot.filePath(u"pub/deep/name.txt"_s), "from the command line"));
    QVERIFY2(m_server.start(m_serverRoot.path()), qPrintable(m_server.errorText()));
    QVERIFY(m_fixture.loadData());

    // An earlier run connected with its password remembered.
    FtpLogin login;
    login.SetFtpHost(u"127.0.0.1"_s);
    login.SetAnonymous(false);
    login.SetUsername(LocalFtpServer::userName());
    login.SetPassword(LocalFtpServer::password());
    CFtpLoginDlgManager::Remember(login);
    QVERIFY(CFtpLoginDlgManager().Save());
    CFtpLoginDlgManager::Unload();

    const QString element = u"<ftp op=\"DL\" host=\"127.0.0.1\" port=\"%1\" username=\"tester\" local=\"%2\" "
                            "remote=\"/pub/deep/name.txt\"/>"_s.arg(m_server.port())
                                .arg(m_local.path());
    CRegistry::GetCommandLine().ParseCommand({u"-ftp"_s, element});
    QVERIFY(m_fixture.buildFrame());
}

void FtpRoadTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
    CRegistry::GetCommandLine().ParseCommand(QStringList());
}

void FtpRoadTest::commandLineDownloadRunsInPanel()
{
    CFileTransferPanel *panel = m_fixture.frame()->GetFileTransferPanel();
    QTRY_COMPARE_WITH_TIMEOUT(panel->Serials().size(), 1, 30000);
    const quint32 serial = panel->Serials().first();
    QTRY_VERIFY_WITH_TIMEOUT(panel->Row(serial)->IsEnded(), 60000);
    QCOMPARE(panel->Row(serial)->stage, TransferRow::Done);
    QCOMPARE(panel->Row(serial)->name, u"name.txt"_s);
    QCOMPARE(ReadFileBytes(m_local.filePath(u"name.txt"_s)), "from the command line");
    QVERIFY(panel->isVisible());
}

void FtpRoadTest::loginDialogOpensWindow_data()
{
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("FTP Login command") << false;
    QTest::newRow("tray menu") << true;
}

void FtpRoadTest::loginDialogOpensWindow()
{
    QFETCH(bool, fromTray);
    QVERIFY(m_fixture.closeAllFrames());
    const QString user = fromTray ? u"tray"_s : u"menu"_s;
    CFtpLoginDlgManager::SetCompact(false);
    bool newWindowOffered = false;
    WhenModal<CFtpLoginDlg>(this, [&](CFtpLoginDlg *dialog) {
        newWindowOffered = dialog->findChild<QCheckBox *>(u"newWindow"_s)->isEnabled();
        dialog->findChild<QComboBox *>(u"host"_s)->setEditText(u"127.0.0.1"_s);
        dialog->findChild<QLineEdit *>(u"port"_s)->setText(QString::number(m_server.port()));
        dialog->findChild<QLineEdit *>(u"userName"_s)->setText(user);
        dialog->findChild<QLineEdit *>(u"password"_s)->setText(u"typed"_s);
        dialog->accept();
    });
    if (fromTray)
        QVERIFY(CLockController::Instance()->OnCommand(Command::TrayFtpLogin));
    else
        QVERIFY(m_fixture.frame()->Commands().OnCommand(Command::FtpLogin));
    QVERIFY(newWindowOffered);
    QTRY_COMPARE(int(CWebManager::Instance().GetFrameIds().size()), 1);
    // The window's title names the site with its own port.
    const QPointer<QWidget> window = CWebManager::Instance().GetFramesSnapshot().front().GetWindow();
    const QString site = u"ftp://127.0.0.1:"_s + QString::number(m_server.port());
    QTRY_VERIFY(window && window->windowTitle().contains(site));
    const QList<FtpLogin> *list = GetFtpLoginList();
    QVERIFY(list && !list->isEmpty());
    QCOMPARE(list->first().GetHost(), u"ftp://127.0.0.1"_s);
    QCOMPARE(list->first().GetUsername(), user);
    QCOMPARE(list->first().GetPort(), m_server.port());
}

TALIRO_WEBENGINE_TEST_MAIN(FtpRoadTest)
#include "tst_ftproad.moc"
