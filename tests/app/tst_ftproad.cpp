#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/options/GeneralOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/LoadExternalInfo.h"
#include "core/program/SysInfo.h"
#include "core/records/TalLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "gui/CAddressBar.h"
#include "gui/CToolbarPanel.h"
#include "gui/CWebStatus.h"
#include "panels/CFileManager.h"
#include "panels/CSessionFile.h"
#include "platform/Messenger.h"
#include "taskbar/CTaskCtrl.h"
#include "taskbar/CTaskPanel.h"
#include "taskbar/CTaskTabModel.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpFileManager.h"
#include "transfer/CFtpLoginDlg.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "webview/CWebView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>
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
    void downloadAsksForTheFolder_data();
    void downloadAsksForTheFolder();
    void restoredWindowKeepsItsLogin();
    void webAddressTypedOverAListingTakesTheWebIcon();
    void localFolderTellsItsWindow_data();
    void localFolderTellsItsWindow();
    void typedPasswordSurvivesARestart_data();
    void typedPasswordSurvivesARestart();
    void deleteQuestionTakesReturnAsNo_data();
    void deleteQuestionTakesReturnAsNo();
    void subFolderOpenedShowsInTheAddressBar();
    void folderViewStatusLeavesWithTheView_data();
    void folderViewStatusLeavesWithTheView();
    void loginDialogTakesThePortWithTheHost_data();
    void loginDialogTakesThePortWithTheHost();
    void refusedStoredLoginIsAskedFor();
    void portZeroIsRefusedAsTyped();

private:
    // The task bar's tab texts, trimmed.
    QStringList Tabs() const;
    // Opens a window on the server's root for the stored login of the
    // user; its view, once it lists the root.
    CFtpFileManager *OpenSite(const QString &user);
    // The FTP view of the only web window once it lists the server's root; null otherwise.
    static CFtpFileManager *ListingView();
    // The error and notice boxes shown, and the texts they show.
    static QList<CErrorMsgDlg *> ErrorBoxes();
    static QString ErrorsShown();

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
    QCOMPARE(panel->Row(serial)->stage, CProgressObj::Done);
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
    CTaskPanel *tasks = m_fixture.frame()->GetTaskPanel();
    QCOMPARE(Platform::Messenger::sendMessage(tasks->handle(), Message::TaskPanel::RemoveItems, 0, 0), 1);
    const QString user = fromTray ? u"tray"_s : u"menu"_s;
    CFtpLoginDlgManager::SetCompact(false);
    bool newWindowOffered = false;
    QString askedAgainFor;
    WhenModal<CFtpLoginDlg>(this, [&](CFtpLoginDlg *dialog) {
        newWindowOffered = dialog->findChild<QCheckBox *>(u"newWindow"_s)->isEnabled();
        dialog->findChild<QComboBox *>(u"host"_s)->setEditText(u"127.0.0.1"_s);
        dialog->findChild<QLineEdit *>(u"port"_s)->setText(QString::number(m_server.port()));
        dialog->findChild<QLineEdit *>(u"userName"_s)->setText(user);
        dialog->findChild<QLineEdit *>(u"password"_s)->setText(u"typed"_s);
        dialog->accept();
        // The server refuses the typed password: the window asks again, and is left so.
        WhenModal<CFtpLoginDlg>(this, [&](CFtpLoginDlg *again) {
            askedAgainFor = again->findChild<QLineEdit *>(u"userName"_s)->text();
            again->reject();
        });
    });
    if (fromTray)
        QVERIFY(CLockController::Instance()->OnCommand(Command::TrayFtpLogin));
    else
        QVERIFY(m_fixture.frame()->Commands().OnCommand(Command::FtpLogin));
    QVERIFY(newWindowOffered);
    QTRY_COMPARE_WITH_TIMEOUT(askedAgainFor, user, 30000);
    QTRY_COMPARE(int(CWebManager::Instance().GetFrameIds().size()), 1);
    // The window's title names the site with its own port.
    const QPointer<QWidget> window = CWebManager::Instance().GetFramesSnapshot().front().GetWindow();
    const QString site = u"ftp://127.0.0.1:"_s + QString::number(m_server.port());
    QTRY_VERIFY(window && window->windowTitle().contains(site));
    // The server refuses the typed password: the tab still names the site.
    QTRY_COMPARE(Tabs(), QStringList{u"127.0.0.1"_s});
    const QList<FtpLogin> *list = GetFtpLoginList();
    QVERIFY(list && !list->isEmpty());
    QCOMPARE(list->first().GetHost(), u"ftp://127.0.0.1"_s);
    QCOMPARE(list->first().GetUsername(), user);
    QCOMPARE(list->first().GetPort(), m_server.port());
}

QStringList FtpRoadTest::Tabs() const
{
    const CTaskCtrl *bar = m_fixture.frame()->GetTaskPanel()->TaskBar();
    QStringList tabs;
    for (int tab = 0; tab < bar->count(); ++tab)
        tabs << bar->tabText(tab).trimmed();
    return tabs;
}

CFtpFileManager *FtpRoadTest::OpenSite(const QString &user)
{
    // An earlier run logged in with this port and kept the password.
    FtpLogin stored;
    stored.SetFtpHost(u"127.0.0.1"_s);
    stored.SetPort(m_server.port());
    stored.SetAnonymous(false);
    stored.SetUsername(user);
    stored.SetPassword(LocalFtpServer::password());
    CFtpLoginDlgManager::Remember(stored);
    FtpLogin login;
    login.SetFtpHost(u"127.0.0.1"_s);
    login.SetPort(m_server.port());
    login.SetAnonymous(false);
    login.SetUsername(user);
    login.SetOpenNewWindow(true);
    CWebManager &manager = CWebManager::Instance();
    const size_t before = manager.GetFrameIds().size();
    manager.OpenFtpLogin(login);
    if (!WaitUntil([&] { return manager.GetFrameIds().size() == before + 1; }))
        return nullptr;
    auto *window = qobject_cast<CWebFrame *>(manager.GetFramesSnapshot().back().GetWindow());
    CWebThread *thread = window ? window->Thread() : nullptr;
    auto *view = thread ? qobject_cast<CFtpFileManager *>(thread->FileView()) : nullptr;
    if (!view || !WaitUntil([view] { return view->RootItem() && view->RootItem()->childCount() > 0; }, 30000))
        return nullptr;
    return view;
}

void FtpRoadTest::downloadAsksForTheFolder_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("arrives");
    QTest::newRow("a file") << u"/pub/deep/name.txt"_s << u"name.txt"_s;
    QTest::newRow("a folder") << u"/pub/deep"_s << u"deep/name.txt"_s;
}

// The view's Download... on a row asks for the local folder with the
// program's folder chooser; the chosen folder gets the entry.
void FtpRoadTest::downloadAsksForTheFolder()
{
    QFETCH(QString, entry);
    QFETCH(QString, arrives);
    QVERIFY(m_fixture.closeAllFrames());
    CFtpFileManager *view = OpenSite(LocalFtpServer::userName());
    QVERIFY(view);
    QTreeWidgetItem *pub = view->FindItemByPath(u"/pub"_s);
    QVERIFY(pub);
    pub->setExpanded(true);
    QTRY_VERIFY_WITH_TIMEOUT(view->FindItemByPath(u"/pub/deep"_s), 20000);
    view->FindItemByPath(u"/pub/deep"_s)->setExpanded(true);
    QTRY_VERIFY_WITH_TIMEOUT(view->FindItemByPath(u"/pub/deep/name.txt"_s), 20000);
    view->Tree()->clearSelection();
    view->FindItemByPath(entry)->setSelected(true);

    QTemporaryDir target;
    QString asked;
    WhenModal<QFileDialog>(this, [&](QFileDialog *chooser) {
        asked = chooser->windowTitle();
        chooser->setDirectory(target.path());
        ChooseFile(chooser, target.path());
        static_cast<QDialog *>(chooser)->accept();
    });
    CFileTransferPanel *panel = m_fixture.frame()->GetFileTransferPanel();
    const int rowsBefore = int(panel->Serials().size());
    QVERIFY(view->RunCommand(Command::FtpViewMenu::Download));
    QVERIFY(!asked.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(int(panel->Serials().size()) > rowsBefore, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(QDir(target.path()).filePath(arrives)),
                              QByteArray("from the command line"), 60000);
}

// A session keeps an FTP window with its user (never the password): opened
// again, it logs in as that user with the password from the login store.
void FtpRoadTest::restoredWindowKeepsItsLogin()
{
    QVERIFY(m_fixture.closeAllFrames());
    QVERIFY(OpenSite(LocalFtpServer::userName()));

    GetGeneralOptions().SetStartupOption(GeneralOptions::OpenPrevious);
    QCOMPARE(m_fixture.frame()->messageProc(Message::MainFrame::IdleSave, 0, 0), Platform::LResult(1));
    const QString session = CSessionFile::GetDefaultSessionPath();
    CSessionFile file;
    STLContainerEx::ListEx<QString> addresses;
    QVERIFY(file.Open(session) && file.GetAddressList(addresses));
    const QStringList saved(addresses.GetList().begin(), addresses.GetList().end());
    const QString site = u"127.0.0.1:"_s + QString::number(m_server.port());
    QVERIFY2(saved.contains(u"ftp://tester@"_s + site), qPrintable(saved.join(u' ')));
    QVERIFY(!ReadFileBytes(session).contains(LocalFtpServer::password().toUtf8()));
    QVERIFY(!saved.join(u' ').contains(LocalFtpServer::password()));

    QVERIFY(m_fixture.closeAllFrames());
    // The task bar forgets every closed window, as after the program's Close All.
    CTaskPanel *tasks = m_fixture.frame()->GetTaskPanel();
    QCOMPARE(Platform::Messenger::sendMessage(tasks->handle(), Message::TaskPanel::RemoveItems, 0, 0), 1);
    QCOMPARE(Tabs(), QStringList());
    QVERIFY(CWebManager::Instance().OpenSessionFile(session, nullptr));
    QTRY_COMPARE(int(CWebManager::Instance().GetFrameIds().size()), 1);
    auto *window = qobject_cast<CWebFrame *>(CWebManager::Instance().GetFramesSnapshot().front().GetWindow());
    QVERIFY(window && window->Thread());
    auto *view = qobject_cast<CFtpFileManager *>(window->Thread()->FileView());
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->HasConnection(), 30000);
    QCOMPARE(view->Login().GetUsername(), LocalFtpServer::userName());
    QVERIFY(!view->Login().IsAnonymous());
    QTRY_VERIFY(window->windowTitle().contains(u"[tester]"_s));

    // Its task-bar tab names the site on the grouping bar and the login on the flat one.
    QCOMPARE(tasks->GetKind(), int(CTaskCtrl::GroupingKind));
    QTRY_VERIFY2(Tabs() == QStringList{u"127.0.0.1"_s}, qPrintable(Tabs().join(u'|')));
    const quint32 switchKind = Message::TaskPanel::SwitchKind;
    QCOMPARE(Platform::Messenger::sendMessage(tasks->handle(), switchKind, 0, 0), 1);
    QCOMPARE(Tabs(), QStringList{u"ftp://"_s + site + u" [tester]"_s});
    QCOMPARE(Platform::Messenger::sendMessage(tasks->handle(), switchKind, 0, 0), 1);
    QCOMPARE(Tabs(), QStringList{u"127.0.0.1"_s});
}

namespace {

QImage ImageOf(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

QImage StyleImage(QStyle::StandardPixmap picture)
{
    return ImageOf(QApplication::style()->standardIcon(picture));
}

} // namespace

// An address typed into a window that lists an FTP folder turns it into a
// web window: its icon and its task-bar tab's leave the FTP picture for the
// web one (neither the local server's pages nor a file have an icon of
// their own).
void FtpRoadTest::webAddressTypedOverAListingTakesTheWebIcon()
{
    QVERIFY(m_fixture.closeAllFrames());
    CTaskPanel *tasks = m_fixture.frame()->GetTaskPanel();
    QCOMPARE(Platform::Messenger::sendMessage(tasks->handle(), Message::TaskPanel::RemoveItems, 0, 0), 1);
    const QImage ftpImage = StyleImage(QStyle::SP_DriveNetIcon);
    const QImage webImage = StyleImage(QStyle::SP_DesktopIcon);
    QVERIFY(ftpImage != webImage);
    QVERIFY(OpenSite(LocalFtpServer::userName()));
    CWebFrame *window = m_fixture.frames().value(0);
    QVERIFY(window);
    const CTaskCtrl *bar = tasks->TaskBar();
    QTRY_COMPARE(ImageOf(window->windowIcon()), ftpImage);
    QTRY_COMPARE(bar->count(), 1);
    QTRY_COMPARE(ImageOf(bar->tabIcon(0)), ftpImage);

    // A web page, the listing again, then a page of no site (a file's).
    const QString site = u"ftp://%1@127.0.0.1:%2/"_s.arg(LocalFtpServer::userName()).arg(m_server.port());
    QTemporaryDir pages;
    const QString file = pages.filePath(u"page.html"_s);
    QVERIFY(WriteFileBytes(file, "<html><head><title>On disk</title></head><body>A file.</body></html>"));
    const struct
    {
        QString address;
        QImage image;
    } steps[] = {{m_fixture.url("/a"), webImage}, {site, ftpImage}, {QUrl::fromLocalFile(file).toString(), webImage}};
    for (const auto &step : steps) {
        m_fixture.typeAddress(step.address);
        if (step.image == webImage)
            QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(window->Thread()->WebView(), step.address), 30000);
        QTRY_VERIFY2(ImageOf(window->windowIcon()) == step.image, qPrintable(u"window at "_s + step.address));
        QTRY_COMPARE(bar->count(), 1);
        QTRY_VERIFY2(ImageOf(bar->tabIcon(0)) == step.image, qPrintable(u"tab at "_s + step.address));
    }
}

void FtpRoadTest::localFolderTellsItsWindow_data()
{
    QTest::addColumn<bool>("afterSite");
    QTest::newRow("after a web page") << false;
    QTest::newRow("after an FTP listing") << true;
}

// A folder of the disk typed into a window that showed a page or an FTP
// site: the window's caption names the folder, its task-bar tab the folder
// under this computer, and the status bar's computer zone this computer;
// none keeps the page's title or the site.
void FtpRoadTest::localFolderTellsItsWindow()
{
    QFETCH(bool, afterSite);
    QVERIFY(m_fixture.closeAllFrames());
    CTaskPanel *tasks = m_fixture.frame()->GetTaskPanel();
    QCOMPARE(Platform::Messenger::sendMessage(tasks->handle(), Message::TaskPanel::RemoveItems, 0, 0), 1);
    if (afterSite) {
        QVERIFY(OpenSite(LocalFtpServer::userName()));
        QTRY_COMPARE(Tabs(), QStringList{u"127.0.0.1"_s});
    } else {
        CWebFrame *opened = m_fixture.openWindow(m_fixture.url("/a"));
        QVERIFY(opened);
        QTRY_COMPARE_WITH_TIMEOUT(opened->GetTitle(), u"a"_s, 30000);
    }
    QCOMPARE(m_fixture.frames().size(), 1);
    CWebFrame *window = m_fixture.frames().first();
    const QString before = window->GetTitle();
    QTemporaryDir folder;
    QVERIFY(WriteFileBytes(folder.filePath(u"notes.txt"_s), "kept here"));

    // The folder as its root row shows it.
    const QString shown = folder.path() + u'/';
    m_fixture.typeAddress(QUrl::fromLocalFile(folder.path()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(window->GetTitle(), shown, 30000);
    QVERIFY(window->GetTitle() != before);
    const QString computer = SysInfo::GetComputerName();
    const auto tab = [&]() -> CTaskTabModel::Window {
        for (const CTaskTabModel::Window &each : tasks->TaskBar()->Model().Windows()) {
            if (each.id == window->GetWindowId())
                return each;
        }
        return {};
    };
    QTRY_COMPARE(tab().label, shown);
    QCOMPARE(tab().type, computer);
    const WinMsgCom::CWebStatus *status = window->StatusBar();
    QCOMPARE(status->PaneText(WinMsgCom::CWebStatus::PaneDomain), computer);
    QVERIFY(status->GetPaneTip(WinMsgCom::CWebStatus::PaneDomain).contains(computer));
}

CFtpFileManager *FtpRoadTest::ListingView()
{
    CWebManager &manager = CWebManager::Instance();
    if (manager.GetFrameIds().size() != 1)
        return nullptr;
    auto *window = qobject_cast<CWebFrame *>(manager.GetFramesSnapshot().front().GetWindow());
    CWebThread *thread = window ? window->Thread() : nullptr;
    auto *view = thread ? qobject_cast<CFtpFileManager *>(thread->FileView()) : nullptr;
    if (!view || !view->isVisible() || !view->RootItem() || view->RootItem()->childCount() == 0)
        return nullptr;
    return view;
}

void FtpRoadTest::typedPasswordSurvivesARestart_data()
{
    QTest::addColumn<bool>("intoOpenWindow");
    QTest::newRow("typed with no window open") << false;
    QTest::newRow("typed into a web window") << true;
}

// A window opened from an address that carries its password keeps that
// password in the login store, where the login dialog keeps a remembered
// one: after a clean restart the reopened window logs in again, while the
// session and every other file hold the user name only.
void FtpRoadTest::typedPasswordSurvivesARestart()
{
    QFETCH(bool, intoOpenWindow);
    QVERIFY(m_fixture.closeAllFrames());
    // This start has no command line: it reopens the last session.
    CRegistry::GetCommandLine().ParseCommand(QStringList());
    // No earlier login of this user is kept: the password is only in the typed address.
    FtpLogin account;
    account.SetFtpHost(u"127.0.0.1"_s);
    account.SetUsername(LocalFtpServer::userName());
    while (CFtpLoginDlgManager::Forget(account)) {
    }
    QVERIFY(CFtpLoginDlgManager().Save());
    QStringList boxes;
    CMessageBox::SetAnswerHook([&boxes](const QString &text, int) {
        boxes << text;
        return IDOK;
    });
    const auto noHook = qScopeGuard([] { CMessageBox::SetAnswerHook({}); });
    GeneralOptions &general = GetGeneralOptions();
    general.SetStartupOption(GeneralOptions::OpenPrevious);
    general.SetStartupUrl(GeneralOptions::DefaultStartupUrl());

    if (intoOpenWindow)
        QVERIFY(m_fixture.openWindow(m_fixture.url("/a")));
    const QString site = u"127.0.0.1:"_s + QString::number(m_server.port());
    const QString password = LocalFtpServer::password();
    m_fixture.typeAddress(u"ftp://tester:"_s + password + u"@"_s + site + u"/"_s);
    QTRY_VERIFY_WITH_TIMEOUT(ListingView(), 30000);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));

    // The program's own closing road, then a start that reads only the files.
    QVERIFY(m_fixture.endFrame(30000));
    SetTearingDown(false);
    CFtpLoginDlgManager::Unload();
    QVERIFY(Databases().InitDatabases());

    const QString session = CSessionFile::GetDefaultSessionPath();
    CSessionFile file;
    STLContainerEx::ListEx<QString> addresses;
    QVERIFY(file.Open(session) && file.GetAddressList(addresses));
    QCOMPARE(QStringList(addresses.GetList().begin(), addresses.GetList().end()),
             QStringList{u"ftp://tester@"_s + site});
    const QByteArray wide(reinterpret_cast<const char *>(password.utf16()), password.size() * 2);
    QDirIterator stored(qEnvironmentVariable("TALIRO_HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (stored.hasNext()) {
        const QString path = stored.next();
        const QByteArray bytes = ReadFileBytes(path);
        QVERIFY2(!bytes.contains(password.toUtf8()) && !bytes.contains(wide), qPrintable(path));
    }
    for (const int database : {int(CDatabaseManager::History), int(CDatabaseManager::Address)}) {
        CXmlFileStream stream;
        const QString path = Databases().GetPath(database);
        QVERIFY2(CDatabaseManager::ReadDatabase(path, stream).isEmpty(), qPrintable(path));
        const std::list<QString> &lines = stream.GetLines().GetList();
        QVERIFY2(!QStringList(lines.begin(), lines.end()).join(u'\n').contains(password), qPrintable(path));
    }

    QVERIFY(m_fixture.buildFrame());
    QTRY_VERIFY_WITH_TIMEOUT(ListingView(), 30000);
    CFtpFileManager *view = ListingView();
    QCOMPARE(view->Login().GetUsername(), LocalFtpServer::userName());
    QVERIFY(view->HasConnection());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<CErrorMsgDlg *>(window) || !window->isVisible());
}

// The Delete key on a folder of the site asks before the folder and its
// files go from the server; Return, pressed out of habit, keeps them.
void FtpRoadTest::deleteQuestionTakesReturnAsNo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Y for Yes") << int(Qt::Key_Y) << true;
}

void FtpRoadTest::deleteQuestionTakesReturnAsNo()
{
    QFETCH(int, key);
    QFETCH(bool, deleted);
    const QString folder = m_serverRoot.filePath(u"doomed"_s);
    QVERIFY(QDir().mkpath(folder + u"/inner"_s));
    QVERIFY(WriteFileBytes(folder + u"/inner/file.txt"_s, "kept"));
    const auto cleanUp = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
    QVERIFY(m_fixture.closeAllFrames());
    CFtpFileManager *view = OpenSite(LocalFtpServer::userName());
    QVERIFY(view);
    QTreeWidgetItem *row = view->FindItemByPath(u"/doomed"_s);
    QVERIFY(row);
    view->Tree()->clearSelection();
    view->Tree()->setCurrentItem(row);
    QVERIFY(row->isSelected());

    QString asked;
    WhenModal<CMessageBox>(this, [&](CMessageBox *box) {
        asked = box->findChild<QPlainTextEdit *>()->toPlainText();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
    });
    QTest::keyClick(view->Tree(), Qt::Key_Delete);
    QTRY_VERIFY_WITH_TIMEOUT(asked.contains(u"/doomed"_s), 20000);
    if (deleted)
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(view->Tree()->isEnabled(), 20000);
    QCOMPARE(QFileInfo::exists(folder + u"/inner/file.txt"_s), !deleted);
    QCOMPARE(view->FindItemByPath(u"/doomed"_s) != nullptr, !deleted);
}

// A sub-folder opened in a folder's list (a double click on its row) is
// where the window is: the address bar follows it from the folder first
// opened.
void FtpRoadTest::subFolderOpenedShowsInTheAddressBar()
{
    QVERIFY(m_fixture.closeAllFrames());
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(u"inner"_s)));
    QVERIFY(WriteFileBytes(folder.filePath(u"inner/deep.txt"_s), "below"));
    m_fixture.typeAddress(QUrl::fromLocalFile(folder.path()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.frames().size(), 1, 30000);
    CWebFrame *window = m_fixture.frames().first();
    auto *list = window->Thread()->FileView()->findChild<CFileManager *>();
    QVERIFY(list);
    const QString inner = folder.filePath(u"inner"_s);
    QTRY_VERIFY_WITH_TIMEOUT(list->FindItemByPath(inner, true), 30000);
    CAddressBar *bar = m_fixture.frame()->GetToolbarPanel()->GetAddressBar();
    QTRY_COMPARE(QDir::cleanPath(bar->GetText()), folder.path());

    ReportTreeNode *row = list->FindItemByPath(inner, true);
    list->EnsureVisible(row->item, false);
    const QRect cell = list->GetItemRect(row->item, CFileManager::NameColumn, RCP_TEXT);
    QVERIFY(!cell.isEmpty());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY_WITH_TIMEOUT(list->FindItemByPath(folder.filePath(u"inner/deep.txt"_s)), 30000);
    QTRY_COMPARE(bar->GetText(), inner + u'/');
}

void FtpRoadTest::folderViewStatusLeavesWithTheView_data()
{
    QTest::addColumn<bool>("site");
    QTest::newRow("a local folder") << false;
    QTest::newRow("an FTP site") << true;
}

// A window that showed a folder's count ("1 objects 1 KB") and then a web
// page does not keep that count under the page.
void FtpRoadTest::folderViewStatusLeavesWithTheView()
{
    QFETCH(bool, site);
    QVERIFY(m_fixture.closeAllFrames());
    QTemporaryDir folder;
    QVERIFY(WriteFileBytes(folder.filePath(u"notes.txt"_s), "kept here"));
    if (site)
        QVERIFY(OpenSite(LocalFtpServer::userName()));
    else
        m_fixture.typeAddress(QUrl::fromLocalFile(folder.path()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.frames().size(), 1, 30000);
    CWebFrame *window = m_fixture.frames().first();
    const WinMsgCom::CWebStatus *status = window->StatusBar();
    const QString count = GetLangString(Text::FtpFiles);
    QTRY_VERIFY_WITH_TIMEOUT(status->PaneText(WinMsgCom::CWebStatus::PaneStatusText).contains(count), 30000);

    const QString page = m_fixture.url("/b");
    m_fixture.typeAddress(page);
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(window->Thread()->WebView(), page), 30000);
    QTRY_COMPARE(window->GetTitle(), u"b"_s);
    QCOMPARE(status->PaneText(WinMsgCom::CWebStatus::PaneStatusText), QString());
}

void FtpRoadTest::loginDialogTakesThePortWithTheHost_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<bool>("opens");
    QTest::newRow("full dialog") << false << QString() << true;
    QTest::newRow("compact dialog") << true << QString() << true;
    QTest::newRow("with its scheme and a path") << false << u"ftp://"_s << true;
    QTest::newRow("a port out of range") << false << u"99999"_s << false;
    QTest::newRow("no number") << true << u"x1"_s << false;
}

// The host typed with its port ("127.0.0.1:2121") logs in on that port:
// one window lists the site, its tab names the host; a port that cannot be
// is told in the dialog and opens nothing.
void FtpRoadTest::loginDialogTakesThePortWithTheHost()
{
    QFETCH(bool, compact);
    QFETCH(QString, portText);
    QFETCH(bool, opens);
    QVERIFY(m_fixture.closeAllFrames());
    for (CErrorMsgDlg *box : ErrorBoxes())
        box->Close();
    CTaskPanel *tasks = m_fixture.frame()->GetTaskPanel();
    QCOMPARE(Platform::Messenger::sendMessage(tasks->handle(), Message::TaskPanel::RemoveItems, 0, 0), 1);
    CFtpLoginDlgManager::SetCompact(compact);
    const QString port = QString::number(m_server.port());
    const QString host = portText == u"ftp://"_s ? u"ftp://127.0.0.1:%1/pub"_s.arg(port)
                         : portText.isEmpty()     ? u"127.0.0.1:"_s + port
                                                  : u"127.0.0.1:"_s + portText;
    QStringList boxes;
    CMessageBox::SetAnswerHook([&boxes](const QString &text, int) {
        boxes << text;
        return IDOK;
    });
    const auto noHook = qScopeGuard([] { CMessageBox::SetAnswerHook({}); });
    WhenModal<CFtpLoginDlg>(this, [&](CFtpLoginDlg *dialog) {
        dialog->findChild<QComboBox *>(u"host"_s)->setEditText(host);
        dialog->findChild<QLineEdit *>(u"userName"_s)->setText(LocalFtpServer::userName());
        dialog->findChild<QLineEdit *>(u"password"_s)->setText(LocalFtpServer::password());
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"connect"_s), Qt::LeftButton);
        // A refusal keeps the dialog open: it is left as a person leaves it.
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"cancel"_s), Qt::LeftButton);
    });
    QVERIFY(m_fixture.frame()->Commands().OnCommand(Command::FtpLogin));
    if (!opens) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(u"port"_s), qPrintable(boxes.first()));
        QCOMPARE(m_fixture.frames().size(), 0);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(ListingView(), 30000);
    CFtpFileManager *view = ListingView();
    QCOMPARE(view->Login().GetPort(), m_server.port());
    QCOMPARE(view->Login().GetHost(), portText.isEmpty() ? u"ftp://127.0.0.1"_s : u"ftp://127.0.0.1/pub"_s);
    QTRY_COMPARE(Tabs(), QStringList{u"127.0.0.1"_s});
    QCOMPARE(m_fixture.frames().size(), 1);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
    QVERIFY2(!ErrorsShown().contains(GetLangString(Text::FtpConnectFailed)), qPrintable(ErrorsShown()));
}

// A window that logs in with the stored password of its user (as one
// reopened from a session does) and is refused asks with the login dialog;
// the login confirmed there lists the site in the same window, the only
// one, and is kept.
void FtpRoadTest::refusedStoredLoginIsAskedFor()
{
    QVERIFY(m_fixture.closeAllFrames());
    for (CErrorMsgDlg *box : ErrorBoxes())
        box->Close();
    FtpLogin stale;
    stale.SetFtpHost(u"127.0.0.1"_s);
    stale.SetPort(m_server.port());
    stale.SetAnonymous(false);
    stale.SetUsername(LocalFtpServer::userName());
    stale.SetPassword(u"changed since"_s);
    CFtpLoginDlgManager::Remember(stale);
    CFtpLoginDlgManager::SetCompact(true);

    QString shownUser;
    QString shownHost;
    QStringList shownList;
    WhenModal<CFtpLoginDlg>(this, [&](CFtpLoginDlg *dialog) {
        shownUser = dialog->findChild<QLineEdit *>(u"userName"_s)->text();
        auto *host = dialog->findChild<QComboBox *>(u"host"_s);
        shownHost = host->currentText();
        for (int row = 0; row < host->count(); ++row)
            shownList << host->itemText(row);
        auto *password = dialog->findChild<QLineEdit *>(u"password"_s);
        password->clear();
        QTest::keyClicks(password, LocalFtpServer::password());
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"connect"_s), Qt::LeftButton);
    });
    const QString site = u"127.0.0.1:"_s + QString::number(m_server.port());
    m_fixture.typeAddress(u"ftp://tester@"_s + site + u"/"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownUser, LocalFtpServer::userName(), 30000);
    // The dialog has no port field: the refused site shows with its port.
    QCOMPARE(shownHost, u"ftp://"_s + site);
    QVERIFY2(shownList.contains(u"ftp://"_s + site + u" [tester]"_s), qPrintable(shownList.join(u'|')));
    QTRY_VERIFY_WITH_TIMEOUT(ListingView(), 30000);
    QCOMPARE(m_fixture.frames().size(), 1);
    const FtpLogin *kept = CFtpLoginDlgManager::Find(u"ftp://127.0.0.1"_s, LocalFtpServer::userName());
    QVERIFY(kept);
    QCOMPARE(kept->GetPassword(), LocalFtpServer::password());
    QVERIFY2(!ErrorsShown().contains(GetLangString(Text::FtpConnectFailed)), qPrintable(ErrorsShown()));
}

// Port 0 reaches no server: the address is refused as written, never
// opened on the FTP port.
void FtpRoadTest::portZeroIsRefusedAsTyped()
{
    QVERIFY(m_fixture.closeAllFrames());
    QStringList told;
    SetErrorMsgHandler([&told](const QString &text, void *) { told << text; });
    const auto noHandler = qScopeGuard([] { SetErrorMsgHandler({}); });
    m_fixture.typeAddress(u"ftp://127.0.0.1:0/"_s);
    QTRY_COMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(u"ftp://127.0.0.1:0/"_s), qPrintable(told.first()));
    QVERIFY2(told.first().contains(GetLangString(Text::MalformedAddress)), qPrintable(told.first()));
    QCOMPARE(m_fixture.frames().size(), 0);
}

QList<CErrorMsgDlg *> FtpRoadTest::ErrorBoxes()
{
    QList<CErrorMsgDlg *> boxes;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<CErrorMsgDlg *>(window); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

QString FtpRoadTest::ErrorsShown()
{
    QStringList texts;
    for (CErrorMsgDlg *box : ErrorBoxes()) {
        for (QPlainTextEdit *edit : box->findChildren<QPlainTextEdit *>())
            texts << edit->toPlainText();
    }
    return texts.join(u'|');
}

TALIRO_WEBENGINE_TEST_MAIN(FtpRoadTest)
#include "tst_ftproad.moc"
