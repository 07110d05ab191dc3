/*
 * Runs real FTP transfers in the file transfer panel against a server on this machine and checks
 * the rows, the questions asked and the bytes at both ends. A transfer starts from an address, an
 * operation object, a command line element or a dropped file, and in each case appears as rows of
 * m_panel, found by serial. The server runs through all tests, while the panel, the local folder
 * and the login store are new for each one. Tests wait for the end of a row before they look at
 * files, because transfers go on while the event loop runs.
 */
#include "controls/CMessageBox.h"
#include "core/messages/CommandIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/records/TalLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpDownload.h"
#include "transfer/CFtpFileManager.h"
#include "transfer/CFtpLoginDlg.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "transfer/CFtpOperation.h"
#include "transfer/CFtpUpload.h"
#include "transfer/FtpCommandLine.h"
#include "transfer/FtpViewRules.h"
#include "transfer/TransferCells.h"
#include "transfer/TransferMaker.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using WinMsgCom::TalProperties::FtpLogin;
namespace Menu = Command::TransferMenu;

// FTP transfers as a person meets them: made from an address or the "-ftp"
// element of the command line, run, stopped and restarted in the file
// transfer panel, against a local FTP server.
class FtpPanelTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addressDownloadUsesStoredPassword();
    void stopFromPanelDeletesPartialFile();
    void restartedUploadAsksBeforeReplacing();
    void treeGivesRowPerFile_data();
    void treeGivesRowPerFile();
    void commandLine_data();
    void commandLine();
    void commandLineAsksForPasswordNotStored_data();
    void commandLineAsksForPasswordNotStored();
    void uploadedFileJoinsTheListedFolder();

private:
    // The path is seen from the server and starts with a slash: "/pub/a.txt" lands below the
    // folder of m_serverRoot. Missing folders are made.
    void plantRemote(const QString &path, const QByteArray &bytes);
    QString element(const QString &attributes) const;
    void rememberTester();
    FtpLogin testerLogin() const;
    void dropOn(CFtpFileManager &view, const QString &localFile);
    // The serial of the only row, once it has one.
    quint32 onlyRow() const;
    // True once the row has ended in any way, cancelled included, so callers check the stage as
    // well. False after 60 seconds, or when there is no such row.
    bool waitForEnd(quint32 serial) const;

    // Made in initTestCase before the databases are set up, and kept until the test object goes.
    std::unique_ptr<TestHome> m_home;
    LocalFtpServer m_server;
    // One folder for the whole run, as the server is started on its path only once. cleanup
    // empties it between tests.
    QTemporaryDir m_serverRoot;
    // A pointer, so that init can replace it: the old QTemporaryDir deletes its files as it goes,
    // and each test starts with an empty folder.
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<CFileTransferPanel> m_panel;
    // The paths the overwrite question was asked for, in order. Only the handler set in init fills
    // it; a test that sets its own handler leaves it empty.
    QStringList m_asked;
};

void FtpPanelTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
    QVERIFY2(m_server.start(m_serverRoot.path()), qPrintable(m_server.errorText()));
}

void FtpPanelTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Address));
    // Logins remembered by one test must not reach the next. The test for a password that is not
    // stored depends on this.
    CFtpLoginDlgManager::Unload();
    m_local = std::make_unique<QTemporaryDir>();
    m_panel = std::make_unique<CFileTransferPanel>();
    m_asked.clear();
    // Answers yes in place of a person and notes the path, so that tests can check both that a
    // question came and which file it was about.
    m_panel->Questions().overwrite = [this](const QString &, const QString &path) {
        m_asked << path;
        return int(CFtpOperation::Yes);
    };
    // Takes error messages silently, since nobody is there to close a message during the run.
    // cleanup takes the handler out again.
    SetErrorMsgHandler([](const QString &, void *) {});
}

void FtpPanelTest::cleanup()
{
    // The panel goes first, so that no transfer of it is left when the server's files are deleted.
    m_panel.reset();
    SetErrorMsgHandler(nullptr);
    QDir(m_serverRoot.path()).removeRecursively();
    // removeRecursively deletes the folder itself too, while the running server still serves this
    // path, so the folder is made again.
    QDir().mkpath(m_serverRoot.path());
}

void FtpPanelTest::plantRemote(const QString &path, const QByteArray &bytes)
{
    const QString full = m_serverRoot.path() + path;
    QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
    QVERIFY(WriteFileBytes(full, bytes));
}

QString FtpPanelTest::element(const QString &attributes) const
{
    // arg is applied to the first part alone, before the attributes are joined on. A percent sign
    // in a local path is therefore left as it is.
    return u"<ftp host=\"127.0.0.1\" port=\"%1\" "_s.arg(m_server.port()) + attributes + u"/>"_s;
}

FtpLogin FtpPanelTest::testerLogin() const
{
    FtpLogin login;
    login.SetFtpHost(u"127.0.0.1"_s);
    login.SetPort(m_server.port());
    login.SetAnonymous(false);
    login.SetUsername(LocalFtpServer::userName());
    login.SetPassword(LocalFtpServer::password());
    return login;
}

void FtpPanelTest::rememberTester()
{
    // Command lines and addresses in these tests name the user but not the password. With this
    // login stored, the transfer finds the password by host and user name and no dialog has to
    // open.
    CFtpLoginDlgManager::Remember(testerLogin());
}

// The file dragged from the desktop and let go over the view's rows.
void FtpPanelTest::dropOn(CFtpFileManager &view, const QString &localFile)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(localFile)});
    QWidget *rows = view.Tree()->viewport();
    // A point five pixels in from the lower left corner, so it lies inside the viewport whatever
    // its size.
    const QPoint inside = rows->rect().bottomLeft() + QPoint(5, -5);
    // Qt sends a drop only to a widget that accepted the drag on entering, so the same order is
    // kept here and the acceptance is checked before the drop.
    QDragEnterEvent enter(inside, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(inside), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &drop);
}

quint32 FtpPanelTest::onlyRow() const
{
    const QList<quint32> serials = m_panel->Serials();
    // Serial 0 stands for no single row, whether there are none or several. Callers test it for
    // zero, which also proves that one transfer did not make two rows.
    return serials.size() == 1 ? serials.first() : 0;
}

bool FtpPanelTest::waitForEnd(quint32 serial) const
{
    // The row is looked up again on each try and may be null, so no pointer is held while events
    // run.
    return QTest::qWaitFor([&] {
        const CProgressObj *row = m_panel->Row(serial);
        return row && row->IsEnded();
    }, 60000);
}

void FtpPanelTest::addressDownloadUsesStoredPassword()
{
    plantRemote(u"/pub/file one.txt"_s, "from the server");
    rememberTester();
    TransferMaker::Request request;
    request.ftp = true;
    // arg replaces the lowest numbered marker, which is %1, so the "%20" of the file name stays in
    // place. A second arg call on this string would replace it.
    request.url = u"ftp://tester@127.0.0.1:%1/pub/file%20one.txt"_s.arg(m_server.port());
    request.folder = m_local->path();
    request.name = u"saved.txt"_s;
    QVERIFY(m_panel->AddTransfer(TransferMaker::Make(request)));

    const quint32 serial = onlyRow();
    QVERIFY(serial);
    QVERIFY(waitForEnd(serial));
    const CProgressObj *row = m_panel->Row(serial);
    QCOMPARE(row->stage, CProgressObj::Done);
    QCOMPARE(row->name, u"saved.txt"_s);
    QCOMPARE(row->local, m_local->filePath(u"saved.txt"_s));
    // The row names the file and its user, never the password.
    QCOMPARE(QUrl(row->remote).path(), u"/pub/file one.txt"_s);
    QCOMPARE(QUrl(row->remote).userName(), LocalFtpServer::userName());
    QVERIFY(!row->remote.contains(LocalFtpServer::password()));
    QCOMPARE(ReadFileBytes(m_local->filePath(u"saved.txt"_s)), "from the server");
}

void FtpPanelTest::stopFromPanelDeletesPartialFile()
{
    // A second server with its own port serves the same folder. The file is 64 times the figure
    // given to the server, so that the transfer is still running when it is cancelled.
    LocalFtpServer slow;
    QVERIFY2(slow.start(m_serverRoot.path(), LocalFtpServer::NoTls, 128 * 1024), qPrintable(slow.errorText()));
    plantRemote(u"/large.bin"_s, QByteArray(8 * 1024 * 1024, 'x'));
    TransferMaker::Request request;
    request.ftp = true;
    request.url = u"ftp://127.0.0.1:%1/large.bin"_s.arg(slow.port());
    request.folder = m_local->path();
    request.name = u"large.bin"_s;
    QVERIFY(m_panel->AddTransfer(TransferMaker::Make(request)));
    const quint32 serial = onlyRow();
    QVERIFY(serial);
    // Waits for the first bytes. Cancelled any earlier, there might be no partial file whose
    // removal could be checked.
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->Row(serial)->doneBytes > 0, 30000);

    QVERIFY(m_panel->IsCommandEnabled(Menu::CancelTransfer, serial));
    QVERIFY(m_panel->RunCommand(Menu::CancelTransfer, serial));
    // Checked straight after the command and without waiting: stage, registry and folder must be
    // settled when RunCommand returns.
    QCOMPARE(m_panel->Row(serial)->stage, CProgressObj::Cancelled);
    QCOMPARE(m_panel->Registry().Count(), 0);
    // Hidden files are listed too, so a leftover under a temporary name would also be found.
    QCOMPARE(QDir(m_local->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void FtpPanelTest::restartedUploadAsksBeforeReplacing()
{
    rememberTester();
    QVERIFY(QDir().mkpath(m_serverRoot.filePath(u"in"_s)));
    const QString local = m_local->filePath(u"report.txt"_s);
    QVERIFY(WriteFileBytes(local, "first"));
    QVERIFY(StartFtpUploadFromCommandLine(
        element(u"op=\"UL\" username=\"tester\" local=\"%1\" remote=\"/in\" "_s.arg(local))));
    const quint32 first = onlyRow();
    QVERIFY(waitForEnd(first));
    QCOMPARE(m_panel->Row(first)->stage, CProgressObj::Done);
    QCOMPARE(ReadFileBytes(m_serverRoot.path() + u"/in/report.txt"_s), "first");
    // The remote folder was empty, so the first upload has nothing to ask about. The one question
    // expected later must then come from the restart.
    QVERIFY(m_asked.isEmpty());

    // New content under the same name, so that the bytes on the server show whether the second
    // upload really replaced the file.
    QVERIFY(WriteFileBytes(local, "second"));
    QVERIFY(m_panel->IsCommandEnabled(Menu::RestartUpload, first));
    // A row can be restarted only in its own direction.
    QVERIFY(!m_panel->IsCommandEnabled(Menu::RestartDownload, first));
    QVERIFY(m_panel->RunCommand(Menu::RestartUpload, first));
    // The upload begins again in its own row.
    QCOMPARE(onlyRow(), first);
    // The row had ended before, so this proves that the restart cleared the old end. Otherwise
    // waitForEnd would return at once on the first run's result.
    QVERIFY(!m_panel->Row(first)->IsEnded());
    QVERIFY(waitForEnd(first));
    QCOMPARE(m_panel->Row(first)->stage, CProgressObj::Done);
    QCOMPARE(m_asked, QStringList{u"/in/report.txt"_s});
    QCOMPARE(ReadFileBytes(m_serverRoot.path() + u"/in/report.txt"_s), "second");
}

void FtpPanelTest::treeGivesRowPerFile_data()
{
    QTest::addColumn<bool>("upload");
    // "a.txt" exists at the other side already and the user keeps it.
    QTest::addColumn<bool>("keepOne");
    QTest::newRow("download") << false << false;
    QTest::newRow("upload") << true << false;
    QTest::newRow("download, one existing file kept") << false << true;
    QTest::newRow("upload, one existing file kept") << true << true;
}

void FtpPanelTest::treeGivesRowPerFile()
{
    QFETCH(bool, upload);
    QFETCH(bool, keepOne);
    // Three folder levels and one empty file. The base names differ from each other, which lets
    // the rows be found by name further down.
    const QMap<QString, QByteArray> files{{u"tree/a.txt"_s, "alpha"},
                                          {u"tree/sub/b.bin"_s, QByteArray(3000, 'b')},
                                          {u"tree/sub/deep/c.txt"_s, QByteArray()}};
    // Empty for a download, so that remoteRoot + '/' + key gives "/tree/a.txt", while an upload
    // gives "/up/tree/a.txt".
    const QString remoteRoot = upload ? u"/up"_s : QString();
    QVERIFY(QDir().mkpath(m_serverRoot.path() + u"/up"_s));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = upload ? m_local->filePath(file.key()) : m_serverRoot.path() + u'/' + file.key();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(WriteFileBytes(path, file.value()));
    }
    // The place where a.txt arrives, which is the side opposite to the one the files were just
    // written to.
    const QString kept = upload ? m_serverRoot.path() + u"/up/tree/a.txt"_s : m_local->filePath(u"tree/a.txt"_s);
    if (keepOne) {
        QVERIFY(QDir().mkpath(QFileInfo(kept).absolutePath()));
        QVERIFY(WriteFileBytes(kept, "older"));
        // Takes the place of the handler from init, so the existing file is kept and m_asked stays
        // empty.
        m_panel->Questions().overwrite = [](const QString &, const QString &) { return int(CFtpOperation::No); };
    }
    rememberTester();
    std::unique_ptr<CFtpOperation> operation;
    if (upload) {
        operation = std::make_unique<CFtpUpload>();
        operation->Init(testerLogin(), remoteRoot, {CFtpUpload::ItemForPath(m_local->filePath(u"tree"_s))}, true);
    } else {
        operation = std::make_unique<CFtpDownload>();
        operation->Init(testerLogin(), m_local->path(), {FtpItem{u"/"_s, u"tree"_s, true}}, true);
    }
    // release hands the operation over to the panel, and the test must not touch it afterwards.
    QVERIFY(m_panel->AddTransfer(operation.release()));
    // The tree becomes several rows, so the test waits for the registry to run empty and not for
    // the end of one row.
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Registry().Count(), 0, 60000);

    // Each file has a row of its own with its own end, size and places.
    QMap<QString, quint32> rows;
    for (const quint32 serial : m_panel->Serials())
        rows.insert(m_panel->Row(serial)->name, serial);
    // QMap keeps its keys sorted, so the check does not depend on the order in which the rows
    // came.
    QCOMPARE(rows.keys(), (QStringList{u"a.txt"_s, u"b.bin"_s, u"c.txt"_s}));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const CProgressObj *row = m_panel->Row(rows.value(QFileInfo(file.key()).fileName()));
        const bool isKept = keepOne && file.key() == u"tree/a.txt"_s;
        // A file the user chose to keep ends as cancelled, and the other files of the same tree
        // still end as done.
        QCOMPARE(row->stage, isKept ? CProgressObj::Cancelled : CProgressObj::Done);
        QCOMPARE(row->local, m_local->filePath(file.key()));
        QCOMPARE(QUrl(row->remote).path(), remoteRoot + u'/' + file.key());
        QCOMPARE(row->host, u"127.0.0.1"_s);
        if (isKept)
            continue;
        QCOMPARE(row->doneBytes, qint64(file.value().size()));
        // The size cell is empty only for the file of zero bytes, c.txt.
        QCOMPARE(TransferCells::Text(*row, TransferCells::Size).isEmpty(), file.value().isEmpty());
        QVERIFY(TransferCells::InformationText(*row).contains(row->local));
        // Open is offered for downloaded files and not for uploaded ones.
        QCOMPARE(m_panel->IsCommandEnabled(Menu::Open, row->serial), !upload);
    }
    QCOMPARE(ReadFileBytes(kept), keepOne ? QByteArray("older") : QByteArray("alpha"));
    if (upload || keepOne)
        return;

    // Restarting one file's row fetches that file alone.
    const QString again = m_local->filePath(u"tree/sub/b.bin"_s);
    // The file is deleted first, so that its return can only come from the restart. The row count
    // of 3 below shows that the restart made no new row.
    QVERIFY(QFile::remove(again));
    QVERIFY(m_panel->RunCommand(Menu::RestartDownload, rows.value(u"b.bin"_s)));
    QVERIFY(!m_panel->Row(rows.value(u"b.bin"_s))->IsEnded());
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Registry().Count(), 0, 60000);
    QCOMPARE(m_panel->Serials().size(), 3);
    QCOMPARE(m_panel->Row(rows.value(u"b.bin"_s))->stage, CProgressObj::Done);
    QCOMPARE(ReadFileBytes(again), files.value(u"tree/sub/b.bin"_s));
}

void FtpPanelTest::commandLine_data()
{
    // %L stands for the local folder and %R for the server's folder. They are filled in by the
    // test itself, because Qt Test builds this table before init has made the folder for a row.
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("leadingBlank");
    QTest::addColumn<bool>("started");
    // A file at the place the transfer writes to, before it starts.
    QTest::addColumn<QString>("existing");
    // Where the bytes of "/pub/deep/name.txt" (download) or of the local
    // "up.txt" (upload) are expected; empty when nothing is written.
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("asked");

    QTest::newRow("download, the name after the last slash")
        << false << u"username=\"tester\" local=\"%L\" remote=\"/pub/deep/name.txt\""_s << false << true << QString()
        << u"%L/name.txt"_s << false;
    QTest::newRow("download, anonymous") << false << u"local=\"%L\" remote=\"/pub/deep/name.txt\""_s << false << true
                                         << QString() << u"%L/name.txt"_s << false;
    QTest::newRow("download, existing file asked about")
        << false << u"username=\"tester\" local=\"%L\" remote=\"/pub/deep/name.txt\""_s << false << true
        << u"%L/name.txt"_s << u"%L/name.txt"_s << true;
    // The same existing file as in the row above, but with the attribute set the file is replaced
    // and no question comes.
    QTest::newRow("download, isoverride replaces without asking")
        << false << u"username=\"tester\" local=\"%L\" remote=\"/pub/deep/name.txt\" isoverride=\"true\""_s << false
        << true << u"%L/name.txt"_s << u"%L/name.txt"_s << false;
    // For a download the remote path must end in a file name. For an upload it is the folder, and
    // the name is taken from the local file.
    QTest::newRow("download, a remote folder names no file")
        << false << u"username=\"tester\" local=\"%L\" remote=\"/pub/deep/\""_s << false << false << QString()
        << QString() << false;
    // The element has to begin at the first character of the text, so one blank before "<ftp" is
    // enough to have it refused.
    QTest::newRow("a leading blank starts nothing")
        << false << u"username=\"tester\" local=\"%L\" remote=\"/pub/deep/name.txt\""_s << true << false << QString()
        << QString() << false;
    QTest::newRow("upload into the remote folder")
        << true << u"op=\"UL\" username=\"tester\" local=\"%L/up.txt\" remote=\"/pub\""_s << false << true << QString()
        << u"%R/pub/up.txt"_s << false;
    QTest::newRow("upload, existing remote file asked about")
        << true << u"op=\"UL\" username=\"tester\" local=\"%L/up.txt\" remote=\"/pub\""_s << false << true
        << u"%R/pub/up.txt"_s << u"%R/pub/up.txt"_s << true;
    QTest::newRow("upload of a missing local file starts nothing")
        << true << u"op=\"UL\" username=\"tester\" local=\"%L/none.txt\" remote=\"/pub\""_s << false << false
        << QString() << QString() << false;
}

void FtpPanelTest::commandLine()
{
    QFETCH(bool, upload);
    QFETCH(QString, attributes);
    QFETCH(bool, leadingBlank);
    QFETCH(bool, started);
    QFETCH(QString, existing);
    QFETCH(QString, written);
    QFETCH(bool, asked);

    // Takes its text by value because replace changes the string in place.
    const auto place = [&](QString text) {
        return text.replace(u"%L"_s, m_local->path()).replace(u"%R"_s, m_serverRoot.path());
    };
    rememberTester();
    // Both sources are written in every row. Planting the remote file also creates "/pub", the
    // folder the uploads go into.
    plantRemote(u"/pub/deep/name.txt"_s, "remote bytes");
    QVERIFY(WriteFileBytes(m_local->filePath(u"up.txt"_s), "local bytes"));
    if (!existing.isEmpty())
        QVERIFY(WriteFileBytes(place(existing), "older"));

    const QString text = (leadingBlank ? u" "_s : QString()) + element(place(attributes));
    QCOMPARE(upload ? StartFtpUploadFromCommandLine(text) : StartFtpDownloadFromCommandLine(text), started);
    if (!started) {
        QCOMPARE(m_panel->Serials().size(), 0);
        return;
    }
    const quint32 serial = onlyRow();
    QVERIFY(waitForEnd(serial));
    QCOMPARE(m_panel->Row(serial)->stage, CProgressObj::Done);
    QCOMPARE(ReadFileBytes(place(written)), upload ? QByteArray("local bytes") : QByteArray("remote bytes"));
    // Compares the number of questions and not just whether one came, so asking twice about one
    // file fails too.
    QCOMPARE(m_asked.size(), asked ? 1 : 0);
}

void FtpPanelTest::commandLineAsksForPasswordNotStored_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("password typed") << true;
    QTest::newRow("login called off") << false;
}

// No login is stored here, so the user name in the element finds no password and the login dialog
// has to open. The handler is registered first, as the start call waits inside that dialog.
void FtpPanelTest::commandLineAsksForPasswordNotStored()
{
    QFETCH(bool, confirm);
    plantRemote(u"/pub/deep/name.txt"_s, "remote bytes");
    bool shown = false;
    WhenModal<CFtpLoginDlg>(this, [&](CFtpLoginDlg *dialog) {
        shown = true;
        QLineEdit *userName = dialog->findChild<QLineEdit *>(u"userName"_s);
        // The dialog must already show the user name from the element, leaving just the password
        // to type.
        QCOMPARE(userName->text(), LocalFtpServer::userName());
        dialog->findChild<QLineEdit *>(u"password"_s)->setText(LocalFtpServer::password());
        confirm ? dialog->accept() : dialog->reject();
    });
    const bool started = StartFtpDownloadFromCommandLine(
        element(u"username=\"tester\" local=\"%1\" remote=\"/pub/deep/name.txt\""_s.arg(m_local->path())));
    QVERIFY(shown);
    // The return value follows the dialog: calling the login off starts nothing and leaves the
    // panel without a row.
    QCOMPARE(started, confirm);
    if (!confirm) {
        QCOMPARE(m_panel->Serials().size(), 0);
        return;
    }
    const quint32 serial = onlyRow();
    QVERIFY(waitForEnd(serial));
    QCOMPARE(m_panel->Row(serial)->stage, CProgressObj::Done);
    QCOMPARE(ReadFileBytes(m_local->filePath(u"name.txt"_s)), "remote bytes");
}

// A folder of four files listed, a fifth dropped on it: once the upload
// ends the status line counts five, with the new file's size, and the new
// row has its time.
void FtpPanelTest::uploadedFileJoinsTheListedFolder()
{
    for (const QString &name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s})
        plantRemote(u"/pub/"_s + name, "x");
    const QString local = m_local->filePath(u"e.txt"_s);
    QVERIFY(WriteFileBytes(local, QByteArray(3000, 'y')));
    // Message boxes are answered with OK, as nobody is there to click. The hook applies to the
    // whole program, so the guard takes it out on every way out of the test.
    CMessageBox::SetAnswerHook([](const QString &, int) { return IDOK; });
    const auto unhook = qScopeGuard([] { CMessageBox::SetAnswerHook(nullptr); });
    CFtpFileManager view;
    view.resize(600, 400);
    // The view is given a size and shown so that the rows have a real area for the drop point.
    view.show();
    // Has to listen before OpenFtp is called, or a listing that finishes early would be missed and
    // the wait would run out.
    QSignalSpy listed(&view, &CFtpFileManager::listingFinished);
    // The three values go in with a single arg call, so a percent sign inside one of them is not
    // taken for a marker. That form takes strings only, hence QString::number for the port.
    view.OpenFtp(FtpViewRules::LoginFromAddress(u"ftp://%1:%2@127.0.0.1:%3/pub"_s.arg(
        LocalFtpServer::userName(), LocalFtpServer::password(), QString::number(m_server.port()))));
    QVERIFY(listed.wait(20000));
    const QString objects = u' ' + GetLangString(Text::FtpFiles) + u' ';
    // Four files of one byte read as 4 KB, so each counts as a full kilobyte. The fifth, of 3000
    // bytes, adds 2 and gives the 6 KB expected below.
    QCOMPARE(view.LastStatus(), u"4"_s + objects + u"4 KB"_s);

    dropOn(view, local);
    const quint32 serial = onlyRow();
    QVERIFY(serial);
    QVERIFY(waitForEnd(serial));
    // The end of the transfer row and the update of the view are separate steps, so the status is
    // polled and not read once.
    QTRY_COMPARE(view.LastStatus(), u"5"_s + objects + u"6 KB"_s);
    const QTreeWidgetItem *root = view.RootItem();
    const QTreeWidgetItem *added = nullptr;
    // Looks the new row up by name, as its position in the list is not part of what is checked.
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(CFtpFileManager::NameColumn) == u"e.txt"_s)
            added = root->child(i);
    }
    QVERIFY(added);
    QVERIFY(!added->text(CFtpFileManager::ModifiedColumn).isEmpty());
    QCOMPARE(ReadFileBytes(m_serverRoot.path() + u"/pub/e.txt"_s).size(), 3000);
}

TALIRO_TEST_MAIN(FtpPanelTest)
#include "tst_ftppanel.moc"
