/*
 * Tests random names, program starts, the opening of URLs and paths, temporary files and special
 * folders. Started programs are observed through a small shell script that records its working
 * folder and arguments in a file, which the test waits for and takes apart. URLs go to a
 * UrlCatcher registered with QDesktopServices instead of the real desktop. Tests that ask for the
 * data, temporary or special folders create a TestHome before the first such call.
 */
#include "platform/DataFolder.h"
#include "platform/Shell.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <QtTest>

namespace {

// A program that records its working folder and its arguments (NUL
// separated) in the file named by its first argument.
const char kArgDump[] = "#!/bin/sh\n"
                        "out=\"$1\"; shift\n"
                        "pwd > \"$out.part\"\n"
                        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$out.part\"\n"
                        "mv \"$out.part\" \"$out\"\n";

// Returns the script's path, or an empty string when it cannot be written. The blank in the file
// name makes the program path itself part of the test.
QString writeArgDump(const QString &folder)
{
    const QString path = folder + QStringLiteral("/arg dump");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kArgDump) < 0)
        return {};
    // Closing writes out the buffered text before the script is run, and the owner's execute bit
    // below lets it start as a program.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// True only for a folder that gives group and others no rights: mode 0700 passes, 0750 fails on
// the group's read and execute bits. The owner's bits are not looked at.
bool isPrivateFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir()
        && !(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                   | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
}

} // namespace

// Records URLs in place of the desktop. QDesktopServices calls the handler by its name, "open", so
// that method must stay a slot or be invokable in another way.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class ShellTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void randomNameHasGroupShape_data();
    void randomNameHasGroupShape();
    void randomNamesDoNotRepeat();
    void startProgramPassesArgumentsUnchanged();
    void startProgramFailsForMissingProgram();
    void openUrlRefusesRelativeUrls();
    void openLocalPathHandsFileUrlToDesktop();
    void tempFilesArePrivate();
    void privateSpecialFoldersLiveInDataFolder_data();
    void privateSpecialFoldersLiveInDataFolder();
    void desktopSpecialFolders();
};

void ShellTest::randomNameHasGroupShape_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("pattern");
    const QString hex = QStringLiteral("[0-9A-F]+");
    // One group, three more that each end in a dash, and a last one make 1 + 3 + 1 = 5. The length
    // of a group is left open; its digits must be upper-case hex.
    QTest::newRow("five") << 5 << QStringLiteral("^%1-(%1-){3}%1$").arg(hex);
    QTest::newRow("two") << 2 << QStringLiteral("^%1-%1$").arg(hex);
    QTest::newRow("zero counts as two") << 0 << QStringLiteral("^%1-%1$").arg(hex);
    QTest::newRow("negative counts as two") << -3 << QStringLiteral("^%1-%1$").arg(hex);
}

void ShellTest::randomNameHasGroupShape()
{
    QFETCH(int, groups);
    QFETCH(QString, pattern);
    const QString name = Platform::makeRandomName(groups);
    QVERIFY2(QRegularExpression(pattern).match(name).hasMatch(), qPrintable(name));
}

void ShellTest::randomNamesDoNotRepeat()
{
    QSet<QString> seen;
    for (int i = 0; i < 20000; ++i) {
        const QString name = Platform::makeRandomName(5);
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
    }
}

void ShellTest::startProgramPassesArgumentsUnchanged()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/work folder");
    QVERIFY(QDir().mkpath(folder));
    const QString program = writeArgDump(dir.path());
    QVERIFY(!program.isEmpty());
    const QString out = dir.path() + QStringLiteral("/args");
    // A shell in between would change these: $HOME and * would expand, the backticks would run a
    // command and "; touch pwned" would make a file. The empty string would be lost if the
    // arguments were joined with blanks.
    const QStringList arguments = {QStringLiteral("two words"),  QStringLiteral("$HOME"),
                                   QStringLiteral("; touch pwned"), QStringLiteral("`id` $(id)"),
                                   QStringLiteral("'single' \"double\""), QStringLiteral("a\nb"),
                                   QString(), QStringLiteral("-n"), QStringLiteral("*"),
                                   QStringLiteral("| > < & \\")};

    qint64 pid = 0;
    QVERIFY(Platform::startProgram(program, QStringList{out} + arguments, folder, &pid));
    QVERIFY(pid > 0);
    // The script writes to a .part file and renames it at the end, so once this name exists its
    // content is complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 10000);

    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Only the first newline ends the folder line; the one inside the argument "a\nb" comes later
    // and must stay data.
    const qsizetype newline = bytes.indexOf('\n');
    QCOMPARE(QString::fromUtf8(bytes.left(newline)), folder);
    QStringList received;
    // Each argument ends with a NUL, so "x\0y\0" splits into x, y and an empty rest. That rest is
    // removed below, while a real empty argument keeps its place.
    for (const QByteArray &part : bytes.mid(newline + 1).split('\0'))
        received.append(QString::fromUtf8(part));
    received.removeLast(); // after the last terminator
    QCOMPARE(received, arguments);
    // The script ran in the work folder, so a shell would have left the file there.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pwned")));
}

void ShellTest::startProgramFailsForMissingProgram()
{
    QVERIFY(!Platform::startProgram(QStringLiteral("/nonexistent/program"), {}));
    QVERIFY(!Platform::startProgram(QString(), {}));
}

void ShellTest::openUrlRefusesRelativeUrls()
{
    UrlCatcher catcher;
    // A relative URL has no scheme, so the handler is registered for the empty one and would
    // record the URL if it were passed on.
    QDesktopServices::setUrlHandler(QString(), &catcher, "open");
    QVERIFY(!Platform::openUrl(QUrl(QStringLiteral("--help"))));
    QVERIFY(!Platform::openUrl(QUrl()));
    QDesktopServices::unsetUrlHandler(QString());
    QVERIFY(catcher.opened.isEmpty());
}

void ShellTest::openLocalPathHandsFileUrlToDesktop()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    // The file name starts with a dash and holds a blank; inside a file URL it cannot be taken for
    // an option.
    QVERIFY(Platform::openLocalPath(QStringLiteral("/tmp/-rf file.txt")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/-rf file.txt"))});
}

void ShellTest::tempFilesArePrivate()
{
    TestHome home;
    const QString folder = Platform::tempFolder();
    QCOMPARE(QFileInfo(folder).dir().absolutePath(), QDir(Platform::dataFolder()).absolutePath());
    QVERIFY(isPrivateFolder(folder));

    // The slashes in the wanted name must not become folders: both files have to lie directly in
    // the temporary folder. Both objects stay alive, so the same wanted name must lead to two
    // different files.
    const auto first = Platform::newTempFile(QStringLiteral("db/../x"));
    const auto second = Platform::newTempFile(QStringLiteral("db/../x"));
    QVERIFY(first && second);
    QVERIFY(first->fileName() != second->fileName());
    for (const auto *file : {first.get(), second.get()}) {
        QCOMPARE(QFileInfo(file->fileName()).absolutePath(), folder);
        QCOMPARE(file->permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }
}

void ShellTest::privateSpecialFoldersLiveInDataFolder_data()
{
    QTest::addColumn<Platform::SpecialFolder>("which");
    QTest::newRow("cache") << Platform::SpecialFolder::InternetCache;
    QTest::newRow("cookies") << Platform::SpecialFolder::Cookies;
    QTest::newRow("favorites") << Platform::SpecialFolder::Favorites;
    QTest::newRow("temporary") << Platform::SpecialFolder::Temporary;
}

void ShellTest::privateSpecialFoldersLiveInDataFolder()
{
    QFETCH(Platform::SpecialFolder, which);
    TestHome home;
    const QString folder = Platform::specialFolder(which);
    // The added slash demands a folder inside the data folder; a neighbour whose name merely
    // begins the same way would not pass.
    QVERIFY(folder.startsWith(Platform::dataFolder() + QLatin1Char('/')));
    QVERIFY(isPrivateFolder(folder));
}

void ShellTest::desktopSpecialFolders()
{
    TestHome home;
    QCOMPARE(Platform::specialFolder(Platform::SpecialFolder::Home), QDir::homePath());
    QVERIFY(Platform::specialFolder(Platform::SpecialFolder::Downloads).startsWith(QDir::homePath()));
    QCOMPARE(Platform::specialFolder(Platform::SpecialFolder::Drives), QStringLiteral("/"));
    // NetworkPlaces has no folder and gives an empty string. AppData is the data folder itself,
    // not a folder inside it.
    QCOMPARE(Platform::specialFolder(Platform::SpecialFolder::NetworkPlaces), QString());
    QCOMPARE(Platform::specialFolder(Platform::SpecialFolder::AppData), Platform::dataFolder());
}

TALIRO_TEST_MAIN(ShellTest)
#include "tst_shell.moc"
