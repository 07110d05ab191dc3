#include "core/program/CRegistry.h"
#include "core/security/AddressLogin.h"
#include "core/storage/CXmlFileStream.h"
#include "panels/CSessionFile.h"
#include "panels/CSessionObj.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using WinMsgCom::TalUrl;
using WinMsgCom::TalProperties::TalLogin;

namespace {

TalUrl Page(int id, const QString &label, const QString &href)
{
    TalUrl page;
    page.SetId(id);
    page.SetLabel(label);
    page.SetHref(href);
    page.SetDomain(QStringLiteral("site%1.example").arg(id));
    page.SetDomainType(TalUrl::WebDomain);
    page.SetIcon(QStringLiteral("icon%1.ico").arg(id));
    page.SetHits(id * 3);
    page.SetDateCreated(1700000000 + id);
    page.SetLastActive(1750000000 + id);
    return page;
}

QByteArray Utf16(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        const QString text = line + QStringLiteral("\r\n");
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    return bytes;
}

QStringList Hrefs(CSessionFile &session)
{
    QStringList hrefs;
    for (const TalUrl &page : session.GetUrlList().GetList())
        hrefs.append(page.GetHref());
    return hrefs;
}

const QString kHeader = QStringLiteral("<session id=\"1765000000\" description=\"Taliro Pro session file\">");
const QString kSessionEnd = QStringLiteral("</session>");
const QString kPageA = QStringLiteral("<url id=\"1\" label=\"A\" href=\"http://a.example/\" hit=\"2\"/>");
const QString kPageB = QStringLiteral("<url id=\"2\" label=\"B\" href=\"http://b.example/\" hit=\"2\"/>");

} // namespace

class SessionFileTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void writtenAndReadBackGivesSameWindows();
    void loginInAddressIsSealed();
    void savingTwiceDiffersOnlyInHeader();
    void emptySessionIsHeaderAndEndTag();
    void readingRules_data();
    void readingRules();
    void titleCannotRewriteAddress();
    void damagedFileFailsAndIsLeftAsItWas_data();
    void damagedFileFailsAndIsLeftAsItWas();
    void missingFileFails();
    void editedSessionSavedToOpenedFile();
    void failedWriteReportsError();
    void sessionObjectCopies();

private:
    QString SessionPath(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    TestHome m_home;
    QString m_folder;
};

void SessionFileTest::initTestCase()
{
    m_folder = CRegistry::GetSessionsFolder();
    QVERIFY(m_folder.startsWith(m_home.dataFolder()));
    QVERIFY(QDir().mkpath(m_folder));
    QCOMPARE(CSessionFile::GetDefaultSessionPath(), CRegistry::GetAppFolder() + QStringLiteral("default.tal"));
}

void SessionFileTest::writtenAndReadBackGivesSameWindows()
{
    CSessionFile written;
    written.AddUrl(Page(1, QStringLiteral("Zürich & \"friends\" <3"), QStringLiteral("https://www.example.com/a?x=1&y=2")));
    written.AddUrl(Page(2, QStringLiteral("Second"), QStringLiteral("http://example.org/")));
    TalUrl ftp = Page(3, QStringLiteral("Files"), QStringLiteral("ftp://files.example.net/pub/"));
    ftp.SetType(TalLogin::Ftp);
    ftp.SetHost(QStringLiteral("files.example.net"));
    ftp.SetPort(2121);
    ftp.SetAnonymous(false);
    ftp.SetRemember(true);
    ftp.SetUsername(QStringLiteral("anna"));
    ftp.SetPassword(QStringLiteral("s3cret-pass"));
    written.AddUrl(ftp);
    const QString path = SessionPath(QStringLiteral("roundtrip.tal"));
    QVERIFY(written.Save(path));
    QVERIFY(!ReadFileBytes(path).contains(QStringLiteral("s3cret-pass").toUtf8()));

    CSessionFile read;
    QVERIFY2(read.Open(path), qPrintable(read.LastError()));
    QCOMPARE(read.GetPath(), path);
    const auto &expected = written.GetUrlList().GetList();
    const auto &pages = read.GetUrlList().GetList();
    QCOMPARE(pages.size(), expected.size());
    auto want = expected.begin();
    for (const TalUrl &page : pages) {
        QCOMPARE(page.GetId(), want->GetId());
        QCOMPARE(page.GetLabel(), want->GetLabel());
        QCOMPARE(page.GetHref(), want->GetHref());
        QCOMPARE(page.GetDomain(), want->GetDomain());
        QCOMPARE(page.GetDomainType(), want->GetDomainType());
        QCOMPARE(page.GetIcon(), want->GetIcon());
        QCOMPARE(page.GetHits(), want->GetHits());
        QCOMPARE(page.GetDateCreated(), want->GetDateCreated());
        QCOMPARE(page.GetLastActive(), want->GetLastActive());
        QCOMPARE(page.GetType(), want->GetType());
        QCOMPARE(page.GetHost(), want->GetHost());
        QCOMPARE(page.GetPort(), want->GetPort());
        QCOMPARE(page.GetUsername(), want->GetUsername());
        QCOMPARE(page.GetPassword(), want->GetPassword());
        ++want;
    }

    XmlObj::Lines lines;
    QVERIFY(read.GetSessionLines(lines));
    QCOMPARE(lines.GetCount(), 3);
    auto page = pages.begin();
    for (const QString &line : lines.GetList()) {
        QVERIFY(line.startsWith(QStringLiteral("<session ")));
        QVERIFY(line.endsWith(QStringLiteral("/>")));
        QCOMPARE(XmlObj::GetAttribute(line, QStringLiteral("href")), (page++)->GetHref());
    }

}

// A window open on an address with its login: the file holds the address
// without the password, the login keeps it sealed, and the window reopened
// from the file gets the address as it was.
void SessionFileTest::loginInAddressIsSealed()
{
    const QString address = QStringLiteral("http://user:pa55word@127.0.0.1:8080/page");
    CSessionFile written;
    written.AddUrl(Page(1, QStringLiteral("Login"), address));
    const QString path = SessionPath(QStringLiteral("login.tal"));
    QVERIFY(written.Save(path));
    const QByteArray bytes = ReadFileBytes(path);
    const QString password = QStringLiteral("pa55word");
    QVERIFY(!bytes.contains(password.toUtf8()));
    QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char *>(password.utf16()), password.size() * 2)));

    CSessionFile read;
    QVERIFY2(read.Open(path), qPrintable(read.LastError()));
    QCOMPARE(Hrefs(read), QStringList{QStringLiteral("http://user@127.0.0.1:8080/page")});
    const TalUrl &page = read.GetUrlList().GetList().front();
    QCOMPARE(AddressLogin::AddressToOpen(page, page.GetHref()), address);
}

void SessionFileTest::savingTwiceDiffersOnlyInHeader()
{
    CSessionFile session;
    session.AddUrl(Page(1, QStringLiteral("One"), QStringLiteral("http://one.example/")));
    session.AddUrl(Page(2, QStringLiteral("Two"), QStringLiteral("http://two.example/")));
    const QString path = SessionPath(QStringLiteral("twice-1.tal"));
    const QString again = SessionPath(QStringLiteral("twice-2.tal"));
    QVERIFY(session.Save(path));
    QVERIFY(session.Save(again));
    CXmlFileStream first;
    CXmlFileStream second;
    QVERIFY(first.Load(path, true));
    QVERIFY(second.Load(again, true));
    QCOMPARE(first.GetLines().GetCount(), 4);
    first.GetLines().RemoveAt(0);
    second.GetLines().RemoveAt(0);
    QCOMPARE(second.GetLines().GetList(), first.GetLines().GetList());
}

void SessionFileTest::emptySessionIsHeaderAndEndTag()
{
    CSessionFile session;
    const QString path = SessionPath(QStringLiteral("empty.tal"));
    QVERIFY(session.Save(path));

    const QByteArray bytes = ReadFileBytes(path);
    QVERIFY(bytes.startsWith(QByteArray("<\0s\0", 4)));
    QVERIFY(bytes.endsWith(QByteArray(">\0\r\0\n\0", 6)));
    CXmlFileStream stream;
    QVERIFY(stream.Load(path, true));
    const auto &lines = stream.GetLines().GetList();
    QCOMPARE(lines.size(), size_t(2));
    QVERIFY(QRegularExpression(QStringLiteral("^<session id=\"\\d+\" description=\"Taliro Pro session file\">$"))
                .match(lines.front())
                .hasMatch());
    QCOMPARE(lines.back(), kSessionEnd);

    QVERIFY(session.Open(path));
    QCOMPARE(session.GetUrlList().GetCount(), 0);
    XmlObj::Lines out;
    QVERIFY(!session.GetSessionLines(out));
}

void SessionFileTest::readingRules_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("hrefs");

    const QString a = QStringLiteral("http://a.example/");
    const QString b = QStringLiteral("http://b.example/");
    QTest::newRow("items in file order") << QStringList{kHeader, kPageA, kPageB, kSessionEnd} << QStringList{a, b};
    QTest::newRow("indented items") << QStringList{kHeader, QStringLiteral("\t\t") + kPageA, QStringLiteral("   ") + kPageB, kSessionEnd}
                                    << QStringList{a, b};
    QTest::newRow("prefix in capitals is no item")
        << QStringList{kHeader, QStringLiteral("<URL id=\"1\" href=\"http://a.example/\"/>"), kSessionEnd} << QStringList{};
    QTest::newRow("blank and foreign lines ignored")
        << QStringList{kHeader, QString(), QStringLiteral("<note text=\"x\"/>"), kPageB, kSessionEnd} << QStringList{b};
    QTest::newRow("blank page dropped")
        << QStringList{kHeader, QStringLiteral("<url id=\"1\" label=\"\" href=\"about:blank\"/>"), kPageA, kSessionEnd}
        << QStringList{a};
}

void SessionFileTest::readingRules()
{
    QFETCH(QStringList, lines);
    const QString path = SessionPath(QStringLiteral("rules.tal"));
    QVERIFY(WriteFileBytes(path, Utf16(lines)));
    CSessionFile session;
    QVERIFY2(session.Open(path), qPrintable(session.LastError()));
    QTEST(Hrefs(session), "hrefs");
}

void SessionFileTest::titleCannotRewriteAddress()
{
    const QString title = QStringLiteral("Win a prize\" href=\"javascript:alert(document.cookie)");
    CSessionFile written;
    written.AddUrl(Page(1, title, QStringLiteral("http://safe.example/")));
    const QString path = SessionPath(QStringLiteral("injection.tal"));
    QVERIFY(written.Save(path));

    CSessionFile read;
    QVERIFY(read.Open(path));
    QCOMPARE(Hrefs(read), QStringList{QStringLiteral("http://safe.example/")});
    QCOMPARE(read.GetUrlList().GetList().front().GetLabel(), title);

    // Line breaks in a title cannot split the page's line.
    written.GetUrlList().RemoveAll();
    written.AddUrl(Page(2, QStringLiteral("two\nlines\r\n"), QStringLiteral("http://two.example/")));
    QVERIFY(written.Save(path));
    QVERIFY2(read.Open(path), qPrintable(read.LastError()));
    QCOMPARE(read.GetUrlList().GetList().front().GetLabel(), QStringLiteral("two lines"));

    // A line of an older file without entities reads as it was written.
    QVERIFY(WriteFileBytes(path, Utf16({kHeader, QStringLiteral("<url id=\"1\" label=\"Tom & Jerry\" href=\"http://t.example/\"/>"), kSessionEnd})));
    QVERIFY(read.Open(path));
    QCOMPARE(read.GetUrlList().GetList().front().GetLabel(), QStringLiteral("Tom & Jerry"));
}

void SessionFileTest::damagedFileFailsAndIsLeftAsItWas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray whole = Utf16({kHeader, kPageA, kPageB, kSessionEnd});
    const QByteArray lineTwoEnd = Utf16({kHeader, kPageA});
    QTest::newRow("cut inside an item line") << whole.left(lineTwoEnd.size() + 40) << "cut short";
    QTest::newRow("cut after an item line") << lineTwoEnd << "ends before its last line";
    QTest::newRow("half a character") << whole.left(whole.size() - 1) << "middle of a character";
    QByteArray eightBit = (kHeader + QStringLiteral("\r\n") + kPageA + QStringLiteral("\r\n") + kSessionEnd).toLatin1();
    if (eightBit.size() % 2)
        eightBit.append('\n');
    QTest::newRow("8-bit encoding") << eightBit << "not a session file";
    QTest::newRow("empty file") << QByteArray() << "not a session file";
    QByteArray zeroed = whole;
    zeroed.replace(lineTwoEnd.size() - 20, 8, QByteArray(8, '\0'));
    QTest::newRow("zeroed block") << zeroed << "zero characters";
}

void SessionFileTest::damagedFileFailsAndIsLeftAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = SessionPath(QStringLiteral("damaged.tal"));
    QVERIFY(WriteFileBytes(path, bytes));

    CSessionFile session;
    QVERIFY(!session.Open(path));
    QVERIFY2(session.LastError().contains(reason), qPrintable(session.LastError()));
    QVERIFY(session.LastError().contains(QStringLiteral("damaged.tal")));
    QCOMPARE(session.GetUrlList().GetCount(), 0);
    QVERIFY(session.GetPath().isEmpty());

    session.AddUrl(Page(9, QStringLiteral("New"), QStringLiteral("http://new.example/")));
    QVERIFY(!session.SaveToOpenedFile());
    QCOMPARE(ReadFileBytes(path), bytes);
}

void SessionFileTest::missingFileFails()
{
    CSessionFile session;
    session.AddUrl(Page(1, QStringLiteral("Old"), QStringLiteral("http://old.example/")));
    QVERIFY(!session.Open(SessionPath(QStringLiteral("nothing-here.tal"))));
    QVERIFY(session.LastError().contains(QStringLiteral("cannot be read")));
    QCOMPARE(session.GetUrlList().GetCount(), 0);
}

void SessionFileTest::editedSessionSavedToOpenedFile()
{
    const QString path = SessionPath(QStringLiteral("edited.tal"));
    QVERIFY(WriteFileBytes(path, Utf16({kHeader, kPageA, kPageB, kSessionEnd})));

    CSessionFile session;
    QVERIFY(session.Open(path));
    session.GetUrlList().RemoveAt(0);
    session.AddUrl(Page(3, QStringLiteral("Third"), QStringLiteral("http://c.example/")));
    QVERIFY(session.SaveToOpenedFile());

    CSessionFile reread;
    QVERIFY(reread.Open(path));
    STLContainerEx::ListEx<QString> addresses;
    QVERIFY(reread.GetAddressList(addresses));
    QCOMPARE(QStringList(addresses.GetList().begin(), addresses.GetList().end()),
             (QStringList{QStringLiteral("http://b.example/"), QStringLiteral("http://c.example/")}));
}

void SessionFileTest::failedWriteReportsError()
{
    const QString path = SessionPath(QStringLiteral("kept.tal"));
    const QByteArray original = Utf16({kHeader, kPageA, kSessionEnd});
    QVERIFY(WriteFileBytes(path, original));

    CSessionFile session;
    QVERIFY(session.Open(path));
    const QString impossible = path + QStringLiteral("/inside-a-file.tal");
    QVERIFY(!session.Save(impossible));
    QVERIFY2(session.LastError().contains(QStringLiteral("could not be written: the disk that holds the folder")),
             qPrintable(session.LastError()));
    QVERIFY2(session.LastError().contains(QStringLiteral("(Not a directory)")), qPrintable(session.LastError()));
    QCOMPARE(session.GetPath(), path);
    QCOMPARE(ReadFileBytes(path), original);
}

void SessionFileTest::sessionObjectCopies()
{
    CSessionObj session;
    session.SetName(QStringLiteral("Feeds"));
    session.GetPages().Insert(Page(1, QStringLiteral("A"), QStringLiteral("http://a.example/")), -1);
    const CSessionObj copy(session);
    QCOMPARE(copy.GetName(), QStringLiteral("Feeds"));
    QCOMPARE(copy.GetPages().GetCount(), 1);
    session.Reset();
    QVERIFY(session.GetName().isEmpty());
    QCOMPARE(session.GetPages().GetCount(), 0);
    QCOMPARE(copy.GetPages().GetCount(), 1);
}

TALIRO_TEST_GUILESS_MAIN(SessionFileTest)
#include "tst_sessionfile.moc"
