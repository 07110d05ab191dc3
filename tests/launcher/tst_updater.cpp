/*
 * Runs CUpdater against a local https server that hands out signed, enciphered update lists, then
 * checks what was installed, logged, requested and posted to the host. publish() fills the server
 * with a list, its signature and its files; a test then bends one server response or one setting
 * and calls makeUpdater(), so settings have to be changed before that call. The certificate,
 * server, crypto library and keys are made once for the run, while the home, program folder and
 * settings are new for each test. Several tests build a second updater over the same folders to
 * stand for the next launcher run, with only the disk carrying state between the two.
 */
#include "core/net/UpdateServerAccount.h"
#include "core/program/CRegistry.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/CipherSettings.h"
#include "core/text/TextIds.h"
#include "launcher/CUpdater.h"
#include "launcher/LauncherHost.h"
#include "launcher/UpdateSignature.h"
#include "platform/Registry.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

// The browser's end of the notices, recorded; the worker posts from its own thread.
class UpdaterHost : public LauncherHost
{
public:
    // Stays true even when browserGone is set; that flag shows only in what postToBrowser()
    // returns.
    bool isBrowserRunning() const override { return true; }
    // The notice is recorded before the result is chosen, so a test can still read what was posted
    // while browserGone is set.
    int postToBrowser(int command, int argument) override
    {
        QMutexLocker lock(&mutex);
        notices.append({command, argument});
        return browserGone ? 6 : 1;
    }
    // Hands over the notices and empties the list under one lock, so each call gives only what was
    // posted since the last one. A test that checks several things about the same notices has to
    // keep the returned list.
    QList<QPair<int, int>> taken()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(notices, {});
    }

    // Guards notices, which the worker thread appends to while the test thread takes them.
    QMutex mutex;
    QList<QPair<int, int>> notices;
    // Tests write this without the mutex, so set it before a task starts; init() puts it back to
    // false.
    bool browserGone = false;
};

// One file of a published update.
struct File
{
    // Path under the program folder, written into the list as it stands. Backslashes are allowed:
    // "data\\b.txt" is expected to arrive as data/b.txt.
    QString local;
    QByteArray content;
    // Serves the content enciphered and marks it is_need_unlock, so the updater has to decipher it
    // while installing.
    bool unlock = false;
    // Served in place of the content the list's hash was made of.
    QByteArray tampered = {};
    QString host = QStringLiteral("127.0.0.1");
    // Adds is_exec="true" to the list entry; when false the attribute is left out altogether.
    bool exec = false;
    // The scheme of its address in the list; the server itself speaks only https.
    QString scheme = QStringLiteral("https");
};

// Lower-case hex, the form used for the sha256 attribute in the list and expected from the signing
// tool's hash command.
QByteArray sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Paths are relative to the folder and sorted, so lists can be compared whatever order the disk
// gives. Hidden files count, which makes leftovers show up, but empty folders do not. Linked
// folders are not entered, so files written through a link have to be looked for at its target.
QStringList filesIn(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so no row
// sees the folders of the one before.
class UpdaterTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newerListInstallsFiles();
    void refusedUpdatesInstallNothing_data();
    void refusedUpdatesInstallNothing();
    void restartUpdateWaitsAcrossLauncherRuns_data();
    void restartUpdateWaitsAcrossLauncherRuns();
    void olderListIsNotNewer();
    void checkResultSaysWhy_data();
    void checkResultSaysWhy();
    void cancelledTaskEndsWithoutResult();
    void stopBeforeAFetchSendsNothing();
    void settingsComeFromRegistry();
    void signingToolSignsLists();

private:
    std::unique_ptr<CUpdater> makeUpdater();
    QByteArray encipher(const QByteArray &plain);
    void publish(quint32 version, bool restart, const QList<File> &entries);
    QString logText() const;

    // Holds the certificate and its key for the whole run; m_settings.caFile points into it.
    QTemporaryDir m_dir;
    QString m_certificate;
    // Runs across all tests, and nothing here clears its record of requests. Tests therefore look
    // at the last request for a path or compare counts taken before and after.
    LocalHttpServer m_server;
    CCryptoInterface m_crypto;
    // Used by encipher() and also given to the updater, so both sides share one key.
    QString m_cipherKey;
    QByteArray m_publicKey;
    QByteArray m_secretKey;

    // Held by pointers so that cleanup() can delete the folders and init() can make new ones.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QTemporaryDir> m_program;
    UpdaterHost m_host;
    // Refilled by init(); a test may change it until it calls makeUpdater().
    UpdateSettings m_settings;
};

// Makes what all tests share. The certificate is self-signed and given to the updater as its CA
// file, so the https connections are really verified. A skip here skips every test in the class.
void UpdaterTest::initTestCase()
{
    m_certificate = m_dir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    // The key is left without a passphrase (-nodes) because QSslKey below is given none, and its
    // type has to match the QSsl::Ec passed there. The subjectAltName entries cover both host
    // names the tests use.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), m_certificate, QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    // waitForFinished() also returns false when the tool cannot be started, so a machine without
    // openssl skips the tests instead of failing them.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        QSKIP("the openssl tool cannot make a test certificate");
    const auto certificates = QSslCertificate::fromPath(m_certificate);
    QCOMPARE(certificates.size(), 1);
    QFile keyFile(key);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    QVERIFY(m_server.startTls(certificates.first(), QSslKey(&keyFile, QSsl::Ec)));

    // Has to succeed before encipher() can be used, and so before any publish().
    QVERIFY2(m_crypto.Init(CCryptoInterface::libraryPath()), qPrintable(m_crypto.errorText()));
    m_cipherKey = CipherSettings::makeKey();
    QVERIFY(UpdateSignature::makeKeyPair(&m_publicKey, &m_secretKey));
}

// The folders are made before the settings that take their paths. Notices left by the previous
// test are thrown away, so a test's first taken() holds only its own.
void UpdaterTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    m_program = std::make_unique<QTemporaryDir>();
    m_host.taken();
    m_host.browserGone = false;
    m_settings = UpdateSettings();
    // Host and port without a scheme; the port is the one the running server reports.
    m_settings.server = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    m_settings.userName = QStringLiteral("taliropro");
    m_settings.password = QStringLiteral("0123456789ABCD");
    m_settings.cipherKey = m_cipherKey;
    m_settings.publicKey = m_publicKey;
    m_settings.programFolder = m_program->path();
    m_settings.updateFolder = m_home->path() + QStringLiteral("/update");
    m_settings.caFile = m_certificate;
    // No waiting by default; cancelledTaskEndsWithoutResult() raises it to ten minutes to keep a
    // task busy.
    m_settings.releaseWaitMs = 0;
}

// Takes the list off the shared server, so a test that publishes nothing cannot find the previous
// one. The signature and file responses stay until publish() overwrites them.
void UpdaterTest::cleanup()
{
    m_server.setResponse("/taliro/U/update.xml", 404);
    m_program.reset();
    m_home.reset();
}

// Each call stands for a new launcher run: what a second updater knows of the first one's work has
// to come from the folders named in m_settings.
std::unique_ptr<CUpdater> UpdaterTest::makeUpdater()
{
    return std::make_unique<CUpdater>(m_host, m_crypto, m_settings);
}

// CryptFile() works from file to file, so the bytes pass through a temporary folder. Returns an
// empty array when writing or enciphering fails.
QByteArray UpdaterTest::encipher(const QByteArray &plain)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("plain"));
    const QString target = dir.filePath(QStringLiteral("enciphered"));
    if (!WriteFileBytes(source, plain) || !m_crypto.CryptFile(source, target, m_cipherKey, CCryptoInterface::Encipher))
        return {};
    return ReadFileBytes(target);
}

// Puts a signed, enciphered list and its files on the server.
void UpdaterTest::publish(quint32 version, bool restart, const QList<File> &entries)
{
    QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database id=\"taliropro_update\">\n";
    // This first entry describes the update as a whole, with its version and whether it needs a
    // restart; the file entries follow it.
    list += QStringLiteral("\t<update id=\"info\" ver=\"%1\" is_restart=\"%2\" size=\"100\" note=\"test\"/>\n")
                .arg(version).arg(restart ? QStringLiteral("true") : QStringLiteral("false")).toUtf8();
    // Entry i is served at /files/i and listed with the id f followed by i, so a test's second
    // file is /files/1. A later publish() with as many files replaces the earlier ones on the
    // server.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const File &entry = entries.at(i);
        const QByteArray path = "/files/" + QByteArray::number(i);
        // Size and hash in the list are taken from these bytes, so for an unlock file they
        // describe the enciphered form, not the content that ends up installed.
        const QByteArray served = entry.unlock ? encipher(entry.content) : entry.content;
        // Only the body changes for a tampered file; the signed list still describes the untouched
        // bytes. An empty value means not tampered.
        m_server.setResponse(path, 200, entry.tampered.isEmpty() ? served : entry.tampered);
        QUrl address = m_server.url(QString::fromLatin1(path), entry.host);
        address.setScheme(entry.scheme);
        const QString remote = address.toString();
        // The text values go in together through one arg() call, so a percent sign in a path is
        // not taken for another placeholder. Nothing is escaped for XML, so paths must not hold
        // quotes or ampersands.
        list += QStringLiteral("\t<update id=\"f%1\" ver=\"%2\" size=\"%3\" remote=\"%4\" local=\"%5\" "
                               "is_need_unlock=\"%6\" sha256=\"%7\"%8/>\n")
                    .arg(i).arg(version).arg(served.size()).arg(remote, entry.local,
                         entry.unlock ? QStringLiteral("true") : QStringLiteral("false"),
                         QString::fromLatin1(sha256Hex(served)),
                         entry.exec ? QStringLiteral(" is_exec=\"true\"") : QString())
                    .toUtf8();
    }
    list += "</database>\n";
    // The signature covers the enciphered bytes exactly as they are served, not the XML inside
    // them. Changing the list response alone therefore leaves a signature that no longer fits.
    const QByteArray enciphered = encipher(list);
    // On failure this returns from publish() only: the failure is recorded, but the calling test
    // carries on.
    QVERIFY(!enciphered.isEmpty());
    m_server.setResponse("/taliro/U/update.xml", 200, enciphered);
    m_server.setResponse("/taliro/U/update.xml.sig", 200, UpdateSignature::sign(enciphered, m_secretKey));
}

// Reads the log that the updater keeps in its update folder, so it also holds lines from earlier
// updaters of the same test.
QString UpdaterTest::logText() const
{
    return QString::fromUtf8(ReadFileBytes(m_settings.updateFolder + QStringLiteral("/update.txt")));
}

// Follows one update from finding it to installing it. It replaces a file, deciphers another one
// and creates a program, then checks the notices, the disk, the log and the request headers.
void UpdaterTest::newerListInstallsFiles()
{
    // The old file is created without the executable bit, which the mode check further down relies
    // on.
    QDir(m_program->path()).mkpath(QStringLiteral("bin"));
    QFile old(m_program->filePath(QStringLiteral("bin/a.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old program file");
    old.close();
    // The second file comes from another host, which must not get the account.
    publish(2, false, {{QStringLiteral("bin/a.txt"), "new program file"},
                       {QStringLiteral("data\\b.txt"), "deciphered into place", true, {}, QStringLiteral("localhost")},
                       {QStringLiteral("bin/tool"), "#!/bin/sh\n", false, {}, QStringLiteral("127.0.0.1"), true}});
    const auto updater = makeUpdater();
    // Nothing has been installed through a list yet, so the version is 0 and the published 2
    // counts as newer.
    QCOMPARE(updater->localVersion(), 0u);

    // The check only finds the update; installing takes the second task. taken() between them
    // keeps the notices of the two apart.
    QCOMPARE(updater->RunUpdateTask(CUpdater::ReportingCheck), 1);
    QVERIFY(updater->IsNewer());
    const QList<QPair<int, int>> checked = m_host.taken();
    QCOMPARE(checked.first().first, int(CUpdater::TaskStarted));
    QVERIFY(checked.contains(qMakePair(int(CUpdater::Status), 10651)));
    QVERIFY(checked.contains(qMakePair(int(CUpdater::NewerFound), 0)));
    QCOMPARE(checked.last(), qMakePair(int(CUpdater::TaskEnded), 10));

    QCOMPARE(updater->RunUpdateTask(CUpdater::DownloadNewer), 1);
    const QList<QPair<int, int>> installed = m_host.taken();
    QVERIFY(installed.contains(qMakePair(int(CUpdater::Status), 10527)));
    QVERIFY(installed.contains(qMakePair(int(CUpdater::Status), 10652)));
    // Asks for at least one progress notice, without fixing how many come or what they carry.
    QVERIFY(std::any_of(installed.begin(), installed.end(), [](const auto &n) { return n.first == CUpdater::Progress; }));
    QVERIFY(installed.indexOf(qMakePair(int(CUpdater::Installed), 0)) >= 0);
    QCOMPARE(installed.last(), qMakePair(int(CUpdater::TaskEnded), 1));

    QFile a(m_program->filePath(QStringLiteral("bin/a.txt")));
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("new program file"));
    QFile b(m_program->filePath(QStringLiteral("data/b.txt")));
    QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(filesIn(m_program->path()).join(u' ') + logText()));
    QCOMPARE(b.readAll(), QByteArray("deciphered into place"));
    // An exact comparison, hidden files included, so a temporary file left in the program folder
    // would fail it too.
    QCOMPARE(filesIn(m_program->path()),
             QStringList({QStringLiteral("bin/a.txt"), QStringLiteral("bin/tool"), QStringLiteral("data/b.txt")}));
    // A new program file is executable; a replaced one keeps its mode.
    QVERIFY(QFileInfo(m_program->filePath(QStringLiteral("bin/tool"))).isExecutable());
    QVERIFY(!QFileInfo(m_program->filePath(QStringLiteral("bin/a.txt"))).isExecutable());
    // Installing raises the local version to the list's 2, and the same list then no longer counts
    // as newer.
    QCOMPARE(updater->localVersion(), 2u);
    QVERIFY(!updater->IsNewer());
    QVERIFY(QFileInfo::exists(updater->infoPath()));

    // The pieces are searched for anywhere in the log, in no fixed order. The version line is
    // matched with its CRLF ends.
    const QString log = logText();
    const QStringList lines{QStringLiteral("[ last update check ok ] "),
                                QStringLiteral("[ version ] previous = 0, lastest = 2\r\n\r\n"),
                                QStringLiteral("[ last file download ] "), QStringLiteral("[ download ok ] https://"),
                                QStringLiteral("[ last file update ] "),
                                QStringLiteral("[ file update ok ] ") + m_settings.programFolder + QStringLiteral("/bin/a.txt"),
                                QStringLiteral("[ file update unlock ok ] "),
                                QStringLiteral("[ info update ok ] ") + updater->infoPath()};
    for (const QString &line : lines)
        QVERIFY2(log.contains(line), qPrintable(line));
    QVERIFY(!log.contains(m_settings.password));

    const auto listRequests = m_server.requestsFor("/taliro/U/update.xml");
    QVERIFY(!listRequests.isEmpty());
    // Fetched as the browser's own downloads are, named by its agent.
    for (const char *path : {"/taliro/U/update.xml", "/taliro/U/update.xml.sig", "/files/0", "/files/1"})
        QCOMPARE(m_server.requestsFor(path).last().headers.value("user-agent"), CRegistry::GetUserAgent().toUtf8());
    QCOMPARE(listRequests.last().headers.value("authorization"),
             "Basic " + QByteArray("taliropro:0123456789ABCD").toBase64());
    // /files/1 comes from the same server and port but is addressed as localhost, so the other
    // host name alone has to keep the account back.
    QVERIFY(!m_server.requestsFor("/files/1").last().headers.contains("authorization"));

    // The next launcher run knows the installed version.
    const auto next = makeUpdater();
    QCOMPARE(next->localVersion(), 2u);
}

// kind picks the one thing the test spoils, and logLine is text the log must then contain. Where
// kind is empty, the local path itself is the reason for the refusal.
void UpdaterTest::refusedUpdatesInstallNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("logLine");
    const QString file = QStringLiteral("bin/a.txt");
    QTest::newRow("bad signature") << QStringLiteral("signature") << file
                                   << QStringLiteral("[ update list refused ] the signature does not verify");
    QTest::newRow("no public key") << QStringLiteral("nokey") << file
                                   << QStringLiteral("[ update list refused ] no update public key is set");
    QTest::newRow("tampered file") << QStringLiteral("tampered") << file
                                   << QStringLiteral("[ file refused ] the hash does not match the signed list: bin/a.txt");
    QTest::newRow("parent path") << QStringLiteral("") << QStringLiteral("../escaped.txt")
                                 << QStringLiteral("[ update list refused ] the path leaves the program folder: ../escaped.txt");
    QTest::newRow("absolute path") << QStringLiteral("") << QStringLiteral("/tmp/escaped.txt")
                                   << QStringLiteral("[ update list refused ] the path leaves the program folder");
    QTest::newRow("link out") << QStringLiteral("link") << QStringLiteral("out/escaped.txt")
                              << QStringLiteral("[ update list refused ] the path leaves the program folder: out/escaped.txt");
    // The signed list says 7 bytes, the length of "payload", while the server sends 8 MiB.
    QTest::newRow("file larger than signed") << QStringLiteral("oversized") << file
                                             << QStringLiteral("[ download refused ] the file is larger than the signed list says");
    QTest::newRow("account refused") << QStringLiteral("401") << file
                                     << QStringLiteral("[ update server refused the account ] HTTP 401");
    QTest::newRow("information only") << QStringLiteral("info") << file
                                      << QStringLiteral("[ nothing to install ] the update lists no files");
    QTest::newRow("file over http") << QStringLiteral("http") << file
                                    << QStringLiteral("[ download failed ] http://127.0.0.1:");
}

// Every row has to end alike: program folder unchanged, nothing written outside it, version still
// 0, nothing pending and no Installed notice. Only the log line tells the rows apart.
void UpdaterTest::refusedUpdatesInstallNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, local);
    QFETCH(QString, logLine);

    QTemporaryDir outside;
    // out/escaped.txt looks like a plain relative path, but the link takes it to the outside
    // folder. Checking the text of the path alone would let it through.
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(outside.path(), m_program->filePath(QStringLiteral("out"))));
    File entry{local, "payload"};
    if (kind == QLatin1String("tampered"))
        entry.tampered = "PAYLOAD"; // the signed size, another hash
    if (kind == QLatin1String("oversized"))
        entry.tampered = QByteArray(8 << 20, 'x');
    if (kind == QLatin1String("http"))
        entry.scheme = QStringLiteral("http");
    publish(5, false, kind == QLatin1String("info") ? QList<File>() : QList<File>{entry});
    // A genuine signature by the right key, but over other bytes, so only its match with this list
    // fails.
    if (kind == QLatin1String("signature"))
        m_server.setResponse("/taliro/U/update.xml.sig", 200, UpdateSignature::sign("another list", m_secretKey));
    if (kind == QLatin1String("nokey"))
        m_settings.publicKey.clear();
    if (kind == QLatin1String("401"))
        m_server.setResponse("/taliro/U/update.xml", 401);
    // Taken after the link is in place, so the comparison sees only what the updater changes.
    const QStringList before = filesIn(m_program->path());
    // Earlier rows have already fetched /files/0 from the shared server, so the http row compares
    // counts instead of expecting none.
    const qsizetype fileRequests = m_server.requestsFor("/files/0").size();

    const auto updater = makeUpdater();
    // A refused update still returns 1, as a successful one does, so the result has to be judged
    // by the disk, the log and the notices.
    QCOMPARE(updater->RunUpdateTask(CUpdater::ReportingCheck), 1);
    QCOMPARE(updater->RunUpdateTask(CUpdater::DownloadNewer), 1);

    QCOMPARE(filesIn(m_program->path()), before);
    QVERIFY(filesIn(outside.path()).isEmpty());
    // This is the parent of the program folder, where ../escaped.txt would have landed.
    QVERIFY(!QFile::exists(QFileInfo(m_program->path()).dir().filePath(QStringLiteral("escaped.txt"))));
    QCOMPARE(updater->localVersion(), 0u);
    QVERIFY(!QFileInfo::exists(updater->infoPath()));
    QVERIFY(!m_host.taken().contains(qMakePair(int(CUpdater::Installed), 0)));
    QVERIFY2(logText().contains(logLine), qPrintable(logText()));
    QVERIFY(!updater->isInstallPending());
    // An address that is not https is refused before anything is sent.
    if (kind == QLatin1String("http"))
        QCOMPARE(m_server.requestsFor("/files/0").size(), fileRequests);
}

// serverNow says what the server offers by the second launcher run; installed says whether that
// run's BeforeExit task puts the waiting files in place.
void UpdaterTest::restartUpdateWaitsAcrossLauncherRuns_data()
{
    QTest::addColumn<QString>("serverNow");
    QTest::addColumn<bool>("installed");
    QTest::newRow("same version") << QStringLiteral("same") << true;
    // The files were verified when they came; the hashes are checked again.
    QTest::newRow("server unreachable") << QStringLiteral("gone") << true;
    // The check that would fetch the newer version waits for the pending files.
    QTest::newRow("newer version") << QStringLiteral("newer") << false;
}

// The first updater downloads version 3 but may not install it, as the list asks for a restart. A
// second one then finds the waiting files and handles them in its BeforeExit task.
void UpdaterTest::restartUpdateWaitsAcrossLauncherRuns()
{
    QFETCH(QString, serverNow);
    QFETCH(bool, installed);

    publish(3, true, {{QStringLiteral("bin/a.txt"), "needs a restart"}});
    {
        // The inner block destroys this updater before the next one is made, so the pending state
        // has to survive on disk.
        const auto updater = makeUpdater();
        updater->RunUpdateTask(CUpdater::SilentCheck);
        updater->RunUpdateTask(CUpdater::DownloadNewer);
        QVERIFY(m_host.taken().contains(qMakePair(int(CUpdater::RestartNeeded), 0)));
        QVERIFY(updater->isInstallPending());
        QVERIFY(filesIn(m_program->path()).isEmpty());
        // While files are pending a check answers NotNewer, although version 3 is on the server
        // and not yet installed.
        QCOMPARE(updater->CheckForUpdate(true), int(CUpdater::NotNewer));
    }
    if (serverNow == QLatin1String("gone"))
        m_server.setResponse("/taliro/U/update.xml", 404);
    // This also replaces /files/0, so the server no longer has the content that was downloaded for
    // version 3.
    if (serverNow == QLatin1String("newer"))
        publish(9, true, {{QStringLiteral("bin/a.txt"), "even newer"}});

    // From here postToBrowser() returns its other value, and the install at exit has to go ahead
    // all the same.
    m_host.browserGone = true;
    const auto updater = makeUpdater();
    QVERIFY(updater->isInstallPending());
    QCOMPARE(updater->RunUpdateTask(CUpdater::BeforeExit), 1);
    QCOMPARE(updater->isInstallPending(), !installed);
    // With version 9 on offer, the waiting files of version 3 stay pending and the program folder
    // stays empty.
    if (!installed) {
        QVERIFY(filesIn(m_program->path()).isEmpty());
        return;
    }
    QCOMPARE(m_host.taken().last(), qMakePair(int(CUpdater::InstallEnded), 1));
    QFile a(m_program->filePath(QStringLiteral("bin/a.txt")));
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("needs a restart"));
    QCOMPARE(updater->localVersion(), 3u);
    // Nothing is pending after the install, so the same call now returns 2.
    QCOMPARE(updater->RunUpdateTask(CUpdater::BeforeExit), 2);
}

// Installs 1026, then offers 1025 with different content under the same path, so a wrongly
// accepted downgrade would show in the file.
void UpdaterTest::olderListIsNotNewer()
{
    publish(1026, false, {{QStringLiteral("bin/a.txt"), "1026"}});
    {
        const auto updater = makeUpdater();
        updater->RunUpdateTask(CUpdater::SilentCheck);
        updater->RunUpdateTask(CUpdater::DownloadNewer);
        QCOMPARE(updater->localVersion(), 1026u);
    }
    publish(1025, false, {{QStringLiteral("bin/a.txt"), "1025"}});
    const auto updater = makeUpdater();
    QCOMPARE(updater->CheckForUpdate(false), int(CUpdater::NotNewer));
    // The argument 0 means the check worked and found nothing newer; a failed check carries a text
    // id there.
    QVERIFY(m_host.taken().contains(qMakePair(int(CUpdater::CheckFailed), 0)));
    // With nothing newer found, the download task posts no notice at all, not even TaskStarted.
    QCOMPARE(updater->RunUpdateTask(CUpdater::DownloadNewer), 1);
    QVERIFY(m_host.taken().isEmpty());
    QFile a(m_program->filePath(QStringLiteral("bin/a.txt")));
    QVERIFY(a.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("1026"));
}

// reason is the text id expected with the CheckFailed notice, or 0 when the check itself
// succeeded. Different causes may share a text: 404, 503 and an oversized list all count as a list
// not sent.
void UpdaterTest::checkResultSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reason");
    QTest::newRow("nothing newer") << QStringLiteral("same") << 0;
    QTest::newRow("no server") << QStringLiteral("noserver") << int(Text::UpdateServerUnreachable);
    QTest::newRow("no list") << QStringLiteral("404") << int(Text::UpdateListNotSent);
    QTest::newRow("server down") << QStringLiteral("503") << int(Text::UpdateListNotSent);
    QTest::newRow("account refused") << QStringLiteral("401") << int(Text::UpdateAccountRefused);
    QTest::newRow("list over its limit") << QStringLiteral("hugelist") << int(Text::UpdateListNotSent);
    QTest::newRow("no signature") << QStringLiteral("nosig") << int(Text::UpdateListNotSigned);
    QTest::newRow("signature over its limit") << QStringLiteral("hugesig") << int(Text::UpdateListNotSigned);
    QTest::newRow("bad signature") << QStringLiteral("signature") << int(Text::UpdateListNotSigned);
    QTest::newRow("no public key") << QStringLiteral("nokey") << int(Text::NoUpdateKey);
    QTest::newRow("list cannot be saved") << QStringLiteral("unsaved") << int(Text::UpdateListNotSaved);
}

void UpdaterTest::checkResultSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(int, reason);
    // Version 0 equals the local version of an empty program folder, so the row that spoils
    // nothing ends as "nothing newer".
    publish(0, false, {{QStringLiteral("bin/a.txt"), "payload"}});
    // Listening for a moment yields a free port; the socket closes at the end of this block, so
    // connecting to that port is then refused.
    if (kind == QLatin1String("noserver")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_settings.server = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    }
    // These kinds are the HTTP status itself, turned into a number.
    if (kind == QLatin1String("404") || kind == QLatin1String("503") || kind == QLatin1String("401"))
        m_server.setResponse("/taliro/U/update.xml", kind.toInt());
    if (kind == QLatin1String("nosig"))
        m_server.setResponse("/taliro/U/update.xml.sig", 404);
    // One byte past the limit, the smallest size that has to be refused.
    if (kind == QLatin1String("hugelist"))
        m_server.setResponse("/taliro/U/update.xml", 200, QByteArray(CUpdater::ListLimit + 1, 'x'));
    if (kind == QLatin1String("hugesig"))
        m_server.setResponse("/taliro/U/update.xml.sig", 200, QByteArray(CUpdater::SignatureLimit + 1, 'x'));
    if (kind == QLatin1String("signature"))
        m_server.setResponse("/taliro/U/update.xml.sig", 200, UpdateSignature::sign("another list", m_secretKey));
    if (kind == QLatin1String("nokey"))
        m_settings.publicKey.clear();

    // The updater comes first because the unsaved row needs its infoPath(). A folder under the
    // temporary name blocks the save even when the tests run as root, where file permissions would
    // not.
    const auto updater = makeUpdater();
    // A folder where the downloaded list would go.
    if (kind == QLatin1String("unsaved"))
        QVERIFY(QDir().mkpath(updater->infoPath() + QStringLiteral(".tmp")));
    m_host.taken();
    const int result = updater->CheckForUpdate(false);
    QVERIFY(result != CUpdater::Newer);
    // Told once, with the reason; never as "nothing newer" when nothing was checked.
    QList<QPair<int, int>> results;
    for (const auto &notice : m_host.taken()) {
        if (notice.first == CUpdater::CheckFailed)
            results.append(notice);
    }
    // Comparing the whole list checks both that the reason is right and that it was posted exactly
    // once.
    QCOMPARE(results, (QList<QPair<int, int>>{{CUpdater::CheckFailed, reason}}));
    if (kind.startsWith(QLatin1String("huge"))) {
        const QString log = updater->logLines().join(u'\n');
        QVERIFY2(log.contains(QLatin1String("larger than its limit of")), qPrintable(log));
    }
    // A check nobody asked about stays quiet about it.
    QCOMPARE(updater->CheckForUpdate(true), result);
    for (const auto &notice : m_host.taken())
        QVERIFY(notice.first != CUpdater::CheckFailed);
}

// Finds an update first, then cancels its download during the long release wait, before anything
// reaches the program folder.
void UpdaterTest::cancelledTaskEndsWithoutResult()
{
    publish(4, false, {{QStringLiteral("bin/a.txt"), "never installed"}});
    m_settings.releaseWaitMs = 600000;
    const auto updater = makeUpdater();
    updater->RunUpdateTask(CUpdater::SilentCheck);
    m_host.taken();
    bool wasBusy = false;
    // The timer can only fire while RunUpdateTask() is processing events on this thread, so the
    // cancel arrives in the middle of the task. wasBusy proves that it did.
    QTimer::singleShot(0, updater.get(), [&updater, &wasBusy] {
        wasBusy = updater->IsBusy();
        updater->CancelTask();
    });
    QCOMPARE(updater->RunUpdateTask(CUpdater::DownloadNewer), 1);
    QVERIFY(wasBusy);
    QVERIFY(!updater->IsBusy());
    const QList<QPair<int, int>> notices = m_host.taken();
    QCOMPARE(notices.first().first, int(CUpdater::TaskStarted));
    // A cancelled task announces its start but posts no end, so a host cannot count on a TaskEnded
    // for each TaskStarted.
    for (const auto &notice : notices)
        QVERIFY(notice.first != CUpdater::TaskEnded && notice.first != CUpdater::Installed);
    QVERIFY(filesIn(m_program->path()).isEmpty());
    QCOMPARE(updater->localVersion(), 0u);
}

// Calls RunTask() directly, since the stop has to be in force before the task begins. The check
// then fails as cancelled, and the server's request count must not move.
void UpdaterTest::stopBeforeAFetchSendsNothing()
{
    publish(4, false, {{QStringLiteral("bin/a.txt"), "never fetched"}});
    const auto updater = makeUpdater();
    const qsizetype before = m_server.requests().size();
    updater->Stop();

    QCOMPARE(updater->RunTask(CUpdater::CheckTask, false), int(CUpdater::CheckDownloadFailed));
    QCOMPARE(m_server.requests().size(), before);
    QVERIFY(m_host.taken().contains(qMakePair(int(CUpdater::CheckFailed), int(Text::UpdateCheckCancelled))));
    QVERIFY(!updater->IsNewer());

    // The next task starts afresh.
    updater->PrepareTask();
    // PrepareTask() has lifted the stop, so the same updater now fetches the list and finds
    // version 4 newer than 0.
    QCOMPARE(updater->RunTask(CUpdater::CheckTask, false), int(CUpdater::Newer));
}

// Loads the settings once before anything is written, to see the defaults, and again after each
// change. The default has no public key, so one has to be set before a list can be accepted.
void UpdaterTest::settingsComeFromRegistry()
{
    UpdateSettings settings = UpdateSettings::load();
    QCOMPARE(settings.userName, QStringLiteral("taliropro"));
    QCOMPARE(settings.password.size(), 14);
    QVERIFY(settings.publicKey.isEmpty());

    QVERIFY(UpdateServerAccount::setPassword(QStringLiteral("FEDCBA98765432")));
    // Looks for the start of the password in the stored text, which must not hold it readable;
    // load() still has to give it back whole.
    QVERIFY(!Platform::Registry::text(UpdateSettings::key(), QStringLiteral("Password")).contains(QStringLiteral("FEDCBA")));
    // The key is kept as Base64 text and comes back from load() as raw bytes.
    Platform::Registry::setText(UpdateSettings::key(), QStringLiteral("PublicKey"), QString::fromLatin1(m_publicKey.toBase64()));
    settings = UpdateSettings::load();
    QCOMPARE(settings.password, QStringLiteral("FEDCBA98765432"));
    QCOMPARE(settings.publicKey, m_publicKey);

    // A key of the wrong length is no key: every list is refused.
    Platform::Registry::setText(UpdateSettings::key(), QStringLiteral("PublicKey"), QStringLiteral("c2hvcnQ="));
    QVERIFY(UpdateSettings::load().publicKey.isEmpty());
}

// Takes the tool through key making, signing and hashing, and checks its output with the same
// UpdateSignature code and hash the other tests use. talirosign has to lie next to the test
// program.
void UpdaterTest::signingToolSignsLists()
{
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/talirosign");
    const QString secret = m_home->path() + QStringLiteral("/signing.key");
    QProcess keygen;
    keygen.start(tool, {QStringLiteral("keygen"), secret});
    QVERIFY(keygen.waitForFinished(30000));
    QCOMPARE(keygen.exitCode(), 0);
    // The tool prints the public key as Base64 and writes the secret key to the given file, so
    // only the public half passes through the output.
    const QByteArray publicKey = QByteArray::fromBase64(keygen.readAllStandardOutput().trimmed());
    // Neither the group nor others may read the secret key file.
    QCOMPARE(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    const QString list = m_home->path() + QStringLiteral("/update.xml");
    QFile listFile(list);
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    listFile.write("a list to sign");
    listFile.close();
    QProcess sign;
    sign.start(tool, {QStringLiteral("sign"), secret, list});
    QVERIFY(sign.waitForFinished(30000));
    QCOMPARE(sign.exitCode(), 0);
    // The signature is written beside the list with .sig added to its name, as publish() names it
    // on the server.
    QFile signature(list + QStringLiteral(".sig"));
    QVERIFY(signature.open(QIODevice::ReadOnly));
    const QByteArray signatureBytes = signature.readAll();
    QVERIFY(UpdateSignature::verify("a list to sign", signatureBytes, publicKey));
    QVERIFY(!UpdateSignature::verify("another list", signatureBytes, publicKey));

    QProcess hash;
    hash.start(tool, {QStringLiteral("hash"), list});
    QVERIFY(hash.waitForFinished(30000));
    QCOMPARE(hash.readAllStandardOutput().trimmed(), sha256Hex("a list to sign"));

    // An existing key is never replaced.
    QProcess again;
    again.start(tool, {QStringLiteral("keygen"), secret});
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 1);
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it for
// the program to link.
TALIRO_TEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"
