#include "core/program/LauncherLink.h"
#include "core/security/CCryptoInterface.h"
#include "core/security/CipherSettings.h"
#include "core/security/DatabaseKey.h"
#include "core/program/LauncherSettings.h"
#include "platform/Link.h"
#include "tests/common/FileBytes.h"
#include "tests/common/SecretService.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDirIterator>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kAtRest = "enciphered bytes as they were";
const QByteArray kWorking = "<database id=\"200\">\n<item url=\"http://kept.example/\"/>\n</database>\n";

enum class KeyPlace { File, FileWithService, Service };

// Where a locked keyring comes from: a lock in the keyring that runs, or a
// login that loaded it from its file and did not unlock it.
enum class LockedAt { RunningKeyring, Login };

bool lockKeyring(SecretService &service, LockedAt locked, QString &why)
{
    if (locked == LockedAt::Login)
        return service.restartLocked(why);
    why = u"the keyring did not lock"_s;
    return service.lockDefaultKeyring();
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        found.insert(file, ReadFileBytes(file));
    }
    return found;
}

} // namespace

Q_DECLARE_METATYPE(KeyPlace)
Q_DECLARE_METATYPE(LockedAt)

// The real launcher and its database key: a key that cannot be read stops it
// with a message before it enciphers or deciphers anything; with a secret
// service the key lives there.
class LauncherKeyTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unreadableKeyStopsTheLauncher_data();
    void unreadableKeyStopsTheLauncher();
    void keyMovesIntoTheSecretService();
    void keyThatDoesNotFitStopsTheLauncher_data();
    void keyThatDoesNotFitStopsTheLauncher();
    void lockedKeyringIsAskedToUnlockAndNamed_data();
    void lockedKeyringIsAskedToUnlockAndNamed();
    void unlockedKeyringGivesItsKey_data();
    void unlockedKeyringGivesItsKey();

private:
    QString path(const QString &name) const { return m_home->dataFolder() + u'/' + name; }
    void encipherDatabase(const QString &key);
    QStringList browserStarts() const;
    void startLauncher(const QProcessEnvironment &environment);
    // Runs the launcher until it ends by itself; its exit code and what it said.
    int runToEnd(QString &said);
    qint64 send(int command, int argument);
    void endLauncher();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QProcess> m_launcher;
};

void LauncherKeyTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    const QString script = m_home->path() + u"/fakebrowser"_s;
    QVERIFY(WriteFileBytes(script, "#!/bin/sh\necho start >> \"$0.log\"\n"));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    LauncherSettings::setBrowserProgram(script);
}

void LauncherKeyTest::cleanup()
{
    if (m_launcher && m_launcher->state() != QProcess::NotRunning) {
        m_launcher->kill();
        m_launcher->waitForFinished();
    }
    m_launcher.reset();
    m_home.reset();
}

QStringList LauncherKeyTest::browserStarts() const
{
    return QString::fromUtf8(ReadFileBytes(m_home->path() + u"/fakebrowser.log"_s)).split(u'\n', Qt::SkipEmptyParts);
}

void LauncherKeyTest::startLauncher(const QProcessEnvironment &environment)
{
    m_launcher = std::make_unique<QProcess>();
    m_launcher->setProcessEnvironment(environment);
    m_launcher->start(QStringLiteral(TALIRO_BINARY_DIR "/bin/talirolaunch"), {});
    QVERIFY(m_launcher->waitForStarted());
}

int LauncherKeyTest::runToEnd(QString &said)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TALIRO_MESSAGE_BOX_ANSWER"_s, u"default"_s);
    startLauncher(environment);
    if (!m_launcher->waitForFinished(30000))
        return -1;
    said = QString::fromUtf8(m_launcher->readAllStandardError());
    return m_launcher->exitStatus() == QProcess::NormalExit ? m_launcher->exitCode() : -1;
}

qint64 LauncherKeyTest::send(int command, int argument)
{
    const Platform::LinkMessage message{Message::Link::Command, quint64(command), argument};
    return Platform::Link::send(LauncherWindowTitle, message, 10000).value_or(-1);
}

// The exit the browser sends as it ends: a launcher that has not yet seen
// the fake browser (which ends at once) go refuses and ends once it has.
void LauncherKeyTest::endLauncher()
{
    const qint64 reply = send(LauncherCommand::Exit, 0);
    QVERIFY2(reply == 1 || reply == 2, qPrintable(u"the exit answered %1"_s.arg(reply)));
    QVERIFY(m_launcher->waitForFinished(10000));
    QCOMPARE(m_launcher->exitCode(), 0);
}

void LauncherKeyTest::unreadableKeyStopsTheLauncher_data()
{
    QTest::addColumn<QByteArray>("keyFile");
    QTest::addColumn<bool>("keyFilePresent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("enciphered");
    const QString atRest = u"gui-dbu"_s;
    QTest::newRow("not a key") << QByteArray("not a key\n") << true << u"is damaged"_s << atRest;
    QTest::newRow("empty") << QByteArray() << true << u"is damaged"_s << atRest;
    // No new key over enciphered files; this machine has no secret service.
    const QString unreachable = u"secret service, which cannot be reached"_s;
    QTest::newRow("missing") << QByteArray() << false << unreachable << atRest;
    QTest::newRow("missing, only an older backup left") << QByteArray() << false << unreachable << u"db-bk/gui-dbu.3"_s;
}

void LauncherKeyTest::unreadableKeyStopsTheLauncher()
{
    QFETCH(QByteArray, keyFile);
    QFETCH(bool, keyFilePresent);
    QFETCH(QString, message);
    QFETCH(QString, enciphered);
    if (keyFilePresent)
        QVERIFY(WriteFileBytes(CipherSettings::databaseKeyPath(), keyFile));
    QVERIFY(QDir().mkpath(QFileInfo(path(enciphered)).path()));
    QVERIFY(WriteFileBytes(path(enciphered), kAtRest));
    QVERIFY(WriteFileBytes(path(u"address-dbu.taldb"_s), kWorking));

    QString said;
    QCOMPARE(runToEnd(said), 1);
    QVERIFY2(said.contains(message), qPrintable(said));
    const QByteArray log = ReadFileBytes(path(u"errorlog.txt"_s));
    const QString logText = QString::fromUtf16(reinterpret_cast<const char16_t *>(log.constData()), log.size() / 2);
    QVERIFY2(logText.contains(message), qPrintable(logText));
    // Nothing enciphered, deciphered or started; the key file as it was.
    QCOMPARE(ReadFileBytes(path(enciphered)), kAtRest);
    QVERIFY(!QFile::exists(path(u"gui-dbu.taldb"_s)));
    QCOMPARE(ReadFileBytes(path(u"address-dbu.taldb"_s)), kWorking);
    QVERIFY(!QFile::exists(path(u"address-dbu"_s)));
    QCOMPARE(QFile::exists(CipherSettings::databaseKeyPath()), keyFilePresent);
    QCOMPARE(ReadFileBytes(CipherSettings::databaseKeyPath()), keyFile);
    QVERIFY(browserStarts().isEmpty());
}

void LauncherKeyTest::keyMovesIntoTheSecretService()
{
    const QProcessEnvironment withoutService = QProcessEnvironment::systemEnvironment();
    SecretService service;
    QString why;
    QVERIFY2(service.start(why), qPrintable(why));
    const QString key = CipherSettings::makeKey();
    QVERIFY(WriteFileBytes(CipherSettings::databaseKeyPath(), key.toLatin1() + '\n'));
    QVERIFY(WriteFileBytes(path(u"address-dbu.taldb"_s), kWorking));

    // The first start moves the key into the service and enciphers with it.
    startLauncher(QProcessEnvironment::systemEnvironment());
    QTRY_COMPARE(browserStarts().size(), 1);
    QVERIFY(!QFile::exists(CipherSettings::databaseKeyPath()));
    QCOMPARE(service.lookup(m_home->dataFolder(), DatabaseKey::secretName), key);
    QCOMPARE(send(LauncherCommand::Encipher, LauncherCommand::AllDatabases), 1);
    QVERIFY(QFile::exists(path(u"address-dbu"_s)));
    QVERIFY(!QFile::exists(path(u"address-dbu.taldb"_s)));
    endLauncher();

    // Without the service the key cannot be had: no new key is made.
    QString said;
    QProcessEnvironment environment = withoutService;
    environment.insert(u"TALIRO_MESSAGE_BOX_ANSWER"_s, u"default"_s);
    startLauncher(environment);
    QVERIFY(m_launcher->waitForFinished(30000));
    QCOMPARE(m_launcher->exitCode(), 1);
    said = QString::fromUtf8(m_launcher->readAllStandardError());
    QVERIFY2(said.contains(u"cannot be reached"_s), qPrintable(said));
    QVERIFY(!QFile::exists(CipherSettings::databaseKeyPath()));

    // With it again, the databases decipher as they were.
    startLauncher(QProcessEnvironment::systemEnvironment());
    QTRY_COMPARE(browserStarts().size(), 2);
    QCOMPARE(send(ILauncherLink::DecipherDatabases, LauncherCommand::AllDatabases), 1);
    QCOMPARE(ReadFileBytes(path(u"address-dbu.taldb"_s)), kWorking);
    endLauncher();
}

void LauncherKeyTest::keyThatDoesNotFitStopsTheLauncher_data()
{
    QTest::addColumn<KeyPlace>("place");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("whatToDo");
    const QString keyFile = u"The database key file %1 does not fit your databases"_s;
    const QString putBackFile = u"Put back the key file that belongs to them"_s;
    QTest::newRow("key file") << KeyPlace::File << keyFile << putBackFile;
    // Not moved into the service either.
    QTest::newRow("key file, a secret service runs") << KeyPlace::FileWithService << keyFile << putBackFile;
    QTest::newRow("secret service")
        << KeyPlace::Service << u"The database key in the desktop's secret service does not fit your databases"_s
        << u"Put the key that belongs to them back into the secret service"_s;
}

// Databases enciphered with one key, and another key in its place: the
// launcher stops with a message that names the key, and changes nothing.
void LauncherKeyTest::keyThatDoesNotFitStopsTheLauncher()
{
    QFETCH(KeyPlace, place);
    QFETCH(QString, message);
    QFETCH(QString, whatToDo);
    message.replace(u"%1"_s, CipherSettings::databaseKeyPath());
    const QString right = CipherSettings::makeKey();
    const QString wrong = CipherSettings::makeKey();
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    QVERIFY(QDir().mkpath(path(u"db-bk"_s)));
    QVERIFY(WriteFileBytes(path(u"plain"_s), kWorking));
    for (const QString &name : {u"gui-dbu"_s, u"history-dbu"_s, u"db-bk/gui-dbu"_s})
        QVERIFY(crypto.CryptFile(path(u"plain"_s), path(name), right, CCryptoInterface::Encipher));
    QVERIFY(QFile::remove(path(u"plain"_s)));
    QVERIFY(WriteFileBytes(path(u"address-dbu.taldb"_s), kWorking));
    SecretService service;
    if (place != KeyPlace::File) {
        QString why;
        QVERIFY2(service.start(why), qPrintable(why));
    }
    if (place == KeyPlace::Service)
        QVERIFY(service.store(m_home->dataFolder(), DatabaseKey::secretName, wrong));
    else
        QVERIFY(WriteFileBytes(CipherSettings::databaseKeyPath(), wrong.toLatin1() + '\n'));
    const QMap<QString, QByteArray> before = filesUnder(m_home->dataFolder());

    QString said;
    QCOMPARE(runToEnd(said), 1);
    QVERIFY2(said.contains(message), qPrintable(said));
    const QByteArray log = ReadFileBytes(path(u"errorlog.txt"_s));
    const QString logText = QString::fromUtf16(reinterpret_cast<const char16_t *>(log.constData()), log.size() / 2);
    QVERIFY2(logText.contains(message) && logText.contains(whatToDo), qPrintable(logText));
    // The error log is the only file written; no browser started.
    QMap<QString, QByteArray> after = filesUnder(m_home->dataFolder());
    after.remove(path(u"errorlog.txt"_s));
    QCOMPARE(after, before);
    QVERIFY(browserStarts().isEmpty());
    if (place == KeyPlace::FileWithService)
        QCOMPARE(service.lookup(m_home->dataFolder(), DatabaseKey::secretName), QString());
}

// gui-dbu, enciphered with the key.
void LauncherKeyTest::encipherDatabase(const QString &key)
{
    CCryptoInterface crypto;
    QVERIFY(crypto.Init(CCryptoInterface::libraryPath()));
    QVERIFY(WriteFileBytes(path(u"plain"_s), kWorking));
    QVERIFY(crypto.CryptFile(path(u"plain"_s), path(u"gui-dbu"_s), key, CCryptoInterface::Encipher));
    QVERIFY(QFile::remove(path(u"plain"_s)));
}

void LauncherKeyTest::lockedKeyringIsAskedToUnlockAndNamed_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::addColumn<LockedAt>("locked");
    QTest::newRow("enciphered databases") << true << LockedAt::RunningKeyring;
    // No key may be made anew beside the one in the keyring.
    QTest::newRow("nothing enciphered yet") << false << LockedAt::RunningKeyring;
    QTest::newRow("enciphered databases, locked since login") << true << LockedAt::Login;
    QTest::newRow("nothing enciphered yet, locked since login") << false << LockedAt::Login;
}

// A new login whose keyring is still locked: the launcher asks the service
// to unlock it (the desktop's own prompt, which this bus cannot show), then
// says the keyring is locked, and changes nothing.
void LauncherKeyTest::lockedKeyringIsAskedToUnlockAndNamed()
{
    QFETCH(bool, enciphered);
    QFETCH(LockedAt, locked);
    const QString key = CipherSettings::makeKey();
    if (enciphered)
        encipherDatabase(key);
    QVERIFY(WriteFileBytes(path(u"address-dbu.taldb"_s), kWorking));
    SecretService service;
    QString why;
    QVERIFY2(service.start(why), qPrintable(why));
    QVERIFY(service.store(m_home->dataFolder(), DatabaseKey::secretName, key));
    QVERIFY2(lockKeyring(service, locked, why), qPrintable(why));
    QVERIFY2(service.watchUnlocks(why), qPrintable(why));
    const QMap<QString, QByteArray> before = filesUnder(m_home->dataFolder());

    QString said;
    QCOMPARE(runToEnd(said), 1);
    QTRY_VERIFY(service.unlockAsked());
    const QString message = u"The desktop's keyring that holds the database key is locked"_s;
    QVERIFY2(said.contains(message) && !said.contains(u"key file"_s), qPrintable(said));
    const QByteArray log = ReadFileBytes(path(u"errorlog.txt"_s));
    const QString logText = QString::fromUtf16(reinterpret_cast<const char16_t *>(log.constData()), log.size() / 2);
    QVERIFY2(logText.contains(message) && logText.contains(u"Unlock the keyring"_s), qPrintable(logText));
    QMap<QString, QByteArray> after = filesUnder(m_home->dataFolder());
    after.remove(path(u"errorlog.txt"_s));
    QCOMPARE(after, before);
    QVERIFY(!QFile::exists(CipherSettings::databaseKeyPath()));
    QVERIFY(browserStarts().isEmpty());
}

void LauncherKeyTest::unlockedKeyringGivesItsKey_data()
{
    QTest::addColumn<LockedAt>("locked");
    QTest::newRow("locked in the running keyring") << LockedAt::RunningKeyring;
    QTest::newRow("locked since login") << LockedAt::Login;
}

// A keyring locked as the launcher starts, whose unlock prompt the person
// answers with the password: the launcher starts with the key it holds, and
// makes no other.
void LauncherKeyTest::unlockedKeyringGivesItsKey()
{
    QFETCH(LockedAt, locked);
    const QString key = CipherSettings::makeKey();
    encipherDatabase(key);
    SecretService service;
    service.answerUnlockPrompt();
    QString why;
    QVERIFY2(service.start(why), qPrintable(why));
    QVERIFY(service.store(m_home->dataFolder(), DatabaseKey::secretName, key));
    QVERIFY2(lockKeyring(service, locked, why), qPrintable(why));

    startLauncher(QProcessEnvironment::systemEnvironment());
    QTRY_COMPARE_WITH_TIMEOUT(browserStarts().size(), 1, 30000);
    QVERIFY(service.unlockPromptAnswered());
    QVERIFY(!QFile::exists(CipherSettings::databaseKeyPath()));
    QCOMPARE(send(ILauncherLink::DecipherDatabases, LauncherCommand::AllDatabases), 1);
    QCOMPARE(ReadFileBytes(path(u"gui-dbu.taldb"_s)), kWorking);
    endLauncher();
    QCOMPARE(service.lookup(m_home->dataFolder(), DatabaseKey::secretName), key);
}

TALIRO_TEST_GUILESS_MAIN(LauncherKeyTest)
#include "tst_launcherkey.moc"
