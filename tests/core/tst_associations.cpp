/*
 * Checks how the program ties itself into the desktop: typed registry values, the file that hands
 * over an address, the desktop and autostart entries, and the default browser registration. Each
 * test works in a fresh TestHome, and the files it plants or expects are found through
 * DesktopIntegration, Platform::dataPath or XDG_DATA_HOME. Where an outside tool can judge the
 * result, runTool asks it, so desktop-file-validate, xdg-mime and xdg-settings must be installed
 * for these tests to pass.
 */
#include "core/program/DesktopIntegration.h"
#include "core/program/RegistryValues.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QProcess>
#include <QtTest>

using Platform::Registry;
using Platform::RegistryValue;

namespace {

const QString kKey = QStringLiteral("Software\\Moravel\\Taliro Pro");

// Runs a desktop tool and gives its exit code and output.
QPair<int, QString> runTool(const QString &program, const QStringList &args,
                            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Error messages are merged into the output, so a failed check can show them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // Gives up after 30 seconds. waitForFinished also returns false when the program could not be
    // started, so -1 covers that case too.
    if (!process.waitForFinished(30000))
        return {-1, QStringLiteral("hung")};
    // Trimming removes the final line break, which lets callers compare the output with a plain
    // name.
    return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}

QString readFile(const QString &path)
{
    return QString::fromUtf8(ReadFileBytes(path));
}

// Plants a file, with the folders it needs.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && WriteFileBytes(path, bytes);
}

// Where each of the small files the program writes lives.
QString smallFilePath(const QString &file)
{
    if (file == u"desktop file")
        return DesktopIntegration::desktopFilePath();
    if (file == u"autostart entry")
        return DesktopIntegration::autostartFilePath();
    // Any other name, here "temp.url", is taken as a file in the program's data folder.
    return Platform::dataPath(file);
}

// Writes one of them as the program does, with the text as its address or
// the launcher's path.
bool writeSmallFile(const QString &file, const QString &text)
{
    if (file == u"temp.url")
        return WriteTempUrlFile(text);
    if (file == u"desktop file")
        return DesktopIntegration::writeDesktopFile(text);
    return DesktopIntegration::setAutostart(text, true);
}

} // namespace

class AssociationsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void init()
    {
        // This slot hides the base class's init, so that one has to be called by name.
        TaliroTestCase::init();
        // Qt Test calls init before every test and every data row, so a row starts without the
        // files of the one before.
        m_home.reset(new TestHome);
    }
    // Runs after a failed test as well, so the home is given up before the next one is made.
    void cleanup() { m_home.reset(); }

    void writesTypedValues_data();
    void writesTypedValues();
    void readsMissingValueAsEmpty();
    void handOverFileIsReadOnce();
    void refusedWriteKeepsTheFile_data();
    void refusedWriteKeepsTheFile();
    void desktopFileValidates_data();
    void desktopFileValidates();
    void desktopFileRefusesLineBreak();
    void registrationMakesDefaultBrowser();
    void autostartFollowsSetting();

private:
    QScopedPointer<TestHome> m_home;
};

void AssociationsTest::writesTypedValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("storedType");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("number one") << QStringLiteral("1") << RegDword << int(RegistryValue::Number) << QStringLiteral("1");
    QTest::newRow("empty number") << QString() << RegDword << int(RegistryValue::Number) << QStringLiteral("0");
    // Number text is read up to the first character that is not a digit, so "12abc" is stored as
    // 12; empty text is stored as 0.
    QTest::newRow("number with tail") << QStringLiteral("12abc") << RegDword << int(RegistryValue::Number)
                                      << QStringLiteral("12");
    // Numbers are 32 bits wide and read back unsigned: -1 becomes 2^32 - 1, which is 4294967295.
    QTest::newRow("negative number") << QStringLiteral("-1") << RegDword << int(RegistryValue::Number)
                                     << QStringLiteral("4294967295");
    QTest::newRow("empty text") << QString() << RegSz << int(RegistryValue::Text) << QString();
    QTest::newRow("text") << QStringLiteral("\"C:\\x\" %1") << RegSz << int(RegistryValue::Text)
                          << QStringLiteral("\"C:\\x\" %1");
}

void AssociationsTest::writesTypedValues()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(int, storedType);
    QFETCH(QString, readBack);
    // Written as "Value" and read as "value" and "VALUE": the case of a value name does not
    // matter.
    QVERIFY(RegWriteValue(HkeyCurrentUser, kKey, QStringLiteral("Value"), text, type));
    QCOMPARE(int(Registry::value(HkeyCurrentUser + QLatin1Char('\\') + kKey, QStringLiteral("value")).type), storedType);
    // Filled beforehand so that a read which leaves the output alone shows up, above all in the
    // rows that expect empty text.
    QString out = QStringLiteral("stale");
    int outType = 0;
    QVERIFY(RegReadValue(HkeyCurrentUser, kKey, QStringLiteral("VALUE"), out, outType));
    QCOMPARE(out, readBack);
    QCOMPARE(outType, storedType);
}

void AssociationsTest::readsMissingValueAsEmpty()
{
    QString out = QStringLiteral("stale");
    int type = 7;
    // A missing value still counts as a successful read; it empties the text and sets the type to
    // 0, so callers cannot tell from the result that nothing was there.
    QVERIFY(RegReadValue(HkeyCurrentUser, kKey, QStringLiteral("Missing"), out, type));
    QCOMPARE(out, QString());
    QCOMPARE(type, 0);
}

void AssociationsTest::handOverFileIsReadOnce()
{
    // With no file written yet, reading gives empty text.
    QCOMPARE(ReadTempUrlFile(), QString());
    QVERIFY(WriteTempUrlFile(QStringLiteral("http://example.com/a?b=1\r\nsecond line\n")));
    const QFileInfo info(Platform::dataPath(QStringLiteral("temp.url")));
    // Group and others have no read permission on the file, since it holds an address the user is
    // opening.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Only the first line is handed over, without its line break.
    QCOMPARE(ReadTempUrlFile(), QStringLiteral("http://example.com/a?b=1"));
    // The first read uses the file up, so the same address is not opened twice.
    QCOMPARE(ReadTempUrlFile(), QString());

    // A URL that looks like a switch stays a URL.
    QVERIFY(WriteTempUrlFile(QStringLiteral("-lockapp")));
    QCOMPARE(ReadTempUrlFile(), QStringLiteral("-lockapp"));
}

void AssociationsTest::refusedWriteKeepsTheFile_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"temp.url", "desktop file", "autostart entry"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void AssociationsTest::refusedWriteKeepsTheFile()
{
    QFETCH(QString, file);
    const QString path = smallFilePath(file);
    // The first write has no limit and gives the old content that must survive the refused one.
    QVERIFY(writeSmallFile(file, QStringLiteral("/usr/bin/talirolaunch")));
    const QByteArray before = ReadFileBytes(path);
    QVERIFY(!before.isEmpty());

    // Starts as true, so the check below passes only if the write itself reports failure.
    bool written = true;
    {
        // The disk takes a few bytes of the new file, then no more.
        const FileSizeLimit limit(8);
        written = writeSmallFile(file, QStringLiteral("/opt/Taliro Pro/a/longer/path/talirolaunch"));
    }
    QVERIFY(!written);
    // The old bytes have to survive whole; writing straight into the file would have cut it to the
    // first 8 bytes.
    QCOMPARE(ReadFileBytes(path), before);
    const QFileInfo info(path);
    // The pattern also matches names that merely begin with the file's name, so a half-written
    // temporary file left beside it would be found.
    QCOMPARE(info.dir().entryList({info.fileName() + u'*'}, QDir::Files | QDir::Hidden), QStringList{info.fileName()});
}

void AssociationsTest::desktopFileValidates_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/talirolaunch");
    QTest::newRow("blank") << QStringLiteral("/opt/Taliro Pro/talirolaunch");
    // These characters have a meaning of their own in an Exec line: quotes, dollar and backslash
    // need escaping inside quotes, and a percent sign would otherwise begin a field code.
    QTest::newRow("quote, dollar, backslash, percent")
        << QStringLiteral("/opt/it's \"$HOME\"\\100%/talirolaunch");
}

void AssociationsTest::desktopFileValidates()
{
    QFETCH(QString, path);
    QVERIFY(DesktopIntegration::writeDesktopFile(path));
    const QString file = DesktopIntegration::desktopFilePath();
    // The entry must lie in the applications folder of the data home, where the desktop looks for
    // it.
    QVERIFY(file.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications/")));
    const auto [code, output] = runTool(QStringLiteral("desktop-file-validate"), {file});
    // The output is searched for "error" in addition to the exit code, and is shown if the check
    // fails.
    QVERIFY2(code == 0 && !output.contains(QLatin1String("error")), qPrintable(output));
    // The leading line break makes sure that MimeType begins a line and is not just part of
    // another value.
    QVERIFY(readFile(file).contains(QStringLiteral("\nMimeType=text/html;")));

    QVERIFY(DesktopIntegration::setAutostart(path, true));
    const auto [autoCode, autoOutput] = runTool(QStringLiteral("desktop-file-validate"),
                                                {DesktopIntegration::autostartFilePath()});
    QVERIFY2(autoCode == 0 && !autoOutput.contains(QLatin1String("error")), qPrintable(autoOutput));
}

void AssociationsTest::desktopFileRefusesLineBreak()
{
    // A desktop entry holds one key per line, so a line break in the path would begin a second
    // Exec key. The write is refused and no file appears.
    QVERIFY(!DesktopIntegration::writeDesktopFile(QStringLiteral("/tmp/x\nExec=/bin/evil")));
    QVERIFY(!QFile::exists(DesktopIntegration::desktopFilePath()));
}

void AssociationsTest::registrationMakesDefaultBrowser()
{
    // A real launcher in a folder whose name holds a blank, and another
    // browser installed beside it that the desktop would fall back to.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString launcher = folder.filePath(QStringLiteral("Taliro Pro/talirolaunch"));
    QVERIFY(writeFile(launcher, "#!/bin/sh\nexit 0\n"));
    QVERIFY(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString applications = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications/");
    QVERIFY(writeFile(applications + QStringLiteral("other-browser.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Other\nExec=true %u\n"
                      "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\n"));
    const QString mimeApps = DesktopIntegration::mimeAppsPath();
    // The other browser is the default for http at first, and the image/png lines have nothing to
    // do with browsers. Both are looked for again after registering.
    QVERIFY(writeFile(mimeApps, "[Added Associations]\nimage/png=viewer.desktop;\n\n"
                                "[Default Applications]\nx-scheme-handler/http=other-browser.desktop;\n"
                                "image/png=viewer.desktop\n"));
    QVERIFY(!IsDefaultBrowser(launcher));

    RegisterAssociations(launcher);
    QString command;
    int type = 0;
    RegReadValue(HkeyClassesRoot, QStringLiteral("http\\shell\\open\\command"), QString(), command, type);
    // The second argument is the literal text %1, so the expected command is the launcher in
    // quotes followed by the placeholder for the address. The quotes keep the path with its blank
    // together.
    QCOMPARE(command, QStringLiteral("\"%1\" %2").arg(launcher, QStringLiteral("%1")));
    QCOMPARE(Registry::text(QStringLiteral("HKCR\\.html"), QString()), QStringLiteral("htmlfile"));
    QCOMPARE(Registry::text(QStringLiteral("HKCU\\htmlfile\\shell\\opennew\\command"), QString()), command);
    QVERIFY(!Registry::keyExists(QStringLiteral("HKCR\\CLSID\\{0002DF01-0000-0000-C000-000000000046}")));
    // The answer was false before registering, so this shows that RegisterAssociations made the
    // difference.
    QVERIFY(IsDefaultBrowser(launcher));

    // The desktop's own tools agree, whatever else is installed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The xdg tools choose their way of answering by these variables, so values from the session
    // running the test could change the result.
    env.remove(QStringLiteral("BROWSER"));
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("DESKTOP_SESSION"));
    const auto [code, output] = runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                                     QStringLiteral("x-scheme-handler/http")}, env);
    QCOMPARE(code, 0);
    QCOMPARE(output, DesktopIntegration::desktopFileId());
    const auto [settingsCode, browser] = runTool(
        QStringLiteral("xdg-settings"), {QStringLiteral("get"), QStringLiteral("default-web-browser")}, env);
    QCOMPARE(settingsCode, 0);
    QCOMPARE(browser, DesktopIntegration::desktopFileId());
    const QString kept = readFile(mimeApps);
    // Each type must have its own line with this program in first place.
    for (const QString &type : DesktopIntegration::defaultBrowserTypes())
        QVERIFY(kept.contains(QStringLiteral("\n%1=taliro-pro.desktop;").arg(type)));
    QVERIFY(kept.contains(QStringLiteral("[Added Associations]\nimage/png=viewer.desktop;\n")));
    // This line was planted without a closing semicolon and must come back just as it was, not
    // rewritten in the form of the program's own lines.
    QVERIFY(kept.contains(QStringLiteral("\nimage/png=viewer.desktop\n")));
    // The former default is kept behind the new entry and not dropped, so the desktop still knows
    // it as the next choice.
    QVERIFY(kept.contains(QStringLiteral("x-scheme-handler/http=taliro-pro.desktop;other-browser.desktop;\n")));

    // The user picks another browser on the desktop: the test follows.
    QVERIFY(writeFile(mimeApps, "[Default Applications]\nx-scheme-handler/http=other-browser.desktop;\n"));
    QVERIFY(!IsDefaultBrowser(launcher));
}

void AssociationsTest::autostartFollowsSetting()
{
    const QString launcher = QStringLiteral("/usr/bin/talirolaunch");
    // The launch command carries the -tray switch, which appears again in the Exec line checked
    // below. The same text is used to switch autostart on and to ask whether it is on.
    const QString command = AutostartCommand(launcher);
    QVERIFY(!IsAutostartEnabled(command));
    SetAutostart(command);
    QVERIFY(IsAutostartEnabled(command));
    QVERIFY(readFile(DesktopIntegration::autostartFilePath()).contains(QStringLiteral("\nExec=/usr/bin/talirolaunch -tray\n")));

    // Empty text switches autostart off, and the autostart file is removed with it.
    SetAutostart(QString());
    QVERIFY(!IsAutostartEnabled(command));
    QVERIFY(!QFile::exists(DesktopIntegration::autostartFilePath()));
    // The Run value itself is not deleted: it stays as a text value with nothing in it.
    const RegistryValue run = Registry::value(
        QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"), QStringLiteral("Taliro Pro"));
    QCOMPARE(int(run.type), int(RegistryValue::Text));
    QCOMPARE(run.text, QString());
}

TALIRO_TEST_GUILESS_MAIN(AssociationsTest)
#include "tst_associations.moc"
