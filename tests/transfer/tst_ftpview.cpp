#include "controls/CMessageBox.h"
#include "controls/CNameInputDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/options/DownloadsOptions.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/common/WhenPopup.h"
#include "transfer/CFtpFileManager.h"
#include "transfer/CFtpFolderBrowseDlg.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "transfer/FtpViewRules.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTimeZone>
#include <QtTest>

using namespace Command::FtpViewMenu;
using FtpLogin = WinMsgCom::TalProperties::FtpLogin;

class FtpViewTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enabling_data();
    void enabling();
    void loginFromAddress_data();
    void loginFromAddress();
    void portTakenFromTheHost_data();
    void portTakenFromTheHost();
    void serverPaths();
    void listsTheAddressFolder();
    void largeListingSharesOnePicturePerKind();
    void sizesInWholeKilobytes();
    void addressesKeepTheServersPort();
    void favouriteTakesTheListedEntry();
    void refusedFolderIsToldWithoutReconnecting();
    void listingCutAtItsLimitIsToldAndShowsNoRows();
    void lostConnectionReconnects();
    void rightClickMenuShowsPictures();
    void deleteEmptiesDepthFirst();
    void deleteStopsAtARefusedFolder();
    void rename_data();
    void rename();
    void idleTimeoutClosesAndExpandReconnects();
    void passwordStaysOutOfThePageRecord();
    void browseDialogPicksAFolder();
    void downloadPromptOpensInTheDownloadFolder();

private:
    bool StartServer();
    void MakeFile(const QString &relative, const QByteArray &bytes = "x");
    FtpLogin Login(const QString &path, bool asTester = true) const;
    // Opens the site and waits for its first listing.
    bool OpenAndList(CFtpFileManager &view, const FtpLogin &login);
    QTreeWidgetItem *Child(QTreeWidgetItem *parent, const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<LocalFtpServer> m_server;
    QStringList m_errors;
    QStringList m_boxes;
};

void FtpViewTest::init()
{
    TaliroTestCase::init();
    m_root = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<LocalFtpServer>();
    m_errors.clear();
    m_boxes.clear();
    SetErrorMsgHandler([this](const QString &text, void *) { m_errors.append(text); });
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return IDYES;
    });
}

void FtpViewTest::cleanup()
{
    CMessageBox::SetAnswerHook(nullptr);
    SetErrorMsgHandler(nullptr);
    m_server.reset();
}

bool FtpViewTest::StartServer()
{
    if (m_server->start(m_root->path()))
        return true;
    qWarning("%s", qPrintable(m_server->errorText()));
    return false;
}

void FtpViewTest::MakeFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = m_root->filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

FtpLogin FtpViewTest::Login(const QString &path, bool asTester) const
{
    const QString user = asTester ? LocalFtpServer::userName() + u':' + LocalFtpServer::password() + u'@' : QString();
    return FtpViewRules::LoginFromAddress(QStringLiteral("ftp://") + user + QStringLiteral("127.0.0.1:")
                                          + QString::number(m_server->port()) + path);
}

bool FtpViewTest::OpenAndList(CFtpFileManager &view, const FtpLogin &login)
{
    QSignalSpy listed(&view, &CFtpFileManager::listingFinished);
    view.OpenFtp(login);
    return listed.wait(20000) && listed.first().at(1).toBool();
}

QTreeWidgetItem *FtpViewTest::Child(QTreeWidgetItem *parent, const QString &name) const
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    }
    return nullptr;
}

void FtpViewTest::enabling_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QList<int>>("greyed");

    const QList<int> none;
    QTest::newRow("folder") << int(FtpViewRules::FolderAttribute) << false << QList<int>{Stop};
    QTest::newRow("folder while busy") << int(FtpViewRules::FolderAttribute) << true << none;
    QTest::newRow("file") << 0 << false << QList<int>{Upload, AddToFavorites, NewFolder, Stop};
    QTest::newRow("read-only file") << 1 << true << QList<int>{Upload, AddToFavorites, NewFolder};
    QTest::newRow("root row") << int(FtpViewRules::RootRowState) << false << QList<int>{Delete, Rename, Stop};
    QTest::newRow("placeholder") << int(FtpViewRules::NoEntryState) << true
                                 << QList<int>{Upload, Download, AddToFavorites, NewFolder, Delete, Rename, Refresh,
                                               Stop, Reopen, Disconnect};
}

void FtpViewTest::enabling()
{
    QFETCH(int, state);
    QFETCH(bool, busy);
    QFETCH(QList<int>, greyed);
    const QSet<int> enabled = FtpViewRules::EnabledCommands(state, busy);
    for (const int command : FtpViewRules::MenuCommands()) {
        if (command)
            QCOMPARE(enabled.contains(command), !greyed.contains(command));
    }
}

void FtpViewTest::loginFromAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("site");
    // Where the window says it is: the user stays, the password never does.
    QTest::addColumn<QString>("location");

    QTest::newRow("user, password, port, path") << "ftp://tester:secret@127.0.0.1:2121/pub/x"
                                                << "ftp://127.0.0.1/pub/x" << "tester" << "secret" << 2121
                                                << "ftp://127.0.0.1:2121/pub/x"
                                                << "ftp://tester@127.0.0.1:2121/pub/x";
    QTest::newRow("bare site") << "ftp://server" << "ftp://server" << "" << "" << 21 << "ftp://server"
                               << "ftp://server";
    QTest::newRow("no scheme") << "ftp.example.org/pub" << "ftp://ftp.example.org/pub" << "" << "" << 21
                               << "ftp://ftp.example.org/pub" << "ftp://ftp.example.org/pub";
    QTest::newRow("implicit TLS") << "ftps://u@host:990/a" << "ftps://host/a" << "u" << "" << 990 << "ftps://host/a"
                                  << "ftps://u@host/a";
    QTest::newRow("implicit TLS, no port") << "ftps://host/a" << "ftps://host/a" << "" << "" << 990 << "ftps://host/a"
                                           << "ftps://host/a";
    QTest::newRow("user with an at sign") << "ftp://me%40home.example@host/" << "ftp://host" << "me@home.example"
                                          << "" << 21 << "ftp://host" << "ftp://me%40home.example@host";
}

void FtpViewTest::portTakenFromTheHost_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("none") << "ftp.example.org" << "ftp.example.org" << 0;
    QTest::newRow("address and port") << "127.0.0.1:2121" << "127.0.0.1" << 2121;
    QTest::newRow("scheme, user and path") << "ftp://me@host:21/pub:x" << "ftp://me@host/pub:x" << 21;
    QTest::newRow("bracketed IPv6") << "[::1]:2121" << "[::1]" << 2121;
    QTest::newRow("bare IPv6") << "::1" << "::1" << 0;
    QTest::newRow("port 0") << "host:0" << "host:0" << -1;
    QTest::newRow("over the range") << "host:65536" << "host:65536" << -1;
    QTest::newRow("signed") << "host:+21" << "host:+21" << -1;
    QTest::newRow("empty") << "host:" << "host:" << -1;
}

// A port typed after the host in the login dialog; the host stays as it was
// when there is none or it is no port.
void FtpViewTest::portTakenFromTheHost()
{
    QFETCH(QString, typed);
    QFETCH(QString, host);
    QFETCH(int, port);
    QCOMPARE(FtpViewRules::TakePort(typed), port);
    QCOMPARE(typed, host);
}

void FtpViewTest::loginFromAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, port);
    QFETCH(QString, site);
    QFETCH(QString, location);
    const FtpLogin login = FtpViewRules::LoginFromAddress(address);
    QCOMPARE(login.GetHost(), host);
    QCOMPARE(login.GetUsername(), user);
    QCOMPARE(login.GetPassword(), password);
    QCOMPARE(int(login.GetPort()), port);
    QCOMPARE(login.IsAnonymous(), user.isEmpty());
    QCOMPARE(FtpViewRules::AddressOf(login), site);
    QCOMPARE(FtpViewRules::LocationOf(login), location);
    // Opened again, the location names the same login but for its password.
    const FtpLogin again = FtpViewRules::LoginFromAddress(location);
    QCOMPARE(again.GetUsername(), user);
    QCOMPARE(again.GetPassword(), QString());
    QCOMPARE(FtpViewRules::AddressOf(again), site);
}

void FtpViewTest::serverPaths()
{
    QCOMPARE(FtpViewRules::InitialPath(QStringLiteral("ftp://server/pub/x")), QStringLiteral("/pub/x"));
    QCOMPARE(FtpViewRules::InitialPath(QStringLiteral("ftp://server")), QString());
    QCOMPARE(FtpViewRules::ServerForm(QString()), QStringLiteral("/"));
    QCOMPARE(FtpViewRules::ServerForm(QStringLiteral("pub/x")), QStringLiteral("/pub/x/"));
    QCOMPARE(FtpViewRules::ParentFolder(QStringLiteral("/pub/a.txt")), QStringLiteral("/pub/"));
    QCOMPARE(FtpViewRules::ParentFolder(QStringLiteral("/a.txt")), QStringLiteral("/"));
    QCOMPARE(FtpViewRules::JoinPath(QStringLiteral("/pub/tools/"), QStringLiteral("x")), QStringLiteral("/pub/tools/x"));
}

void FtpViewTest::listsTheAddressFolder()
{
    MakeFile(QStringLiteral("pub/x/b.txt"), "12345");
    MakeFile(QStringLiteral("pub/x/A folder/inner.txt"));
    MakeFile(QStringLiteral("pub/other.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/pub/x"), false)));
    QTreeWidgetItem *root = view.RootItem();
    QVERIFY(root);
    QCOMPARE(CFtpFileManager::ItemPath(root), QStringLiteral("/pub/x/"));
    QCOMPARE(view.CurrentFolder(), QStringLiteral("/pub/x/"));
    // Folders first; a folder waits for its expansion with one placeholder row.
    QCOMPARE(root->childCount(), 2);
    QCOMPARE(root->child(0)->text(0), QStringLiteral("A folder"));
    QCOMPARE(root->child(0)->childCount(), 1);
    QVERIFY(CFtpFileManager::ItemPath(root->child(0)->child(0)).isEmpty());
    QCOMPARE(root->child(1)->text(0), QStringLiteral("b.txt"));
    QCOMPARE(CFtpFileManager::ItemPath(root->child(1)), QStringLiteral("/pub/x/b.txt"));
    QVERIFY(view.LastStatus().startsWith(QStringLiteral("2 ")));
    // Dropped files go into the folder of the row they land on.
    QCOMPARE(view.DropDestination(root->child(1)), QStringLiteral("/pub/x/"));
    QCOMPARE(view.DropDestination(root->child(0)), QStringLiteral("/pub/x/A folder"));
    QCOMPARE(view.DropDestination(root->child(0)->child(0)), QStringLiteral("/pub/x/"));
    QCOMPARE(view.DropDestination(nullptr), QStringLiteral("/pub/x/"));

    QSignalSpy listed(&view, &CFtpFileManager::listingFinished);
    root->child(0)->setExpanded(true);
    QVERIFY(listed.wait(20000));
    QCOMPARE(listed.first().at(0).toString(), QStringLiteral("/pub/x/A folder/"));
    QCOMPARE(root->child(0)->childCount(), 1);
    QCOMPARE(root->child(0)->child(0)->text(0), QStringLiteral("inner.txt"));
    QVERIFY(m_errors.isEmpty());
}

// A listing joins the tree in one insertion, ordered (folders first, names
// without regard to case), and every row of a kind shows the same picture
// rather than one made for it.
void FtpViewTest::largeListingSharesOnePicturePerKind()
{
    const QStringList files = {QStringLiteral("b.txt"), QStringLiteral("C.txt"), QStringLiteral("a.txt"),
                               QStringLiteral("D.txt"), QStringLiteral("e.txt")};
    for (const QString &name : files)
        MakeFile(QStringLiteral("pub/") + name);
    MakeFile(QStringLiteral("pub/Zed/inner.txt"));
    MakeFile(QStringLiteral("pub/alpha/inner.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QSignalSpy inserted(view.Tree()->model(), &QAbstractItemModel::rowsInserted);
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/pub"))));
    QTreeWidgetItem *root = view.RootItem();
    QVERIFY(root);
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i)
        names << root->child(i)->text(0);
    QCOMPARE(names, QStringList({QStringLiteral("alpha"), QStringLiteral("Zed"), QStringLiteral("a.txt"),
                                 QStringLiteral("b.txt"), QStringLiteral("C.txt"), QStringLiteral("D.txt"),
                                 QStringLiteral("e.txt")}));
    // The root row, then all its rows at once.
    QCOMPARE(inserted.size(), 2);
    const qint64 folderPicture = root->child(0)->icon(0).cacheKey();
    const qint64 filePicture = root->child(2)->icon(0).cacheKey();
    QVERIFY(folderPicture != filePicture);
    QCOMPARE(root->child(1)->icon(0).cacheKey(), folderPicture);
    for (int i = 3; i < root->childCount(); ++i)
        QCOMPARE(root->child(i)->icon(0).cacheKey(), filePicture);
}

// As the local file list shows them: a file of 1 to 1023 bytes is 1 KB, an
// empty one shows no size, and the folder's total adds the rows' kilobytes.
void FtpViewTest::sizesInWholeKilobytes()
{
    MakeFile(QStringLiteral("seven.txt"), "1234567");
    MakeFile(QStringLiteral("empty.txt"), QByteArray());
    MakeFile(QStringLiteral("two.bin"), QByteArray(2048, 'x'));
    MakeFile(QStringLiteral("big.bin"), QByteArray(3000000, 'x'));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/"))));
    const QList<QPair<QString, QString>> sizes{{QStringLiteral("seven.txt"), QStringLiteral("1 KB")},
                                               {QStringLiteral("empty.txt"), QString()},
                                               {QStringLiteral("two.bin"), QStringLiteral("2 KB")},
                                               {QStringLiteral("big.bin"), QStringLiteral("2,929 KB")}};
    for (const auto &[name, size] : sizes) {
        QTreeWidgetItem *row = Child(view.RootItem(), name);
        QVERIFY2(row, qPrintable(name));
        QCOMPARE(row->text(CFtpFileManager::SizeColumn), size);
    }
    QCOMPARE(view.LastStatus(), QStringLiteral("4 ") + GetLangString(Text::FtpFiles) + QStringLiteral(" 2,932 KB"));
}

// The test server listens on a port of its own: the title, the site's row
// and the favourites made from the view all keep it.
void FtpViewTest::addressesKeepTheServersPort()
{
    MakeFile(QStringLiteral("pub/a.txt"));
    QVERIFY(StartServer());
    const QString site = QStringLiteral("ftp://127.0.0.1:") + QString::number(m_server->port());
    const FtpLogin login = Login(QStringLiteral("/pub"), false);
    QCOMPARE(FtpViewRules::CaptionOf(login), site + QStringLiteral("/pub [?]"));
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, login));
    QTreeWidgetItem *root = view.RootItem();
    QCOMPARE(root->text(0), site + QStringLiteral("/pub"));

    MessageRecorder favourites;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetFavoritesPanel, favourites.handle());
    root->setSelected(true);
    Child(root, QStringLiteral("a.txt"))->setSelected(true);
    view.OnAddToFavorites();
    QTRY_COMPARE(favourites.count(Message::Panels::AddFavorite), 2);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetFavoritesPanel, favourites.handle());
    QStringList hrefs;
    for (const MessageRecorder::Received &added : std::as_const(favourites.received))
        hrefs << WinMsgCom::TakenRecord<WinMsgCom::TalUrl>(added.lParam)->GetHref();
    hrefs.sort();
    QCOMPARE(hrefs, (QStringList{site + QStringLiteral("/pub"), site + QStringLiteral("/pub/a.txt")}));
}

// A favourite made from a listed file takes the file's record: its name as
// the label, and the time the listing gave as its dates.
void FtpViewTest::favouriteTakesTheListedEntry()
{
    MakeFile(QStringLiteral("pub/old.txt"));
    QFile old(m_root->filePath(QStringLiteral("pub/old.txt")));
    QVERIFY(old.open(QIODevice::ReadWrite));
    const QDateTime written(QDate(2020, 1, 2), QTime(12, 0), QTimeZone::utc());
    QVERIFY(old.setFileTime(written, QFileDevice::FileModificationTime));
    old.close();
    QVERIFY(StartServer());
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/pub"), false)));

    MessageRecorder favourites;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetFavoritesPanel, favourites.handle());
    Child(view.RootItem(), QStringLiteral("old.txt"))->setSelected(true);
    view.OnAddToFavorites();
    QTRY_COMPARE(favourites.count(Message::Panels::AddFavorite), 1);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetFavoritesPanel, favourites.handle());
    const WinMsgCom::TakenRecord<WinMsgCom::TalUrl> added(favourites.received.first().lParam);
    QCOMPARE(added->GetLabel(), QStringLiteral("old.txt"));
    QVERIFY(added->GetHref().endsWith(QStringLiteral("/pub/old.txt")));
    QCOMPARE(QDateTime::fromSecsSinceEpoch(added->GetDateCreated()).date().year(), 2020);
    QCOMPARE(added->GetLastActive(), added->GetDateCreated());
}

void FtpViewTest::refusedFolderIsToldWithoutReconnecting()
{
    MakeFile(QStringLiteral("pub/a.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QSignalSpy connects(&view, &CFtpFileManager::connectFinished);
    QSignalSpy listed(&view, &CFtpFileManager::listingFinished);
    view.OpenFtp(Login(QStringLiteral("/missing")));
    QVERIFY(listed.wait(20000));
    QCOMPARE(listed.first().at(1).toBool(), false);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors.first().startsWith(QStringLiteral("/missing/\n\n")));
    // The server's refusal keeps the connection: no second connect follows.
    QCOMPARE(connects.size(), 1);
    QVERIFY(view.HasConnection());
    QVERIFY(!view.IsBusy());
}

void FtpViewTest::listingCutAtItsLimitIsToldAndShowsNoRows()
{
    m_server->setListing(LocalFtpServer::EndlessLines);
    QVERIFY(StartServer());
    CFtpFileManager view;
    QSignalSpy listed(&view, &CFtpFileManager::listingFinished);
    view.OpenFtp(Login(QStringLiteral("/")));
    QVERIFY(listed.wait(60000));
    QCOMPARE(listed.first().at(1).toBool(), false);
    // The limit in words, in the window's status and in the error it posts.
    const QString limit = QStringLiteral("larger than its limit of 32 MB");
    QVERIFY2(view.LastStatus().contains(limit), qPrintable(view.LastStatus()));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().startsWith(QStringLiteral("/\n\n")), qPrintable(m_errors.first()));
    QVERIFY2(m_errors.first().contains(limit), qPrintable(m_errors.first()));
    // Nothing of the half-read listing passes for the folder's entries.
    QVERIFY(!view.RootItem() || view.RootItem()->childCount() == 0);
    QVERIFY(view.HasConnection());
    QVERIFY(!view.IsBusy());
}

void FtpViewTest::lostConnectionReconnects()
{
    MakeFile(QStringLiteral("d/a.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/"))));
    QTreeWidgetItem *folder = Child(view.RootItem(), QStringLiteral("d"));
    QVERIFY(folder);
    m_server->stop();
    // The dead connection is a connection error: the view connects again,
    // which fails now, and tells so.
    QSignalSpy connects(&view, &CFtpFileManager::connectFinished);
    folder->setExpanded(true);
    QVERIFY(connects.wait(20000));
    QCOMPARE(connects.first().at(0).toBool(), false);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors.first().contains(QStringLiteral("127.0.0.1")));
    QVERIFY(!view.IsBusy());
}

// A right click on a row of a site opens the item menu: the two transfers,
// favourites, new folder, delete, refresh and stop show their pictures, the
// others none.
void FtpViewTest::rightClickMenuShowsPictures()
{
    MakeFile(QStringLiteral("d/f.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/"))));
    QTreeWidgetItem *folder = Child(view.RootItem(), QStringLiteral("d"));
    QVERIFY(folder);
    QMap<int, bool> pictures;
    WhenPopup(&view, [&pictures](QWidget *popup) {
        for (const QAction *item : popup->actions()) {
            if (!item->isSeparator())
                pictures.insert(CTalMenu::Command(item), CTalMenu::HasIcon(item));
        }
        popup->close();
    });
    QWidget *rows = view.Tree()->viewport();
    const QPoint at = view.Tree()->visualItemRect(folder).center();
    QTest::mousePress(rows, Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
    QApplication::sendEvent(rows, &menuEvent);
    QTest::mouseRelease(rows, Qt::RightButton, {}, at);
    const QMap<int, bool> expected = {
        {Upload, true},  {Download, true}, {AddToFavorites, true}, {NewFolder, true},
        {Delete, true},  {Rename, false},  {Refresh, true},        {Stop, true},
        {LoginManager, false}, {Reopen, false}, {Disconnect, false},
    };
    QCOMPARE(pictures, expected);
}

void FtpViewTest::deleteEmptiesDepthFirst()
{
    MakeFile(QStringLiteral("d/f.txt"));
    MakeFile(QStringLiteral("d/s/g.txt"));
    MakeFile(QStringLiteral("keep.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/"))));
    QTreeWidgetItem *folder = Child(view.RootItem(), QStringLiteral("d"));
    QVERIFY(folder);
    folder->setSelected(true);
    view.RunCommand(Delete);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.first().endsWith(QStringLiteral("\n\n/d\n")));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("d"))));
    QVERIFY(QFileInfo::exists(m_root->filePath(QStringLiteral("keep.txt"))));
    QVERIFY(!Child(view.RootItem(), QStringLiteral("d")));
    QVERIFY(Child(view.RootItem(), QStringLiteral("keep.txt")));

    // The server writes its log as it goes: read until the last removal shows.
    const auto removals = [this] {
        QStringList found;
        static const QRegularExpression removal(QStringLiteral("\\b(DELE|RMD) (\\S+)"));
        for (const QString &line : m_server->log().split(u'\n')) {
            const QRegularExpressionMatch match = removal.match(line);
            if (match.hasMatch())
                found.append(match.captured(1) + u' ' + match.captured(2).section(m_root->path(), -1));
        }
        return found;
    };
    QTRY_COMPARE(removals(), (QStringList{QStringLiteral("DELE /d/f.txt"), QStringLiteral("DELE /d/s/g.txt"),
                                          QStringLiteral("RMD /d/s"), QStringLiteral("RMD /d")}));
}

void FtpViewTest::deleteStopsAtARefusedFolder()
{
    // A link out of the served folder: the server refuses to enter it, so
    // nothing behind it is touched, the folder stays and so does its row.
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.close();
    MakeFile(QStringLiteral("d/sub/a.txt"));
    QVERIFY(QFile::link(outside.path(), m_root->filePath(QStringLiteral("d/sub/out"))));
    MakeFile(QStringLiteral("d/z.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/"))));
    QTreeWidgetItem *folder = Child(view.RootItem(), QStringLiteral("d"));
    QVERIFY(folder);
    folder->setSelected(true);
    view.RunCommand(Delete);
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(QFileInfo::exists(secret.fileName()));
    QVERIFY(QFileInfo::exists(m_root->filePath(QStringLiteral("d/sub"))));
    QVERIFY(Child(view.RootItem(), QStringLiteral("d")));
    QVERIFY(view.Tree()->isEnabled());
}

void FtpViewTest::rename_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("renamed");

    QTest::newRow("free name") << "c.txt" << true;
    QTest::newRow("name of a file") << "b.txt" << false;
    QTest::newRow("name of a folder") << "d" << false;
}

void FtpViewTest::rename()
{
    QFETCH(QString, newName);
    QFETCH(bool, renamed);
    MakeFile(QStringLiteral("a.txt"), "old");
    MakeFile(QStringLiteral("b.txt"), "other");
    QDir(m_root->path()).mkdir(QStringLiteral("d"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/"))));
    QTreeWidgetItem *file = Child(view.RootItem(), QStringLiteral("a.txt"));
    QVERIFY(file);
    file->setSelected(true);
    WhenModal<CNameInputDlg>(this, [newName](CNameInputDlg *dialog) {
        dialog->findChild<QLineEdit *>()->setText(newName);
        dialog->accept();
    });
    view.RunCommand(Rename);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(QFileInfo::exists(m_root->filePath(QStringLiteral("a.txt"))), !renamed);
    QCOMPARE(file->text(0), renamed ? newName : QStringLiteral("a.txt"));
    QCOMPARE(m_boxes.size(), renamed ? 0 : 1);
    if (renamed)
        return;
    QVERIFY(m_boxes.first().endsWith(QStringLiteral("\n\n/") + newName));
    QFile other(m_root->filePath(QStringLiteral("b.txt")));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("other"));
}

void FtpViewTest::idleTimeoutClosesAndExpandReconnects()
{
    MakeFile(QStringLiteral("d/f.txt"));
    QVERIFY(StartServer());
    for (const bool autoReconnect : {true, false}) {
        CFtpFileManager view;
        FtpLogin login = Login(QStringLiteral("/"));
        login.SetAutoReconnect(autoReconnect);
        QVERIFY(OpenAndList(view, login));
        view.SetConnectTimeout(3000);
        for (int tick = 0; tick < 3; ++tick)
            QCOMPARE(view.OnKeepAlive(), 1);
        QCOMPARE(view.HasConnection(), autoReconnect);
        if (autoReconnect)
            continue;
        // The rows stay; expanding a folder connects again and lists it into its row.
        QTreeWidgetItem *folder = Child(view.RootItem(), QStringLiteral("d"));
        QVERIFY(folder);
        QCOMPARE(view.OnKeepAlive(), 0);
        QSignalSpy connects(&view, &CFtpFileManager::connectFinished);
        QSignalSpy listed(&view, &CFtpFileManager::listingFinished);
        folder->setExpanded(true);
        QVERIFY(listed.wait(20000));
        QCOMPARE(connects.size(), 1);
        QCOMPARE(listed.first().at(0).toString(), QStringLiteral("/d/"));
        QCOMPARE(view.RootItem(), folder->parent());
        QVERIFY(Child(folder, QStringLiteral("f.txt")));
        QVERIFY(view.HasConnection());
    }
}

void FtpViewTest::passwordStaysOutOfThePageRecord()
{
    MakeFile(QStringLiteral("a.txt"));
    QVERIFY(StartServer());
    CFtpFileManager view;
    view.Create(nullptr);
    const FtpLogin login = Login(QStringLiteral("/"));
    QCOMPARE(login.GetPassword(), LocalFtpServer::password());
    QVERIFY(OpenAndList(view, login));
    WinMsgCom::TalUrl page;
    QCOMPARE(view.messageProc(Message::QueryPage, 0, reinterpret_cast<Platform::LParam>(&page)), 1);
    // The address names the user, so the window opens again as that user.
    QCOMPARE(page.GetHref(), QStringLiteral("ftp://tester@127.0.0.1:%1").arg(m_server->port()));
    QCOMPARE(page.GetUsername(), LocalFtpServer::userName());
    QVERIFY(page.GetPassword().isEmpty());
    QVERIFY(!view.GetLocation().contains(LocalFtpServer::password()));
}

void FtpViewTest::browseDialogPicksAFolder()
{
    MakeFile(QStringLiteral("pub/a.txt"));
    QVERIFY(StartServer());
    // Earlier views looked for stored logins before the address database existed.
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Address));
    CFtpLoginDlgManager::Unload();
    const auto unload = qScopeGuard([] { CFtpLoginDlgManager::Unload(); });
    CFtpLoginDlgManager::Remember(Login(QString()));
    CFtpFolderBrowseDlg dialog;
    WhenModal<CFtpFolderBrowseDlg>(this, [this](CFtpFolderBrowseDlg *shown) {
        // A failed check leaves the action early: the dialog closes all the same.
        const auto close = qScopeGuard([shown] {
            if (shown->isVisible())
                shown->reject();
        });
        auto *servers = static_cast<QComboBox *>(shown->GetDlgItem(CFtpFolderBrowseDlg::IDC_SERVERS));
        auto *path = static_cast<QLineEdit *>(shown->GetDlgItem(CFtpFolderBrowseDlg::IDC_PATH));
        QCOMPARE(servers->count(), 1);
        // OK before a server is open, then with no folder chosen: told, and the dialog stays.
        shown->accept();
        QCOMPARE(m_boxes.value(0), GetLangString(Text::FtpNotConnected));
        QSignalSpy listed(shown->View(), &CFtpFileManager::listingFinished);
        shown->OnOpenServer();
        QVERIFY(listed.wait(20000));
        shown->accept();
        QCOMPARE(m_boxes.value(1), GetLangString(Text::FtpNoFolderChosen));
        QVERIFY(shown->isVisible());
        // Folders only: the file is not listed.
        QTreeWidgetItem *root = shown->View()->RootItem();
        QCOMPARE(root->childCount(), 1);
        shown->View()->Tree()->setCurrentItem(root->child(0));
        QCOMPARE(path->text(), QStringLiteral("ftp://127.0.0.1/pub"));
        shown->accept();
    });
    QCOMPARE(dialog.Show(QStringLiteral("Where to?")), IDOK);
    QCOMPARE(dialog.GetInfo().path, QStringLiteral("/pub"));
    QCOMPARE(dialog.GetInfo().login.GetUsername(), LocalFtpServer::userName());
}

// A fresh home has no download folder: the folder prompt of a download must
// open in it (made on first use), not in the folder the program started from.
void FtpViewTest::downloadPromptOpensInTheDownloadFolder()
{
    MakeFile(QStringLiteral("a.txt"), "data");
    QVERIFY(StartServer());
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Downloads"));
    const QString kept = GetDownloadsOptions().GetDefaultPath();
    GetDownloadsOptions().SetDefaultPath(folder + u'/');
    const auto restore = qScopeGuard([kept] {
        GetDownloadsOptions().SetDefaultPath(kept);
        CTalFile::SetFolderBrowser({});
    });
    QStringList offered;
    CTalFile::SetFolderBrowser([&](const QString &, QString &path, QObject *, int) {
        offered.append(path);
        return int(CTalFile::BrowseCancelled);
    });
    CFtpFileManager view;
    QVERIFY(OpenAndList(view, Login(QStringLiteral("/"))));
    QTreeWidgetItem *file = Child(view.RootItem(), QStringLiteral("a.txt"));
    QVERIFY(file);
    file->setSelected(true);
    view.RunCommand(Download);
    QCOMPARE(offered.size(), 1);
    QCOMPARE(QDir::cleanPath(offered.first()), folder);
    QVERIFY(QFileInfo(folder).isDir());
}

TALIRO_TEST_MAIN(FtpViewTest)
#include "tst_ftpview.moc"
