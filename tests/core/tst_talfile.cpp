/*
 * Exercises the file helpers and the icon cache on real files in temporary folders. The first half
 * works on names and paths, the middle on making, writing, reading and removing, and the rest on
 * starting programs, opening things with the desktop, and caching icons by file type. Calls that
 * would reach the desktop are caught by a handler object, which must be unset before it goes out
 * of scope. The folder browser is likewise shared by the whole process and is put back after use.
 * Path type codes run through many checks: 0 is a folder, 1 a file, -1 neither.
 */
#include "core/storage/CTalFile.h"
#include "core/windows/TalFileIcons.h"
#include "platform/DataFolder.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Keeps embedded NUL bytes.
template<qsizetype N>
QByteArray rawBytes(const char (&text)[N])
{
    // N counts the closing NUL of the literal, hence N - 1. Passing the length keeps data that
    // starts with a zero byte, which would otherwise come out empty.
    return QByteArray(text, N - 1);
}

// Records its working folder and arguments (NUL separated) in the file named
// by its first argument.
const char kArgDump[] = "#!/bin/sh\n"
                        "out=\"$1\"; shift\n"
                        "pwd > \"$out.part\"\n"
                        "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$out.part\"\n"
                        "mv \"$out.part\" \"$out\"\n";

// One flat colour makes images easy to tell apart and to compare whole.
QImage solidImage(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A small icon theme with one picture for each given icon name.
bool makeTheme(const QString &root, const QStringList &iconNames)
{
    // Icon themes are laid out by size and then by category, and hicolor is the common fallback
    // theme. The pictures are 16 pixels wide to match the folder.
    const QString folder = root + QStringLiteral("/hicolor/16x16/mimetypes");
    if (!QDir().mkpath(folder))
        return false;
    const QImage picture = solidImage(16, Qt::blue);
    for (const QString &name : iconNames) {
        if (!picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")))
            return false;
    }
    return true;
}

} // namespace

// Stands in for the desktop: QDesktopServices hands it the addresses it would have opened, and
// they are kept in order of arrival.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // The handler is registered with the string "open", so this must stay a slot of that name.
    void open(const QUrl &url) { opened.append(url); }
};

class TalFileTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void pathParts_data();
    void pathParts();
    void ensureExtension_data();
    void ensureExtension();
    void removeExtension_data();
    void removeExtension();
    void validFileNames_data();
    void validFileNames();
    void splitFileSpec_data();
    void splitFileSpec();
    void pathType_data();
    void pathType();
    void isDirectoryFromUrl_data();
    void isDirectoryFromUrl();
    void createDirectoriesKeepsCurrentFolder();
    void createDirectoriesFailures_data();
    void createDirectoriesFailures();
    void uniqueFolderNameCounts();
    void removeFile_data();
    void removeFile();
    void internetShortcutRoundTrip_data();
    void internetShortcutRoundTrip();
    void internetShortcutRefusesLineBreaks();
    void readValue_data();
    void readValue();
    void textFilesAndLines();
    void runProgramExecutesOnlyWhenAsked();
    void runProgramOpensDocumentsWithDesktop();
    void openFolderOpensContainingFolder();
    void droppedFilesKeepOnlyLocalPaths();
    void browseForFolderWithoutBrowserCancels();
    void specialFolderEndsWithSlash();
    void iconCacheStandardEntries();
    void iconCachePreloadFillsSmallListOnly();
    void iconCachePreloadStopsAtLimit();
    void iconCacheFailsAfterShutdown();
    void typeNameOfExtension();
};

void TalFileTest::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("extension");
    QTest::newRow("file in folder") << "/a/b/page.html" << "/a/b/" << ".html";
    // The extension comes back in lower case, whatever the path has.
    QTest::newRow("capital extension") << "/a/REPORT.TXT" << "/a/" << ".txt";
    QTest::newRow("no dot") << "/a/README" << "/a/" << "";
    // Only a dot after the last slash starts an extension; the one in "dir.d" does not count.
    QTest::newRow("dot only in folder") << "/a/dir.d/file" << "/a/dir.d/" << "";
    // The last dot decides, so "x.tar.GZ" gives ".gz". A path without a slash has an empty folder.
    QTest::newRow("two dots") << "x.tar.GZ" << "" << ".gz";
    QTest::newRow("folder with slash") << "/a/b/" << "/a/b/" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TalFileTest::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, extension);
    QCOMPARE(CTalFile::GetFolder(path), folder);
    QCOMPARE(CTalFile::GetExtension(path), extension);
}

void TalFileTest::ensureExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("keepExisting");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension") << "page" << false << "page.htm";
    // The comparison ignores case, and a matching extension is left as it was written.
    QTest::newRow("same in capitals") << "page.HTM" << false << "page.HTM";
    // ".html" is not ".htm", so a second extension is added. With keepExisting, as in the next
    // row, any extension is enough.
    QTest::newRow("other extension") << "page.html" << false << "page.html.htm";
    QTest::newRow("other extension kept") << "page.html" << true << "page.html";
    QTest::newRow("no extension, keep") << "page" << true << "page.htm";
}

void TalFileTest::ensureExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, keepExisting);
    QFETCH(QString, expected);
    // The path is changed in place; the function's result is not looked at.
    CTalFile::EnsureExtension(path, QStringLiteral(".htm"), keepExisting);
    QCOMPARE(path, expected);
}

void TalFileTest::removeExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("matching") << "/a/list.url" << "/a/list";
    // Unlike the adding of an extension, the removal is case-sensitive.
    QTest::newRow("other case stays") << "/a/list.URL" << "/a/list.URL";
    QTest::newRow("other extension stays") << "/a/list.txt" << "/a/list.txt";
    QTest::newRow("no dot") << "/a/list" << "/a/list";
}

void TalFileTest::removeExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    CTalFile::RemoveExtension(path, QStringLiteral(".url"));
    QCOMPARE(path, expected);
}

void TalFileTest::validFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("valid");
    // Each bad character becomes one dash, so "://" turns into three and the length stays the
    // same.
    QTest::newRow("url") << "http://a.com/x" << "http---a.com-x";
    QTest::newRow("every bad character") << "a\\b/c:d*e?f\"g<h>i|j" << "a-b-c-d-e-f-g-h-i-j";
    QTest::newRow("already valid") << "News & more (1)" << "News & more (1)";
}

void TalFileTest::validFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, valid);
    // This must run before the name is changed. A name is invalid exactly when the row expects a
    // different one.
    QCOMPARE(CTalFile::HasInvalidNameChars(name), name != valid);
    CTalFile::MakeValidFileName(name);
    QCOMPARE(name, valid);
    // The repaired name must pass the same check that found the fault.
    QVERIFY(!CTalFile::HasInvalidNameChars(name));
}

void TalFileTest::splitFileSpec_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    // The name is percent-decoded, and here the extension keeps its capitals, unlike the one from
    // GetExtension.
    QTest::newRow("encoded blank") << "http://h.com/files/my%20report.PDF" << true << "my report.PDF" << ".PDF";
    QTest::newRow("encoded ampersand") << "http://h.com/a%26b.tar.gz" << true << "a&b.tar.gz" << ".gz";
    // False does not mean that nothing was found: the name is still filled in and only the
    // extension is empty.
    QTest::newRow("no extension") << "http://h.com/files/readme" << false << "readme" << "";
    // A question mark or an equals sign rules out a file name, even where, as in "a=b.txt", an
    // extension seems to follow.
    QTest::newRow("query") << "http://h.com/get?id=1" << false << "get?id=1" << "";
    QTest::newRow("equals") << "http://h.com/a=b.txt" << false << "a=b.txt" << "";
    QTest::newRow("no separator") << "plain.txt" << true << "plain.txt" << ".txt";
    QTest::newRow("trailing separator") << "http://h.com/dir/" << false << "" << "";
    // The dots of ".." are not the start of an extension.
    QTest::newRow("parent folder") << "http://h.com/.." << false << ".." << "";
    QTest::newRow("empty") << "" << false << "" << "";
}

void TalFileTest::splitFileSpec()
{
    QFETCH(QString, spec);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QString gotName;
    QString gotExtension;
    // The last argument is the separator; the name is what follows its last occurrence.
    QCOMPARE(CTalFile::SplitFileSpec(spec, gotName, gotExtension, QStringLiteral("/")), ok);
    QCOMPARE(gotName, name);
    QCOMPARE(gotExtension, extension);
}

void TalFileTest::pathType_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("type");
    QTest::newRow("folder") << "dir" << 0;
    QTest::newRow("folder with slash") << "dir/" << 0;
    QTest::newRow("file") << "dir/file.txt" << 1;
    QTest::newRow("missing") << "nothing" << -1;
    // The path is not cut at the question mark. If it were, the existing file would be found and
    // the type would be 1.
    QTest::newRow("question mark") << "dir/file.txt?x" << -1;
}

void TalFileTest::pathType()
{
    QFETCH(QString, relative);
    QFETCH(int, type);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir")));
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("dir/file.txt")), "x"));
    QCOMPARE(CTalFile::GetPathType(dir.path() + QLatin1Char('/') + relative), type);
    // These two do not depend on the row and simply run again with each.
    QCOMPARE(CTalFile::GetPathType(QString()), -1);
    QCOMPARE(CTalFile::GetPathType(QStringLiteral("?")), -1);
}

void TalFileTest::isDirectoryFromUrl_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("output");
    // %1 stands for the temporary folder, which holds "my dir" and "f.txt".
    QTest::newRow("file url") << "file://%1/my%20dir" << true << "%1/my dir/";
    // Blanks around the path are dropped, the one inside is kept, and a slash is added at the end.
    QTest::newRow("padded path") << "  %1/my dir  " << true << "%1/my dir/";
    QTest::newRow("path with slash") << "%1/my dir/" << true << "%1/my dir/";
    QTest::newRow("file") << "%1/f.txt" << false << "%1/f.txt";
    // On failure the text stays as given, still in its URL form, so the caller can go on to treat
    // it as something else.
    QTest::newRow("missing") << "file://%1/none" << false << "file://%1/none";
}

void TalFileTest::isDirectoryFromUrl()
{
    QFETCH(QString, input);
    QFETCH(bool, result);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("my dir")));
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("f.txt")), "x"));
    QString path = input.arg(dir.path());
    // The path is both input and output: a folder is rewritten as a plain path that ends in one
    // slash.
    QCOMPARE(CTalFile::IsDirectory(path, true), result);
    QCOMPARE(path, output.arg(dir.path()));
}

void TalFileTest::createDirectoriesKeepsCurrentFolder()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // Three levels are missing at once, one with a blank in its name.
    const QString target = dir.path() + QStringLiteral("/one/two words/three");
    QVERIFY(CTalFile::CreateDirectories(target));
    QCOMPARE(CTalFile::GetPathType(target), 0);
    // The current folder belongs to the whole process, so a change here would upset relative paths
    // elsewhere.
    QCOMPARE(QDir::currentPath(), before);
    // Creating what already exists counts as success, with or without the closing slash.
    QVERIFY(CTalFile::CreateDirectories(target + QLatin1Char('/')));
}

void TalFileTest::createDirectoriesFailures_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("madeSoFar");
    // "blocker" is a file, so no folder can be made below it. The folder before it must survive
    // the failure.
    QTest::newRow("file in the way") << "made/blocker/below" << "made";
    QTest::newRow("one character") << "" << "";
}

void TalFileTest::createDirectoriesFailures()
{
    QFETCH(QString, relative);
    QFETCH(QString, madeSoFar);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("made")));
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("made/blocker")), "x"));
    // The empty row stands for the one-character path "x", which is refused without being joined
    // to the temporary folder.
    const QString path = relative.isEmpty() ? QStringLiteral("x") : dir.filePath(relative);
    QVERIFY(!CTalFile::CreateDirectories(path));
    if (!madeSoFar.isEmpty())
        QCOMPARE(CTalFile::GetPathType(dir.filePath(madeSoFar)), 0);
    QVERIFY(!CTalFile::CreateDirectories(QString()));
}

void TalFileTest::uniqueFolderNameCounts()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Links")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Links1")));
    // Only folders count as taken. The names Links and Links1 are skipped, but this file does not
    // push the count on to Links3.
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("Links2")), "a file, not a folder"));
    QString name = QStringLiteral("Links");
    QString path;
    // The name is replaced along with the path, so both agree afterwards.
    CTalFile::MakeUniqueFolderName(dir.path() + QLatin1Char('/'), name, path);
    QCOMPARE(name, QStringLiteral("Links2"));
    QCOMPARE(path, dir.filePath(QStringLiteral("Links2")));

    name = QStringLiteral("Fresh");
    // The parent folder has no closing slash this time, and the joined path must still be right. A
    // free name gets no number.
    CTalFile::MakeUniqueFolderName(dir.path(), name, path);
    QCOMPARE(path, dir.filePath(QStringLiteral("Fresh")));
}

void TalFileTest::removeFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("testOnly");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("typeAfter");
    QTest::newRow("existing file") << "file.txt" << false << true << -1;
    // Test only answers whether the file could be removed and leaves it there, so its type is
    // still 1.
    QTest::newRow("existing file, test only") << "file.txt" << true << true << 1;
    QTest::newRow("missing file") << "missing.txt" << false << false << -1;
    QTest::newRow("missing file, test only") << "missing.txt" << true << false << -1;
    // A folder gives false in both modes, and stays.
    QTest::newRow("folder is not removed") << "folder" << false << false << 0;
    QTest::newRow("folder, test only") << "folder" << true << false << 0;
}

void TalFileTest::removeFile()
{
    QFETCH(QString, name);
    QFETCH(bool, testOnly);
    QFETCH(bool, result);
    QFETCH(int, typeAfter);
    QTemporaryDir dir;
    QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("file.txt")), "x"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(name);
    QCOMPARE(CTalFile::RemoveFile(path, testOnly), result);
    // The type is read from the disk, so a true result without a real removal would be noticed.
    QCOMPARE(CTalFile::GetPathType(path), typeAfter);
}

void TalFileTest::internetShortcutRoundTrip_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "http://www.example.com/";
    QTest::newRow("query with equals") << "http://example.com/a?b=c&d=e#f";
    QTest::newRow("blanks inside") << "file:///home/me/my page.html";
    // These characters have no place in Latin-1, so the round trip works only if both writing and
    // reading use UTF-8.
    QTest::newRow("beyond Latin-1") << QStringLiteral("http://例え.jp/ü/€");
}

void TalFileTest::internetShortcutRoundTrip()
{
    QFETCH(QString, url);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("link.url"));
    CTalFile file;
    QVERIFY(file.WriteInternetShortcut(url, path));
    // The bytes are compared in full: one section line, one URL line, both ended by CR and LF, and
    // no byte order mark.
    QCOMPARE(ReadFileBytes(path), QByteArray("[InternetShortcut]\r\nURL=") + url.toUtf8() + "\r\n");
    QString read;
    QVERIFY(file.ReadValue(read, path, QStringLiteral("URL")));
    QCOMPARE(read, url);
    // The object is used for several calls in a row, so reading must leave it closed.
    QVERIFY(!file.isOpen());
}

void TalFileTest::internetShortcutRefusesLineBreaks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("link.url"));
    CTalFile file;
    QVERIFY(file.WriteInternetShortcut(QStringLiteral("http://good/"), path));
    // Written as it is, this address would add a second URL line to the file. It is refused before
    // the file is touched, as the last check shows.
    QVERIFY(!file.WriteInternetShortcut(QStringLiteral("http://x/\r\nURL=http://evil/"), path));
    // A folder that is gone is said so, by its name.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"dir\\.url\" could not be written: the folder .*no/such, or a file in it, is gone")));
    // The warning announced just above must appear during this call; an expected message that
    // never comes fails the test.
    QVERIFY(!file.WriteInternetShortcut(QStringLiteral("http://x/"), dir.filePath(QStringLiteral("no/such/dir.url"))));
    QString read;
    QVERIFY(file.ReadValue(read, path, QStringLiteral("URL")));
    // The first address is still there, so neither refused write damaged the earlier file.
    QCOMPARE(read, QStringLiteral("http://good/"));
}

void TalFileTest::readValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    QTest::newRow("indented, blanks around") << QByteArray("[InternetShortcut]\r\n   URL =  http://a/b  \r\n") << true
                                            << "http://a/b";
    QTest::newRow("first URL line wins") << QByteArray("URL=http://one/\nURL=http://two/\n") << true << "http://one/";
    // A line that has the key but no equals sign does not end the search.
    QTest::newRow("URL without equals skipped") << QByteArray("URL\nURL=http://y/\n") << true << "http://y/";
    // Only the first equals sign splits the line, so the query of an address survives.
    QTest::newRow("value keeps later equals") << QByteArray("URL=http://a/?x=1\n") << true << "http://a/?x=1";
    QTest::newRow("no URL line") << QByteArray("[InternetShortcut]\r\nIconIndex=0\r\n") << false << "";
    QTest::newRow("key is case-sensitive") << QByteArray("url=http://a/\n") << false << "";
    QTest::newRow("empty file") << QByteArray() << false << "";
    // The byte E9 followed by a line end is not valid UTF-8, so the text is read as Latin-1
    // instead.
    QTest::newRow("Latin-1 file") << QByteArray("URL=http://a/caf\xe9\n") << true << QStringLiteral("http://a/café");
    // The zero bytes need rawBytes. "URL" occurs here without an equals sign, and the data ends in
    // half a UTF-8 letter; nothing is found.
    QTest::newRow("damaged bytes") << rawBytes("\x00\xff\xfe[Int\x01\n\x00\x00URL\n\xc3") << false << "";
    // Damage in one line does not hide a good line after it.
    QTest::newRow("damaged before URL") << rawBytes("\xff\xff\x00\x01\nURL=http://ok/\n") << true << "http://ok/";
    QTest::newRow("no line end") << QByteArray("URL=http://end/") << true << "http://end/";
}

void TalFileTest::readValue()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.url"));
    QVERIFY(WriteFileBytes(path, content));
    CTalFile file;
    // An old value is put in first, so the rows without a match prove that the output is emptied.
    QString read = QStringLiteral("stale");
    QCOMPARE(file.ReadValue(read, path, QStringLiteral("URL")), found);
    QCOMPARE(read, value);
    QVERIFY(!file.isOpen());
    // Reading must not rewrite the file.
    QCOMPARE(ReadFileBytes(path), content);

    // A missing file is reported just like a missing key: false and an empty value.
    QVERIFY(!file.ReadValue(read, dir.filePath(QStringLiteral("missing.url")), QStringLiteral("URL")));
    QCOMPARE(read, QString());
}

void TalFileTest::textFilesAndLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("temp.txt"));
    CTalFile file;
    QVERIFY(file.WriteTextFile(path, QStringLiteral("http://first/ü")));
    QString line;
    QVERIFY(file.ReadTextLine(path, line));
    QCOMPARE(line, QStringLiteral("http://first/ü"));
    QVERIFY(file.OpenText(path));
    // OpenText succeeds here and yet leaves no open device behind, so there is nothing for the
    // caller to close.
    QVERIFY(!file.isOpen());

    QVERIFY(file.WriteLines({QStringLiteral("one"), QStringLiteral("two")}, path, CTalFile::WriteMode::Replace));
    // Append goes on after the closing CR and LF of the earlier lines, so the lines do not run
    // together.
    QVERIFY(file.WriteLines({QStringLiteral("three")}, path, CTalFile::WriteMode::Append));
    QCOMPARE(ReadFileBytes(path), QByteArray("one\r\ntwo\r\nthree\r\n"));
    QVERIFY(file.ReadTextLine(path, line));
    QCOMPARE(line, QStringLiteral("one"));
    // One short line over three: the exact bytes below show that Replace leaves no rest of the old
    // content.
    QVERIFY(file.WriteLines({QStringLiteral("new")}, path, CTalFile::WriteMode::Replace));
    QCOMPARE(ReadFileBytes(path), QByteArray("new\r\n"));

    const QString missing = dir.filePath(QStringLiteral("none/x.txt"));
    // The folder itself is missing, so reading and writing both fail, and no folder is made to
    // help.
    QVERIFY(!file.OpenText(missing));
    QVERIFY(!file.ReadTextLine(missing, line));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"x\\.txt\" could not be written: the folder .*none, or a file in it, is gone")));
    QVERIFY(!file.WriteTextFile(missing, QStringLiteral("x")));
    QVERIFY(!file.WriteLines({QStringLiteral("x")}, missing, CTalFile::WriteMode::Append));
}

void TalFileTest::runProgramExecutesOnlyWhenAsked()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/my tools");
    QVERIFY(QDir().mkpath(folder));
    // Both the folder and the program have a blank in their names, so a command line split at
    // blanks would fail.
    const QString program = folder + QStringLiteral("/dump args");
    QVERIFY(WriteFileBytes(program, kArgDump));
    // Without the owner's execute permission the script could not be started.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    UrlCatcher catcher;
    // Any file address meant for the desktop lands in the catcher instead, where the check below
    // can see that none came.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString out = dir.filePath(QStringLiteral("args"));
    // The first argument names the output file. The others are full of shell characters and must
    // arrive as plain text.
    const QStringList arguments = {out, QStringLiteral("a b"), QStringLiteral("$(touch pwned)"),
                                   QStringLiteral("x;y|z&"), QStringLiteral("-tray")};
    // A program is not started when the call asks only to open a document, and it is not passed to
    // the desktop either.
    QVERIFY(!CTalFile::RunProgram(program, arguments, false, CTalFile::RunMode::OpenDocument));
    QVERIFY(CTalFile::RunProgram(program, arguments, true, CTalFile::RunMode::Execute));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(catcher.opened.isEmpty());

    // The call does not wait for the script to finish. The script writes to a ".part" file and
    // renames it last, so once this name exists the content is complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 10000);
    const QList<QByteArray> parts = ReadFileBytes(out).split('\0');
    // The folder line has no NUL after it, so the first part holds both it and the first argument:
    // the folder, a line feed, then "a b". This also shows that the program runs in its own
    // folder.
    QCOMPARE(parts.first(), folder.toUtf8() + '\n' + arguments.at(1).toUtf8());
    QCOMPARE(parts.mid(1, 3), (QList<QByteArray>{"$(touch pwned)", "x;y|z&", "-tray"}));
    // Had a shell expanded the argument, "touch" would have made this file in the working folder.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pwned")));
}

void TalFileTest::runProgramOpensDocumentsWithDesktop()
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("notes.txt"));
    // The text is a script, but the file gets no execute permission, so it counts as a document.
    QVERIFY(WriteFileBytes(document, "#!/bin/sh\necho not run\n"));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // Both modes end at the desktop for a plain document, so two equal addresses are expected from
    // this loop.
    for (const auto mode : {CTalFile::RunMode::OpenDocument, CTalFile::RunMode::Execute})
        QVERIFY(CTalFile::RunProgram(document, {QStringLiteral("ignored")}, false, mode));
    QVERIFY(CTalFile::RunProgram(QStringLiteral("https://example.com/a b"), {}, false,
                                 CTalFile::RunMode::OpenDocument));
    // A missing file and an empty name fail at once. Neither adds an address to the list checked
    // below.
    QVERIFY(!CTalFile::RunProgram(dir.filePath(QStringLiteral("missing.txt")), {}, false,
                                  CTalFile::RunMode::Execute));
    QVERIFY(!CTalFile::RunProgram(QString(), {}, false, CTalFile::RunMode::Execute));
    // The catcher is a local object, so the handlers must be gone before it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    const QUrl documentUrl = QUrl::fromLocalFile(document);
    QCOMPARE(catcher.opened,
             (QList<QUrl>{documentUrl, documentUrl, QUrl(QStringLiteral("https://example.com/a b"))}));
}

void TalFileTest::openFolderOpensContainingFolder()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.txt"));
    QVERIFY(WriteFileBytes(file, "x"));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    // A file opens the folder that holds it, and a folder opens itself, so both calls lead to the
    // same place.
    QVERIFY(CTalFile::OpenFolder(file));
    QVERIFY(CTalFile::OpenFolder(dir.path()));
    // When the folder is gone nothing is opened, which is why the count stays at 2.
    QVERIFY(!CTalFile::OpenFolder(dir.filePath(QStringLiteral("gone/f.txt"))));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.opened.size(), 2);
    for (const QUrl &url : catcher.opened)
        QCOMPARE(QDir(url.toLocalFile()).absolutePath(), QDir(dir.path()).absolutePath());
}

void TalFileTest::droppedFilesKeepOnlyLocalPaths()
{
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(QStringLiteral("/a/one.txt")), QUrl(QStringLiteral("http://h/x")),
                  QUrl::fromLocalFile(QStringLiteral("/b/two words.png"))});
    // The list already has an entry, to show that dropped files are appended and do not replace
    // it.
    QStringList files = {QStringLiteral("/earlier")};
    CTalFile::GetDroppedFiles(&drop, files);
    // A null drop adds nothing. The web address in the drop above is skipped too, as it has no
    // local path.
    CTalFile::GetDroppedFiles(nullptr, files);
    QCOMPARE(files, (QStringList{QStringLiteral("/earlier"), QStringLiteral("/a/one.txt"),
                                 QStringLiteral("/b/two words.png")}));
}

void TalFileTest::browseForFolderWithoutBrowserCancels()
{
    QString path = QStringLiteral("/start");
    // Until a browser is set, asking for a folder counts as cancelled and leaves the path alone.
    QCOMPARE(CTalFile::BrowseForFolder(QStringLiteral("Pick"), path, nullptr, 0), int(CTalFile::BrowseCancelled));
    QCOMPARE(path, QStringLiteral("/start"));
    // The browser writes its choice through the reference and returns a code, which reaches the
    // caller unchanged.
    CTalFile::SetFolderBrowser([](const QString &, QString &chosen, QObject *, int) {
        chosen = QStringLiteral("/chosen");
        return int(CTalFile::FolderChosen);
    });
    QCOMPARE(CTalFile::BrowseForFolder(QStringLiteral("Pick"), path, nullptr, 0), int(CTalFile::FolderChosen));
    QCOMPARE(path, QStringLiteral("/chosen"));
    // The browser is static, so it would otherwise stay set for the cases that follow.
    CTalFile::SetFolderBrowser({});
}

void TalFileTest::specialFolderEndsWithSlash()
{
    // The test home must exist before any folder is asked for, since the cache folder is expected
    // in its data folder.
    TestHome home;
    const QString cache = CTalFile::GetSpecialFolder(Platform::SpecialFolder::InternetCache);
    QCOMPARE(cache, Platform::dataPath(QStringLiteral("cache/")));
    // The folder is not just named but exists once it has been asked for.
    QCOMPARE(CTalFile::GetPathType(cache), 0);
    // A special folder with no counterpart here gives an empty text, without a slash.
    QCOMPARE(CTalFile::GetSpecialFolder(Platform::SpecialFolder::NetworkPlaces), QString());
    QVERIFY(CTalFile::GetProgramFolder().endsWith(QLatin1Char('/')));
    QCOMPARE(CTalFile::GetPathType(CTalFile::GetProgramFolder()), 0);
}

void TalFileTest::iconCacheStandardEntries()
{
    TalFileIcons icons;
    icons.setIconFolders({});
    // Small and large lists run in parallel: an index stands for the same entry in both.
    const QList<QImage> small = {solidImage(16, Qt::red), solidImage(16, Qt::green)};
    const QList<QImage> large = {solidImage(32, Qt::red), solidImage(32, Qt::green)};
    icons.SetBuiltinIcons(small, large);
    // Built-in icons come first, all under the key "$$$", and the two standard entries follow.
    // With two built-in icons these get the indices 2 and 3.
    QCOMPARE(icons.keys(), (QStringList{QStringLiteral("$$$"), QStringLiteral("$$$"), QStringLiteral("*"),
                                        QStringLiteral(".")}));
    QCOMPARE(icons.FindType(QStringLiteral("*")), 2);
    QCOMPARE(icons.FindType(QStringLiteral(".")), 3);
    QCOMPARE(icons.smallImage(1), small.at(1));
    // Every entry needs a picture of the right size in both lists, the standard ones included.
    for (int i = 0; i < icons.count(); ++i) {
        QCOMPARE(icons.smallImage(i).size(), QSize(16, 16));
        QCOMPARE(icons.largeImage(i).size(), QSize(32, 32));
    }

    // Setting the icons again starts afresh, so the standard entries move to 0 and 1 and the next
    // icon gets index 2.
    icons.SetBuiltinIcons({}, {});
    QCOMPARE(icons.keys(), (QStringList{QStringLiteral("*"), QStringLiteral(".")}));
    QCOMPARE(icons.AddIcon(solidImage(16, Qt::blue), QImage(), QStringLiteral(".XYZ")), 2);
    // The key was added in capitals and is found in lower case.
    QCOMPARE(icons.FindType(QStringLiteral(".xyz")), 2);
    QCOMPARE(icons.FindType(QStringLiteral(".none")), -1);
}

void TalFileTest::iconCachePreloadFillsSmallListOnly()
{
    QTemporaryDir themes;
    const QMimeDatabase mimes;
    const QMimeType html = mimes.mimeTypeForName(QStringLiteral("text/html"));
    // The theme has a picture for HTML only, so other types have nothing to show.
    QVERIFY(makeTheme(themes.path(), {html.iconName()}));

    TalFileIcons icons;
    icons.setIconFolders({themes.path()});
    icons.SetBuiltinIcons({}, {});
    // The spy is set up before the start, or the signal could be missed.
    QSignalSpy done(&icons, &TalFileIcons::preloaded);
    // False lets the filling go on after the call returns, so the end is awaited through the
    // signal.
    icons.Preload(false);
    QVERIFY(done.wait(10000));

    const int index = icons.FindType(QStringLiteral(".HTML"));
    // Indices 0 and 1 belong to the standard entries. The search was made in capitals.
    QVERIFY(index >= 2);
    QCOMPARE(icons.smallImage(index).size(), QSize(16, 16));
    // Preloading leaves the large picture empty while still giving the entry its place in the
    // list.
    QVERIFY(icons.largeImage(index).isNull());
    // A type without a picture in the theme is left out and not filled with a default.
    QCOMPARE(icons.FindType(QStringLiteral(".pdf")), -1);
    // A type may have several suffixes, and each must get exactly one entry.
    for (const QString &suffix : html.suffixes())
        QCOMPARE(icons.keys().count(QLatin1Char('.') + suffix), 1);
}

void TalFileTest::iconCachePreloadStopsAtLimit()
{
    QTemporaryDir themes;
    QStringList names;
    // Every known type gets a picture, so only the limit can stop the filling. Types may share an
    // icon name, hence the removal of duplicates.
    for (const QMimeType &type : QMimeDatabase().allMimeTypes())
        names.append(type.iconName());
    names.removeDuplicates();
    QVERIFY(makeTheme(themes.path(), names));

    TalFileIcons icons;
    icons.setIconFolders({themes.path()});
    icons.SetBuiltinIcons({}, {});
    QSignalSpy done(&icons, &TalFileIcons::preloaded);
    icons.Preload(true);
    // True does all the work inside the call, so the signal has already come without any waiting.
    QCOMPARE(done.size(), 1);
    // The count includes the standard entries, and the filling ends one above the limit.
    QCOMPARE(icons.count(), TalFileIcons::FillLimit + 1);
    // removeDuplicates returns how many keys it dropped, so 0 means that all were distinct.
    QCOMPARE(icons.keys().removeDuplicates(), 0);
    // The limit leaves many types out, so these common ones must have been added before it was
    // reached.
    for (const QString &common : {QStringLiteral(".txt"), QStringLiteral(".html"), QStringLiteral(".png"),
                                  QStringLiteral(".jpg"), QStringLiteral(".pdf"), QStringLiteral(".zip")})
        QVERIFY2(icons.FindType(common) >= 0, qPrintable(common));
}

void TalFileTest::iconCacheFailsAfterShutdown()
{
    TalFileIcons icons;
    icons.setIconFolders({});
    icons.SetBuiltinIcons({}, {});
    QCOMPARE(icons.FindType(QStringLiteral(".")), 1);
    // Shutdown follows at once, while the filling may still be under way, and nothing from it may
    // turn up afterwards.
    icons.Preload(false);
    icons.shutdown();
    // Even the standard entry, found at 1 a moment ago, is gone.
    QCOMPARE(icons.FindType(QStringLiteral(".")), -1);
    QCOMPARE(icons.count(), 0);
}

void TalFileTest::typeNameOfExtension()
{
    // The wording depends on the system's database and language, so the expected text is taken
    // from there and not written out.
    const QString plain = QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
    QVERIFY(!plain.isEmpty());
    // The file does not exist, so the name must come from the extension alone. A bare extension
    // gives the same result.
    QCOMPARE(TalFileIcons::GetTypeName(QStringLiteral("/no/such/file.txt")), plain);
    QCOMPARE(TalFileIcons::GetTypeName(QStringLiteral(".txt")), plain);
}

TALIRO_TEST_MAIN(TalFileTest)
#include "tst_talfile.moc"
