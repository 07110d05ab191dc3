/*
 * Checks how file records read, write, size, title, name and sort themselves, and how the session
 * class decides what kind of address a typed text is. Most tests feed rows of input and wanted
 * output to a fresh record or to a static call. The address tests put a message handler in place
 * that gathers errors in a local list, which separates calls that only decide from the one that
 * also reports. The page option test changes settings that belong to no object, so it stands last.
 */
#include "core/messages/PostErrorMsg.h"
#include "core/messages/StatusMsg.h"
#include "core/net/CTalSession.h"
#include "core/net/PageContent.h"
#include "core/records/CFileProperties.h"
#include "core/threads/SiteIcon.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

using namespace WinMsgCom;

// Qt Test runs the private slots in the order declared here. A slot with a partner ending in _data
// runs once for each row the partner adds, so columns and QFETCH names must match in both name and
// type.
class FilePropertiesTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void readsAttributes_data();
    void readsAttributes();
    void attributeRoundTrip();
    void fileSize_data();
    void fileSize();
    void sizeInKB_data();
    void sizeInKB();
    void paths_data();
    void paths();
    void titles();
    void titleLosesOnlyItsOwnExtension_data();
    void titleLosesOnlyItsOwnExtension();
    void nameFromPath();
    void foldersSortFirst();
    void fillsFromDisk();
    void classification_data();
    void classification();
    void addressesAreTakenAsWritten_data();
    void addressesAreTakenAsWritten();
    void smallRecords();
    void pageContentDefaults();

private:
    // A member rather than a local, so the folder is there for as long as the test object;
    // fillsFromDisk writes its file into it.
    TestHome m_home;
};

void FilePropertiesTest::readsAttributes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("icon");
    QTest::addColumn<qint64>("created");
    QTest::addColumn<qint64>("lastActive");
    // Marks a time that must come from the clock. The real second is known only when the row runs,
    // so readsAttributes swaps it in there.
    const qint64 now = -1;
    // The id "folder" alone makes the record a folder and changes the default icon from 486 to
    // 485. With no last_active given, the creation time is used for both.
    QTest::newRow("folder") << R"(<i id="folder" date_created="1100000000"/>)" << true << 485 << qint64(1100000000)
                            << qint64(1100000000);
    QTest::newRow("file") << R"(<i date_created="1100000000" last_active="1200000000"/>)" << false << 486
                          << qint64(1100000000) << qint64(1200000000);
    // A creation time this old is replaced by the current time, and the absent last_active follows
    // the replaced value, not the one in the text.
    QTest::newRow("too old is now") << R"(<i date_created="1091274758"/>)" << false << 486 << now << now;
    // A record cannot have been active before it existed: 1000 is raised to the creation time,
    // 1100000000.
    QTest::newRow("last before created") << R"(<i date_created="1100000000" last_active="1000"/>)" << false << 486
                                         << qint64(1100000000) << qint64(1100000000);
    // 4102444800 is above 2147483647, the largest signed 32-bit number, so both times must stay 64
    // bits wide from the text to the getter.
    QTest::newRow("after 2038") << R"(<i date_created="4102444800" last_active="4102444801"/>)" << false << 486
                                << qint64(4102444800) << qint64(4102444801);
    // An icon given in the text wins over the default of 486.
    QTest::newRow("own icon") << R"(<i icon="7" date_created="1100000000"/>)" << false << 7 << qint64(1100000000)
                              << qint64(1100000000);
}

void FilePropertiesTest::readsAttributes()
{
    QFETCH(QString, line);
    QFETCH(qint64, created);
    QFETCH(qint64, lastActive);
    CFileProperties file;
    QVERIFY(file.ReadAttributes(line));
    QTEST(file.IsFolder(), "folder");
    QTEST(file.GetIconIndex(), "icon");
    // Read after the attributes were, so the clock may have moved on by a second in between; the
    // slack of 1 below allows for that.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QVERIFY(qAbs(file.GetCreated() - (created < 0 ? now : created)) <= 1);
    QVERIFY(qAbs(file.GetLastActive() - (lastActive < 0 ? now : lastActive)) <= 1);
    // None of the rows has a hit count, and a record without one counts as visited once.
    QCOMPARE(file.GetHits(), 1u);
}

void FilePropertiesTest::attributeRoundTrip()
{
    CFileProperties file;
    file.SetId(QStringLiteral("link"));
    file.SetSerial(42);
    // Quotes, angle brackets and the ampersand in the address all mean something in markup, so
    // they test that writing and reading treat them as a matching pair.
    file.SetName(QStringLiteral("Name \"quoted\" <b>"));
    file.SetHref(QStringLiteral("http://example.com/?a=1&b=2"));
    file.SetDescription(QStringLiteral("about it"));
    file.SetCreated(1200000000);
    file.SetLastActive(1300000000);
    file.SetHits(5, false);
    file.SetWebsiteIcon(true);
    // The caller opens the tag and closes it: WriteAttributes adds only attributes, which is why
    // "/>" is appended before the text is read back.
    QString out = QStringLiteral("<item ");
    QVERIFY(file.WriteAttributes(out));
    // No icon was set, so the default for a plain file is written. The reader then finds it as an
    // explicit icon and must reach the same number.
    QVERIFY(out.contains(QStringLiteral("icon=\"486\" ")));
    QCOMPARE(file.GetIconIndex(), 486);
    CFileProperties back;
    QVERIFY(back.ReadAttributes(out + QStringLiteral("/>")));
    QCOMPARE(back.GetId(), file.GetId());
    QCOMPARE(back.GetSerial(), 42);
    QCOMPARE(back.GetName(), file.GetName());
    QCOMPARE(back.GetHref(), file.GetHref());
    QCOMPARE(back.GetDescription(), file.GetDescription());
    QCOMPARE(back.GetCreated(), 1200000000);
    QCOMPARE(back.GetLastActive(), 1300000000);
    QCOMPARE(back.GetHits(), 5u);
    QVERIFY(back.IsWebsiteIcon());
    QCOMPARE(back.GetIconIndex(), 486);
}

void FilePropertiesTest::fileSize_data()
{
    QTest::addColumn<quint32>("sizeKB");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<QString>("text");
    // A size of zero is shown as no text at all, not as "0 KB".
    QTest::newRow("zero") << 0u << true << "";
    QTest::newRow("1.5 MB") << 1536u << true << "1.50 MB";
    // Without scaling the unit stays KB however large the number, with commas between the
    // thousands.
    QTest::newRow("unscaled") << 1234567u << false << "1,234,567 KB";
    // One below the step to MB: 1023 stays in KB, and KB values carry no decimals.
    QTest::newRow("below a MB") << 1023u << true << "1,023 KB";
    // 1572864 / 1024 / 1024 = 1.5, so two steps up from KB lead to GB.
    QTest::newRow("GB") << 1572864u << true << "1.50 GB";
    // 2147483648 KB is one more than a signed 32-bit number holds, so the size must stay unsigned;
    // divided by 1024 three times it gives 2.
    QTest::newRow("TB") << 2147483648u << true << "2.00 TB";
}

void FilePropertiesTest::fileSize()
{
    QFETCH(quint32, sizeKB);
    QFETCH(bool, scaled);
    // Starts with text in it so that the zero row shows the old content is cleared, not left
    // standing.
    QString out = QStringLiteral("old");
    FormatFileSize(out, scaled, sizeKB);
    QTEST(out, "text");
}

// Sizes are rounded down to whole KB, except that a file with any content counts as at least 1: 1
// byte gives 1, 2047 give 1 and 2048 give 2.
void FilePropertiesTest::sizeInKB_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<quint32>("kb");
    QTest::newRow("0") << qint64(0) << 0u;
    QTest::newRow("1") << qint64(1) << 1u;
    QTest::newRow("1024") << qint64(1024) << 1u;
    QTest::newRow("2047") << qint64(2047) << 1u;
    QTest::newRow("2048") << qint64(2048) << 2u;
    // 4294967296 bytes do not fit in 32 bits but 4194304 KB do. The first factor is a qint64 so
    // that the multiplication itself is done in 64 bits.
    QTest::newRow("4 GiB") << qint64(4) * 1024 * 1024 * 1024 << 4194304u;
}

void FilePropertiesTest::sizeInKB()
{
    QFETCH(qint64, bytes);
    QTEST(CFileProperties::SizeInKB(bytes), "kb");
}

void FilePropertiesTest::paths_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("path");
    // The style picks the separator put between location and name: a backslash for 3, a slash for
    // 1.
    QTest::newRow("backslash") << "C:\\dir" << 3 << "C:\\dir\\a.txt";
    QTest::newRow("slash style") << "/pub" << 1 << "/pub/a.txt";
    // The location already ends in a separator, so none is added, and the slash stays although
    // style 3 would join with a backslash.
    QTest::newRow("ends with slash") << "/pub/" << 3 << "/pub/a.txt";
    // A separator here would turn the plain name into "/a.txt", a path from the root.
    QTest::newRow("empty location") << "" << 1 << "a.txt";
}

void FilePropertiesTest::paths()
{
    QFETCH(QString, location);
    QFETCH(int, style);
    CFileProperties file;
    file.SetHref(location);
    file.SetName(QStringLiteral("a.txt"));
    file.SetPathStyle(style);
    QTEST(file.GetPath(true), "path");
    // With false the name is left out and the location comes back exactly as it was set.
    QCOMPARE(file.GetPath(false), location);
}

void FilePropertiesTest::titles()
{
    CFileProperties file;
    file.SetName(QStringLiteral("report.final.pdf"));
    file.SetExtension(QStringLiteral(".pdf"));
    // Only the record's own extension is cut from the end; the earlier dot in "report.final" is
    // part of the title.
    QCOMPARE(file.GetTitle(-1), QStringLiteral("report.final"));
    CFileProperties folder;
    // A folder keeps its whole name, even when the name ends in the extension set on it.
    folder.SetAttributes(CFileProperties::Folder);
    folder.SetName(QStringLiteral("x.y"));
    folder.SetExtension(QStringLiteral(".y"));
    QCOMPARE(folder.GetTitle(-1), QStringLiteral("x.y"));
    file.SetName(QString(60, QLatin1Char('n')));
    // The dots count towards the limit here: a name of 60 characters comes back with at most 50
    // including "...". ObjTag::GetShortLabel differs, as it puts its dots on top of the length.
    QVERIFY(file.GetTitle(50).size() <= 50);
    QVERIFY(file.GetTitle(50).endsWith(QStringLiteral("...")));
}

void FilePropertiesTest::titleLosesOnlyItsOwnExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("title");
    QTest::newRow("its extension") << "notes.txt" << ".txt" << "notes";
    // The extension is matched without regard to case, while the part that remains keeps its
    // capitals.
    QTest::newRow("another case") << "NOTES.TXT" << ".txt" << "NOTES";
    // The name has 12 characters and the extension 13, so the place where the extension would
    // start works out as -1. That is also what a QString search returns when it finds no dot, so
    // comparing the two positions alone would take this for a match.
    QTest::newRow("one shorter than the extension, no dot") << "Twelve chars" << ".talfavorites" << "Twelve chars";
    QTest::newRow("a dot where the extension would start") << "a.b" << ".cd" << "a.b";
    QTest::newRow("shorter than the extension") << "abc" << ".talfavorites" << "abc";
    // Cutting would leave an empty title, so the name stays whole.
    QTest::newRow("only the extension") << ".txt" << ".txt" << ".txt";
    // The ending ".org" looks like an extension but is not the one set on the record, so it stays.
    QTest::newRow("another extension") << "site.example.org" << ".talfavorites" << "site.example.org";
}

void FilePropertiesTest::titleLosesOnlyItsOwnExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    CFileProperties file;
    file.SetName(name);
    file.SetExtension(extension);
    QTEST(file.GetTitle(50), "title");
}

void FilePropertiesTest::nameFromPath()
{
    CFileProperties file;
    // Backslashes separate folders as slashes do, and percent codes are decoded in the name: %20
    // becomes a blank and %26 an ampersand.
    SetFileNameFromPath(QStringLiteral("C:\\a\\My%20Doc%26Co.txt"), &file);
    QCOMPARE(file.GetName(), QStringLiteral("My Doc&Co.txt"));
    QCOMPARE(file.GetExtension(), QStringLiteral(".txt"));
    // The same record is used again, so name and extension from the first path must both be
    // replaced. The extension begins at the last dot, giving ".gz" and not ".tar.gz".
    SetFileNameFromPath(QStringLiteral("/home/u/b.tar.gz"), &file);
    QCOMPARE(file.GetName(), QStringLiteral("b.tar.gz"));
    QCOMPARE(file.GetExtension(), QStringLiteral(".gz"));
}

void FilePropertiesTest::foldersSortFirst()
{
    CFileProperties folder;
    folder.SetAttributes(CFileProperties::Folder);
    folder.SetName(QStringLiteral("zzz"));
    CFileProperties file;
    file.SetName(QStringLiteral("aaa"));
    // By name "aaa" would come before "zzz", yet the folder wins under each of these keys. That
    // includes 99, under which two files compare as equal below.
    for (int key : {0, 1, 3, 5, 10, 99}) {
        QCOMPARE(folder.Compare(file, key), -1);
        QCOMPARE(file.Compare(folder, key), 1);
    }
    CFileProperties other;
    // Capitals have lower character codes than small letters, so a plain comparison would put
    // "AAB" before "aaa". The wanted -1 shows that case is ignored.
    other.SetName(QStringLiteral("AAB"));
    QCOMPARE(file.Compare(other, CFileProperties::ByName), -1);
    QCOMPARE(file.Compare(other, 99), 0);
}

void FilePropertiesTest::fillsFromDisk()
{
    const QString path = m_home.path() + QStringLiteral("/notes.txt");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(3000, 'x'));
    // Closed before the record looks at the file, so that the buffered bytes are on disk and count
    // in the size.
    out.close();
    // The braces matter: with round brackets this line would declare a function taking a QFileInfo
    // named path.
    CFileProperties file{QFileInfo(path)};
    QCOMPARE(file.GetName(), QStringLiteral("notes.txt"));
    QCOMPARE(file.GetExtension(), QStringLiteral(".txt"));
    // 3000 / 1024 is about 2.9, rounded down to 2.
    QCOMPARE(file.GetSize(), 2u);
    QVERIFY(!file.IsFolder());
    QCOMPARE(file.GetPath(true), path);
    QVERIFY(!file.GetTypeText().isEmpty());
    CFileProperties folder{QFileInfo(m_home.path())};
    QVERIFY(folder.IsFolder());
    QCOMPARE(folder.GetSizeText(), QString());
}

// Views 10, 24 and 25 belong to addresses that can be opened and view 11 to refused ones;
// classification relies on that to derive the wanted answers of the yes or no checks.
void FilePropertiesTest::classification_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("view");
    // The one decision that travels with a request.
    QTest::addColumn<AddressKind>("address");
    QTest::newRow("bare host") << "example.com" << 18 << 10 << AddressKind::Web;
    QTest::newRow("http") << "http://example.com/" << 18 << 10 << AddressKind::Web;
    QTest::newRow("capital scheme") << "HTTP://EXAMPLE.COM/" << 18 << 10 << AddressKind::Web;
    QTest::newRow("https") << "https://example.com/" << 19 << 10 << AddressKind::Web;
    QTest::newRow("ftp") << "ftp://example.com/" << 20 << 10 << AddressKind::Ftp;
    // The kind is 18, as for any other bare host, but the leading "ftp." makes it an FTP address.
    // Kind and address are therefore separate answers.
    QTest::newRow("ftp host") << "ftp.example.com" << 18 << 10 << AddressKind::Ftp;
    QTest::newRow("mailto") << "mailto:a@b" << 22 << 10 << AddressKind::Web;
    QTest::newRow("news") << "news:x" << 23 << 10 << AddressKind::Web;
    // This has the same shape as "foo:bar" below, which is refused, so the part before a colon
    // must not be taken for a scheme too early.
    QTest::newRow("host and port") << "localhost:8080" << 18 << 10 << AddressKind::Web;
    QTest::newRow("host, port, path") << "localhost:8080/a" << 18 << 10 << AddressKind::Web;
    QTest::newRow("about") << "about:blank" << 29 << 10 << AddressKind::Web;
    QTest::newRow("javascript") << "javascript:void(0)" << 28 << 10 << AddressKind::Web;
    QTest::newRow("res") << "res:x" << 27 << 11 << AddressKind::Refused;
    QTest::newRow("shell path") << "::{20D04FE0}" << 30 << 11 << AddressKind::Refused;
    QTest::newRow("unknown scheme") << "foo:bar" << 30 << 11 << AddressKind::Refused;
    QTest::newRow("gopher") << "gopher:x" << 30 << 11 << AddressKind::Refused;
    QTest::newRow("file alone") << "file://" << 30 << 11 << AddressKind::Refused;
    // The file need not exist: a missing one still counts as a local path that may be opened. Only
    // an existing folder gets view 25.
    QTest::newRow("file url") << "file:///definitely/missing.txt" << 24 << 24 << AddressKind::LocalPath;
    QTest::newRow("missing path") << "/definitely/missing.txt" << 24 << 24 << AddressKind::LocalPath;
    QTest::newRow("existing folder") << "/" << 24 << 25 << AddressKind::LocalFolder;
    QTest::newRow("home") << "~" << 24 << 25 << AddressKind::LocalFolder;
    QTest::newRow("empty") << "" << 18 << 10 << AddressKind::Web;
}

void FilePropertiesTest::classification()
{
    QFETCH(QString, url);
    QTEST(CTalSession::ValidateUrl(url), "kind");
    QTEST(CTalSession::GetViewType(url), "view");
    QFETCH(int, view);
    QFETCH(AddressKind, address);
    // Deciding tells nobody: the caller reports a refusal.
    QStringList errors;
    // The handler refers to the local list, so it must not outlive this function.
    SetErrorMsgHandler([&](const QString &text, void *) { errors.append(text); });
    QCOMPARE(CTalSession::Classify(url), address);
    QCOMPARE(CTalSession::IsOpenable(address), view != 11);
    QCOMPARE(CTalSession::CheckUrl(url), view != 11);
    SetErrorMsgHandler({});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'|')));
    // The decision made once stands for the address wherever it goes.
    QCOMPARE(CTalSession::Refusal(url, address), CTalSession::Refusal(url));
    const AddressRecord record(url, address);
    QCOMPARE(AddressRecord::KindOf(&record), address);
}

void FilePropertiesTest::addressesAreTakenAsWritten_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("url");
    // Refused with a message, and never rewritten into another address
    // (an empty url: no valid one at all).
    QTest::newRow("unclosed IPv6 host") << "http://[::1" << false << QString();
    QTest::newRow("blank in the host") << "http://exa mple.com/" << false << QString();
    QTest::newRow("no host") << "http://" << false << "http://";
    QTest::newRow("empty host, a path") << "https:///page" << false << "https:///page";
    // Port 0 is no port: read as none, it would reach the scheme's port.
    QTest::newRow("FTP on port 0") << "ftp://127.0.0.1:0/" << false << "ftp://127.0.0.1:0/";
    // The port is compared as a number, not as text: "00" is read as 0 and refused.
    QTest::newRow("web on port 00") << "http://example.com:00/" << false << "http://example.com:0/";
    QTest::newRow("host on port 0") << "ftp.example.org:0/pub" << false << "ftp://ftp.example.org:0/pub";
    QTest::newRow("FTP on a port") << "ftp://127.0.0.1:2121/" << true << "ftp://127.0.0.1:2121/";
    // The other side of that rule: a leading zero does no harm when the number is not zero, so
    // 08080 is port 8080.
    QTest::newRow("host on a port starting 0") << "localhost:08080" << true << "http://localhost:8080";
    QTest::newRow("IPv6 host") << "http://[::1]:8080/" << true << "http://[::1]:8080/";
    // A blank is encoded as %20 in the path, whereas in the host it makes the address malformed.
    QTest::newRow("blank in the path") << "http://example.com/a b" << true << "http://example.com/a%20b";
    QTest::newRow("bare host") << "example.com" << true << "http://example.com";
    QTest::newRow("host and port") << "localhost:8080" << true << "http://localhost:8080";
    QTest::newRow("path") << "/tmp/x.html" << true << "file:///tmp/x.html";
    QTest::newRow("file url") << "file:///tmp/x.html" << true << "file:///tmp/x.html";
    QTest::newRow("about") << "about:blank" << true << "about:blank";
}

void FilePropertiesTest::addressesAreTakenAsWritten()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QFETCH(QString, url);
    QStringList errors;
    SetErrorMsgHandler([&](const QString &text, void *) { errors.append(text); });
    QCOMPARE(CTalSession::CheckUrl(address), opens);
    // Checked before CheckAndReport runs, to show that CheckUrl alone leaves no message behind.
    QVERIFY(errors.isEmpty());
    QCOMPARE(CTalSession::Refusal(address).isEmpty(), opens);
    QCOMPARE(CTalSession::CheckAndReport(address), opens);
    SetErrorMsgHandler({});
    // Each refusal among these rows is due to the way the address is written, so it counts as
    // malformed and not as a refused scheme.
    QCOMPARE(CTalSession::IsMalformed(address), !opens);
    QCOMPARE(CTalSession::Classify(address) == AddressKind::Malformed, !opens);
    // Refusal and CheckAndReport have both run by now, and together they leave exactly one
    // message, which must quote the address as typed.
    QCOMPARE(errors.size(), opens ? 0 : 1);
    if (!opens)
        QVERIFY(errors.first().contains(address));
    const QUrl loaded = CTalSession::ToUrl(address);
    QCOMPARE(loaded.isValid() ? loaded.toString(QUrl::FullyEncoded) : QString(), url);
}

void FilePropertiesTest::smallRecords()
{
    const MessageCode::StatusMsg status;
    // An unset message and document type are a single blank, not empty, so a test for empty text
    // would not recognise them.
    QCOMPARE(status.GetMsg(), QStringLiteral(" "));
    QCOMPARE(status.GetDocType(), QStringLiteral(" "));
    QVERIFY(status.IsSet());

    auto *source = new IconObjectEx::SiteIcon(true);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    source->SetIcon(image);
    source->SetUrl(QStringLiteral("http://Example.com/"));
    IconObjectEx::SiteIcon target;
    // Copied before the source is released: the target must hold the picture on its own, as the
    // source is not touched again afterwards.
    target = *source;
    source->Release();
    QCOMPARE(target.GetIcon().pixelColor(3, 3), QColor(Qt::red));
    IconObjectEx::SiteIcon other;
    other.SetUrl(QStringLiteral("HTTP://example.COM/"));
    // The two addresses differ only in the case of scheme and host and count as the same.
    QVERIFY(target.IsSameUrl(other));
    QVERIFY(IconObjectEx::SiteIcon().IsLoaded());
}

void FilePropertiesTest::pageContentDefaults()
{
    QVERIFY(GetPageImagesOption() && GetPageVideoOption() && GetPageBgSoundOption() && GetPageScriptsOption()
            && GetPageJavaOption() && GetPageActiveXOption() && GetPageFlashOption());
    // Styles are looked up by number; 2 has none and gives 0.
    QCOMPARE(CResourceManager::GetWindowStyle(1), 0x0008E0D1u);
    QCOMPARE(CResourceManager::GetWindowStyle(12), 0x0008E002u);
    QCOMPARE(CResourceManager::GetWindowStyle(2), 0u);
    SetPageScriptsOption(false);
    QVERIFY(!GetPageScriptsOption());
}

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it is
// included below, where the class is complete.
TALIRO_TEST_GUILESS_MAIN(FilePropertiesTest)
#include "tst_fileproperties.moc"
