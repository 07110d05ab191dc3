/*
 * Tests the stored registry: typed values, names that ignore case, refused keys, batches, file
 * replacement and sharing between processes. Each test function or data row gets a new TestHome
 * from init(), so stored values do not carry over. The program also plays its own second process:
 * runSelf() starts the same executable with --helper, and registryMain() then hands over to
 * runRegistryHelper() instead of running the tests. The helper writes or reads one value and
 * answers through its output and exit code.
 */
#include "platform/Registry.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>

using Platform::Registry;
using Platform::RegistryValue;

namespace {
const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro");

// Second-process helper: "write <name> <type> <data>" stores a value,
// "read <name>" prints "<type>:<data>".
int runRegistryHelper(const QStringList &args)
{
    // Item 0 is still "--helper", so the command is item 1 and the value's name item 2. An
    // argument left out reads as an empty string, and a command other than "write" is taken as a
    // read.
    if (args.value(1) == QLatin1String("write")) {
        const QString name = args.value(2);
        const int type = args.value(3).toInt();
        const QString data = args.value(4);
        bool ok = false;
        // Text is the fallback for a type that is neither Number nor Bytes. Bytes travel as hex,
        // so "00ff10" becomes the three bytes 00, ff and 10, and a NUL byte survives the command
        // line.
        if (type == RegistryValue::Number)
            ok = Registry::setNumber(kKey, name, data.toUInt());
        else if (type == RegistryValue::Bytes)
            ok = Registry::setBytes(kKey, name, QByteArray::fromHex(data.toLatin1()));
        else
            ok = Registry::setText(kKey, name, data);
        return ok ? 0 : 1;
    }
    const RegistryValue value = Registry::value(kKey, args.value(2));
    QString data = value.text;
    if (value.type == RegistryValue::Number)
        data = QString::number(value.number);
    else if (value.type == RegistryValue::Bytes)
        data = QString::fromLatin1(value.bytes.toHex());
    // No newline is printed, so the caller can compare the whole output, such as "4:7" for the
    // number 7. A missing value is printed the same way and also exits with 0.
    std::printf("%d:%s", int(value.type), qPrintable(data));
    return 0;
}
} // namespace

class RegistryTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init()
    {
        // The init() declared here hides the base one, so that one has to be called by name.
        TaliroTestCase::init();
        m_home.reset(new TestHome);
    }
    void cleanup() { m_home.reset(); }

    void keepsTypes_data();
    void keepsTypes();
    void namesIgnoreCase();
    void rejectsBadKeys_data();
    void rejectsBadKeys();
    void enumeratesAndRemoves();
    void batchWritesWhatItCan();
    void unchangedWriteLeavesTheFile();
    void secondProcessSeesWrites_data();
    void secondProcessSeesWrites();
    void damagedFileIsSetAside();

private:
    QString runSelf(const QStringList &args);
    QScopedPointer<TestHome> m_home;
};

// Runs this executable as the helper and returns what it printed. A successful write prints
// nothing, so an empty string means success there, while a timeout or a non-zero exit code gives
// "failed".
QString RegistryTest::runSelf(const QStringList &args)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  TestProgram::Arguments(QStringList{QStringLiteral("--helper")} + args));
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void RegistryTest::keepsTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << int(RegistryValue::Text) << QStringLiteral("Grüße, \"quoted\"") << 0u << QByteArray();
    QTest::newRow("empty text") << int(RegistryValue::Text) << QString() << 0u << QByteArray();
    // The largest quint32, which a signed 32-bit number could not hold.
    QTest::newRow("number max") << int(RegistryValue::Number) << QString() << 0xffffffffu << QByteArray();
    QTest::newRow("number zero") << int(RegistryValue::Number) << QString() << 0u << QByteArray();
    // The length is given because the data starts with a NUL, where a plain C string would end.
    QTest::newRow("bytes with nul") << int(RegistryValue::Bytes) << QString() << 0u << QByteArray("\0\1\xff", 3);
}

void RegistryTest::keepsTypes()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(quint32, number);
    QFETCH(QByteArray, bytes);
    RegistryValue written;
    written.type = RegistryValue::Type(type);
    written.text = text;
    written.number = number;
    written.bytes = bytes;
    QVERIFY(Registry::setValue(kKey, QStringLiteral("v"), written));
    const RegistryValue read = Registry::value(kKey, QStringLiteral("v"));
    // All four fields are compared, not just the one the type uses: the others went in empty or
    // zero and must come back that way.
    QCOMPARE(int(read.type), type);
    QCOMPARE(read.text, text);
    QCOMPARE(read.number, number);
    QCOMPARE(read.bytes, bytes);
}

void RegistryTest::namesIgnoreCase()
{
    QVERIFY(Registry::setText(kKey + QStringLiteral("\\Window\\Find"), QStringLiteral("Winpos"), QStringLiteral("1,2")));
    // The short root name and the full one lead to the same key, and neither key nor value names
    // depend on case.
    QCOMPARE(Registry::text(QStringLiteral("hkcu\\SOFTWARE\\moravel\\taliro pro\\WINDOW\\find"), QStringLiteral("WINPOS")),
             QStringLiteral("1,2"));
    QVERIFY(Registry::setText(kKey + QStringLiteral("\\window\\FIND"), QStringLiteral("winpos"), QStringLiteral("3,4")));
    // Writing under another spelling changes the value but adds no second entry, and the names
    // keep the spelling they were first stored with.
    QCOMPARE(Registry::valueNames(kKey + QStringLiteral("\\Window\\Find")), QStringList{QStringLiteral("Winpos")});
    QCOMPARE(Registry::subKeys(kKey + QStringLiteral("\\Window")), QStringList{QStringLiteral("Find")});
    QCOMPARE(Registry::text(kKey + QStringLiteral("\\Window\\Find"), QStringLiteral("Winpos")), QStringLiteral("3,4"));
}

void RegistryTest::rejectsBadKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown root") << QStringLiteral("HKEY_NOWHERE\\Software");
    QTest::newRow("root alone") << QStringLiteral("HKEY_CURRENT_USER");
    // A known root can still refuse a new key. batchWritesWhatItCan() relies on the same refusal
    // for its failing entry.
    QTest::newRow("new key under HKEY_USERS") << QStringLiteral("HKEY_USERS\\htmlfile\\DefaultIcon");
}

void RegistryTest::rejectsBadKeys()
{
    QFETCH(QString, key);
    QVERIFY(!Registry::setText(key, QString(), QStringLiteral("x")));
    QVERIFY(!Registry::value(key, QString()).exists());
}

void RegistryTest::enumeratesAndRemoves()
{
    // Writing to a deep key also makes the keys above it, so http, shell and open exist without
    // calls of their own.
    QVERIFY(Registry::setText(QStringLiteral("HKCR\\http\\shell\\open\\command"), QString(), QStringLiteral("cmd")));
    QVERIFY(Registry::setNumber(QStringLiteral("HKCR\\http"), QStringLiteral("EditFlags"), 2));
    QVERIFY(Registry::createKey(QStringLiteral("HKCR\\http\\DefaultIcon")));
    QVERIFY(Registry::keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\HTTP\\Shell")));
    QCOMPARE(Registry::subKeys(QStringLiteral("HKCR")), QStringList{QStringLiteral("http")});
    // Only direct children are listed, so open and command are absent. Sorting makes the check
    // independent of the order returned; the capital D comes before the small s.
    QStringList children = Registry::subKeys(QStringLiteral("HKCR\\http"));
    children.sort();
    QCOMPARE(children, (QStringList{QStringLiteral("DefaultIcon"), QStringLiteral("shell")}));

    QVERIFY(Registry::removeValue(QStringLiteral("HKCR\\http"), QStringLiteral("editflags")));
    // The second removal finds nothing and says so with false.
    QVERIFY(!Registry::removeValue(QStringLiteral("HKCR\\http"), QStringLiteral("editflags")));
    QVERIFY(Registry::valueNames(QStringLiteral("HKCR\\http")).isEmpty());

    // Removing a key takes its whole subtree along, while its sibling DefaultIcon stays.
    QVERIFY(Registry::removeKey(QStringLiteral("HKCR\\HTTP\\shell")));
    QVERIFY(!Registry::keyExists(QStringLiteral("HKCR\\http\\shell\\open\\command")));
    QVERIFY(!Registry::value(QStringLiteral("HKCR\\http\\shell\\open\\command"), QString()).exists());
    QVERIFY(Registry::keyExists(QStringLiteral("HKCR\\http\\DefaultIcon")));
}

void RegistryTest::batchWritesWhatItCan()
{
    // The middle entry is refused, which makes setValues() return false, yet the entries around it
    // are stored. "HKCU\\a" and "HKCU\\A" are one key, so the later entry wins and the text is 3.
    const QList<Platform::RegistryEntry> entries = {
        Registry::textEntry(QStringLiteral("HKCU\\a"), QString(), QStringLiteral("1")),
        Registry::textEntry(QStringLiteral("HKEY_USERS\\a"), QString(), QStringLiteral("2")),
        Registry::textEntry(QStringLiteral("HKCU\\A"), QString(), QStringLiteral("3")),
    };
    QVERIFY(!Registry::setValues(entries));
    QCOMPARE(Registry::text(QStringLiteral("HKCU\\a"), QString()), QStringLiteral("3"));
    QVERIFY(!Registry::keyExists(QStringLiteral("HKEY_USERS\\a")));
}

// A write of what is already stored replaces nothing: the file keeps its inode.
void RegistryTest::unchangedWriteLeavesTheFile()
{
    // Gives 0 when stat() fails; the check after the first write makes sure that a real number is
    // compared from then on.
    const auto inode = [] {
        struct stat info {};
        return ::stat(QFile::encodeName(Registry::filePath()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    QVERIFY(Registry::setNumber(kKey, QStringLiteral("Kept"), 7));
    const ino_t written = inode();
    QVERIFY(written != 0);
    QVERIFY(Registry::setNumber(kKey, QStringLiteral("KEPT"), 7));
    // An empty text is still a value, so storing it under a new name replaces the file. The same
    // entry again, spelt "other", changes nothing and the inode stays.
    QVERIFY(Registry::setValues({Registry::textEntry(kKey, QStringLiteral("Other"), QString())}));
    QVERIFY(inode() != written);
    const ino_t batch = inode();
    QVERIFY(Registry::setValues({Registry::textEntry(kKey, QStringLiteral("other"), QString())}));
    QCOMPARE(inode(), batch);
    QVERIFY(Registry::setNumber(kKey, QStringLiteral("Kept"), 8));
    QVERIFY(inode() != batch);
    QCOMPARE(Registry::number(kKey, QStringLiteral("Kept")), 8u);
}

void RegistryTest::secondProcessSeesWrites_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::newRow("text") << int(RegistryValue::Text) << QStringLiteral("C:\\path with blanks");
    QTest::newRow("number") << int(RegistryValue::Number) << QStringLiteral("4294967295");
    QTest::newRow("bytes") << int(RegistryValue::Bytes) << QStringLiteral("00ff10");
}

void RegistryTest::secondProcessSeesWrites()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    // Prime this process's copy first, so a stale cache would show.
    QVERIFY(Registry::setText(kKey, QStringLiteral("Shared"), QStringLiteral("old")));
    QCOMPARE(Registry::text(kKey, QStringLiteral("Shared")), QStringLiteral("old"));

    // The child writes under SHARED and must hit the value stored here as Shared.
    QCOMPARE(runSelf({QStringLiteral("write"), QStringLiteral("SHARED"), QString::number(type), data}), QString());
    const RegistryValue read = Registry::value(kKey, QStringLiteral("shared"));
    // The type must be the one the child wrote, so this process has to notice the changed file.
    // The data is compared below, through the child's read.
    QCOMPARE(int(read.type), type);

    // And the other way round, after this process wrote again.
    QVERIFY(Registry::setNumber(kKey, QStringLiteral("Mine"), 7));
    QCOMPARE(runSelf({QStringLiteral("read"), QStringLiteral("mine")}), QStringLiteral("4:7"));
    // Writing Mine must keep what the child stored: a write based on an outdated copy would bring
    // "old" back.
    QCOMPARE(runSelf({QStringLiteral("read"), QStringLiteral("shared")}), QStringLiteral("%1:%2").arg(type).arg(data));
}

void RegistryTest::damagedFileIsSetAside()
{
    QFile file(Registry::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    // Has to come before the read that warns. Qt Test matches the text exactly and fails the test
    // if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(u"Registry: "_qs + Registry::filePath() + u" is damaged; it is set aside on the next write"_qs));
    QVERIFY(!Registry::value(kKey, QStringLiteral("x")).exists());
    // The write must succeed although the old content is unreadable, and those bytes must survive
    // in a single file beside the new one.
    QVERIFY(Registry::setText(kKey, QStringLiteral("x"), QStringLiteral("y")));
    QCOMPARE(Registry::text(kKey, QStringLiteral("x")), QStringLiteral("y"));
    const QStringList aside = QDir(m_home->dataFolder()).entryList({QStringLiteral("registry.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(m_home->dataFolder() + QLatin1Char('/') + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("{ not json"));
}

// The helper branch comes before the test object is made, so a child does its one job and does not
// start children in turn. mid(1) drops the program name.
static int registryMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--helper"))
        return runRegistryHelper(args.mid(1));
    RegistryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
TALIRO_TEST_REGISTER(registryMain)

#include "tst_registry.moc"
