#include "core/records/CFileProperties.h"
#include "core/records/TalLogin.h"
#include "core/records/TalUrl.h"
#include "core/security/AddressLogin.h"
#include "core/security/DataProtection.h"
#include "core/storage/XmlLine.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace WinMsgCom;
using namespace WinMsgCom::TalProperties;

class UrlRecordTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void freshRecordLine();
    void readsFields_data();
    void readsFields();
    void keepsLoginTypeBesideDomainType();
    void titleCannotRewriteHref();
    void mergeAndClone();
    void sameHrefIgnoresCase();
    void shortAndTrimmedHref_data();
    void shortAndTrimmedHref();
    void ipAddress_data();
    void ipAddress();
    void siteDomain_data();
    void siteDomain();
    void loginLines_data();
    void loginLines();
    void passwordIsProtected();
    void plainPasswordStillReads();
    void passwordInAddressIsKeptSealed_data();
    void passwordInAddressIsKeptSealed();
    void passwordKeptWhenItsKeyIsGone_data();
    void passwordKeptWhenItsKeyIsGone();
    void ftpLogin();
    void defaultPorts_data();
    void defaultPorts();
    void captions();
    void captionsShowAPortOfTheirOwn_data();
    void captionsShowAPortOfTheirOwn();
    void exportStaysInFolder();

private:
    TestHome m_home;
};

void UrlRecordTest::freshRecordLine()
{
    TalUrl url;
    QString line;
    QVERIFY(url.Write(line, QStringLiteral("url")));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString expected = QStringLiteral("<url id=\"0\" label=\"\" href=\"\" domain=\"\" domain_type=\"2\" icon=\"\" "
                                            "hit=\"1\" date_created=\"%1\" last_active=\"%1\" type=\"\" host=\"\" "
                                            "port=\"139\" is_anonymous=\"true\"/>");
    // The clock may tick between the record's reset and now.
    QVERIFY(line == expected.arg(now) || line == expected.arg(now - 1));
}

void UrlRecordTest::readsFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("domainType");
    QTest::newRow("about:blank") << R"(<url href="about:blank"/>)" << false << 1 << 0;
    QTest::newRow("start page") << R"(<url href="file:///x/{90D0004D-FFC9-4092-96AC-9ADAF8826C79}.htm"/>)" << false
                                << 1 << 0;
    QTest::newRow("other case is recorded") << R"(<url href="About:Blank"/>)" << true << 1 << 0;
    QTest::newRow("hit 0 is 1") << R"(<url href="http://a/" hit="0" domain_type="2"/>)" << true << 1 << 2;
    QTest::newRow("hit -1 stays") << R"(<url href="http://a/" hit="-1"/>)" << true << -1 << 0;
    QTest::newRow("hit 7") << R"(<url href="http://a/" hit="7"/>)" << true << 7 << 0;
}

void UrlRecordTest::readsFields()
{
    QFETCH(QString, line);
    QFETCH(bool, recorded);
    TalUrl url;
    QCOMPARE(url.Read(line), recorded);
    if (!recorded)
        return;
    QTEST(url.GetHits(), "hits");
    QTEST(url.GetDomainType(), "domainType");
    QVERIFY(qAbs(url.GetDateCreated() - QDateTime::currentSecsSinceEpoch()) <= 1);
}

void UrlRecordTest::keepsLoginTypeBesideDomainType()
{
    TalUrl url;
    url.SetHref(QStringLiteral("https://example.com/"));
    url.SetDomainType(0);
    url.SetType(TalLogin::Https);
    url.SetPort(443);
    url.SetHost(QStringLiteral("example.com"));
    QString line;
    url.Write(line, QStringLiteral("url"));
    TalUrl back;
    QVERIFY(back.Read(line));
    QCOMPARE(back.GetType(), int(TalLogin::Https));
    QCOMPARE(back.GetDomainType(), 0);
    QCOMPARE(back.GetPort(), quint16(443));
}

void UrlRecordTest::titleCannotRewriteHref()
{
    TalUrl url;
    const QString title = QStringLiteral("x\" href=\"javascript:alert(1)\" <&>");
    url.SetLabel(title);
    url.SetHref(QStringLiteral("http://example.com/a?b=1&c=2"));
    QString line;
    url.Write(line, QStringLiteral("url"));
    TalUrl back;
    QVERIFY(back.Read(line));
    QCOMPARE(back.GetLabel(), title);
    QCOMPARE(back.GetHref(), QStringLiteral("http://example.com/a?b=1&c=2"));
}

void UrlRecordTest::mergeAndClone()
{
    TalUrl mine;
    mine.SetHits(4);
    mine.SetDateCreated(1000);
    mine.SetUsername(QStringLiteral("me"));
    TalUrl other;
    other.SetHits(9);
    other.SetHref(QStringLiteral("http://b/"));
    other.SetLabel(QStringLiteral("B"));
    other.SetLastActive(5000);
    other.SetDateCreated(2000);

    mine.Merge(other, true);
    QCOMPARE(mine.GetHits(), 5);
    QCOMPARE(mine.GetHref(), QStringLiteral("http://b/"));
    QCOMPARE(mine.GetLabel(), QStringLiteral("B"));
    QCOMPARE(mine.GetLastActive(), 5000);
    QCOMPARE(mine.GetDateCreated(), 1000);
    QCOMPARE(mine.GetUsername(), QStringLiteral("me"));
    mine.Merge(other, false);
    QCOMPARE(mine.GetHits(), 9);

    CTalProperties properties;
    properties.SetTitle(QStringLiteral("Title"));
    properties.SetUrl(QStringLiteral("http://c/"));
    properties.SetDomain(QStringLiteral("c"));
    TalUrl cloned;
    cloned.SetHits(3);
    cloned.Clone(properties);
    QCOMPARE(cloned.GetLabel(), QStringLiteral("Title"));
    QCOMPARE(cloned.GetHref(), QStringLiteral("http://c/"));
    QCOMPARE(cloned.GetDomain(), QStringLiteral("c"));
    QCOMPARE(cloned.GetHits(), 1);
}

void UrlRecordTest::sameHrefIgnoresCase()
{
    TalUrlList list;
    TalUrl a;
    a.SetHref(QStringLiteral("http://example.com/"));
    a.SetLabel(QStringLiteral("stored"));
    list.Insert(a, -1);
    TalUrl probe;
    probe.SetHref(QStringLiteral("HTTP://Example.com/"));
    int index = -5;
    QVERIFY(list.Find(probe, index, true));
    QCOMPARE(index, 0);
    QCOMPARE(probe.GetLabel(), QStringLiteral("stored"));
}

void UrlRecordTest::shortAndTrimmedHref_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("shortened");
    QTest::addColumn<QString>("trimmed");
    const QString h47 = QStringLiteral("http://") + QString(40, QLatin1Char('a'));
    const QString h60 = QStringLiteral("http://") + QString(53, QLatin1Char('b'));
    QTest::newRow("47 whole") << h47 << h47 << QString(40, QLatin1Char('a'));
    QTest::newRow("60 cut to 50") << h60 << h60.left(47) + QStringLiteral("...") << QString(53, QLatin1Char('b'));
    QTest::newRow("http slash") << "http://example.com/" << "http://example.com/" << "example.com";
    QTest::newRow("https keeps scheme") << "https://example.com/" << "https://example.com/" << "https://example.com";
    // Only the site's own "/" goes: any other is part of the address.
    QTest::newRow("folder") << "http://example.com/feeds/" << "http://example.com/feeds/" << "example.com/feeds/";
    QTest::newRow("https folder") << "https://example.com/a/b/" << "https://example.com/a/b/" << "https://example.com/a/b/";
    QTest::newRow("query") << "http://example.com?next=/" << "http://example.com?next=/" << "example.com?next=/";
    QTest::newRow("site with space") << "http://example.com /" << "http://example.com /" << "example.com";
    QTest::newRow("empty") << "" << "" << "";
}

void UrlRecordTest::shortAndTrimmedHref()
{
    QFETCH(QString, href);
    TalUrl url;
    url.SetHref(href);
    QTEST(url.GetHrefShort(50), "shortened");
    QVERIFY(url.GetHrefShort(50).size() <= 50);
    QCOMPARE(url.GetHrefShort(-1), href);
    url.TrimHref();
    QTEST(url.GetHref(), "trimmed");
}

void UrlRecordTest::ipAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ip");
    QTest::newRow("plain") << "10.0.0.1" << true;
    QTest::newRow("top") << "255.255.255.255" << true;
    QTest::newRow("three parts") << "10.0.0" << false;
    QTest::newRow("letter") << "10.0.0.1a" << false;
    QTest::newRow("over 255") << "999.1.1.1" << false;
    QTest::newRow("empty octet") << "1...2" << false;
    QTest::newRow("too long") << "0010.0000.0.1111" << false;
}

void UrlRecordTest::ipAddress()
{
    QFETCH(QString, text);
    QTEST(IsIpAddress(text), "ip");
}

void UrlRecordTest::siteDomain_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("dropWww");
    QTest::addColumn<QString>("domain");
    QTest::newRow("path") << "http://news.example.com/a/b" << true << "example.com";
    QTest::newRow("co.uk dropped") << "www.shop.example.co.uk" << true << "example.co.uk";
    QTest::newRow("co.uk kept") << "www.shop.example.co.uk" << false << "www.example.co.uk";
    QTest::newRow("de kept") << "www.example.de" << false << "www.example.de";
    QTest::newRow("bare de") << "example.de" << false << "example.de";
    QTest::newRow("www dropped") << "www.example.com" << true << "example.com";
    QTest::newRow("ip") << "192.168.0.1" << true << "192.168.0.1";
}

void UrlRecordTest::siteDomain()
{
    QFETCH(QString, url);
    QFETCH(bool, dropWww);
    QTEST(GetSiteDomain(url, dropWww), "domain");
}

void UrlRecordTest::loginLines_data()
{
    QTest::addColumn<bool>("anonymous");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("expected");
    QTest::newRow("anonymous") << true << true << R"(type="ftp:" host="h" port="21" is_anonymous="true" )";
    QTest::newRow("not kept") << false << false
                              << R"(type="ftp:" host="h" port="21" username="u" password="" is_remember="false" )"
                                 R"(is_anonymous="false" )";
}

void UrlRecordTest::loginLines()
{
    QFETCH(bool, anonymous);
    QFETCH(bool, remember);
    TalLogin login;
    login.SetType(TalLogin::Ftp);
    login.SetPort(21);
    login.SetHost(QStringLiteral("h"));
    login.SetUsername(QStringLiteral("u"));
    login.SetPassword(QStringLiteral("secret"));
    login.SetAnonymous(anonymous);
    login.SetRemember(remember);
    QString out;
    login.Write(out);
    QTEST(out, "expected");
    TalLogin back;
    back.Read(out);
    QCOMPARE(back.IsAnonymous(), anonymous);
    QCOMPARE(back.IsRemember(), false);
    QCOMPARE(back.GetPassword(), QString());
}

void UrlRecordTest::passwordIsProtected()
{
    TalUrl url;
    url.SetHref(QStringLiteral("ftp://files.example.com/"));
    url.SetType(TalLogin::Ftp);
    url.SetAnonymous(false);
    url.SetRemember(true);
    url.SetUsername(QStringLiteral("user"));
    url.SetPassword(QStringLiteral("p\u00e4ss word\"<&"));
    QString line;
    url.Write(line, QStringLiteral("url"));
    QVERIFY(!line.contains(QStringLiteral("ss word")));
    QVERIFY(!XmlObj::GetAttribute(line, QStringLiteral("password")).isEmpty());
    TalUrl back;
    QVERIFY(back.Read(line));
    QCOMPARE(back.GetPassword(), QStringLiteral("p\u00e4ss word\"<&"));
    const QFileInfo key(DataProtection::keyFilePath());
    QVERIFY(key.exists());
    QCOMPARE(key.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

void UrlRecordTest::passwordInAddressIsKeptSealed_data()
{
    QTest::addColumn<bool>("favourite");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    const auto rows = [](const char *name, const QString &address, const QString &stored, const QString &password) {
        for (const bool favourite : {false, true}) {
            QTest::addRow("%s, %s", name, favourite ? "favourite" : "address record")
                << favourite << address << stored << password;
        }
    };
    rows("web page", u"http://user:pa55word@127.0.0.1:8080/page?q=1"_s, u"http://user@127.0.0.1:8080/page?q=1"_s,
         u"pa55word"_s);
    rows("FTP site", u"ftp://me:s3cret@ftp.example/pub/"_s, u"ftp://me@ftp.example/pub/"_s, u"s3cret"_s);
    rows("encoded password", u"https://u:p%40ss%3Aw@h.example/"_s, u"https://u@h.example/"_s, u"p@ss:w"_s);
    rows("user name only", u"http://user@h.example/"_s, u"http://user@h.example/"_s, QString());
    rows("no login", u"http://h.example/a@b"_s, u"http://h.example/a@b"_s, QString());
}

// Stored, an address keeps no password: the record's login keeps it,
// sealed, and puts it back into the address it opens.
void UrlRecordTest::passwordInAddressIsKeptSealed()
{
    QFETCH(bool, favourite);
    QFETCH(QString, address);
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QString line;
    if (favourite) {
        CFileProperties entry;
        entry.SetHref(address);
        entry.WriteAttributes(line);
    } else {
        TalUrl url;
        url.SetHref(address);
        url.Write(line, u"url"_s);
    }
    QCOMPARE(XmlObj::GetAttribute(line, u"href"_s), stored);
    const QString sealed = XmlObj::GetAttribute(line, u"password"_s);
    QCOMPARE(sealed.isEmpty(), password.isEmpty());
    if (!password.isEmpty()) {
        QVERIFY2(!line.contains(password) && !line.contains(QString::fromLatin1(QUrl::toPercentEncoding(password))),
                 qPrintable(line));
        QVERIFY(DataProtection::isProtected(sealed));
    }

    TalLogin back;
    QString href;
    if (favourite) {
        CFileProperties entry;
        entry.ReadAttributes(line);
        href = entry.GetHref();
        back = entry;
    } else {
        TalUrl url;
        QVERIFY(url.Read(line));
        href = url.GetHref();
        back = url;
    }
    QCOMPARE(href, stored);
    QCOMPARE(back.GetPassword(), password);
    QCOMPARE(AddressLogin::AddressToOpen(back, href), address);
}

void UrlRecordTest::plainPasswordStillReads()
{
    const QString old = QStringLiteral(R"(<url href="ftp://h/" type="ftp:" host="h" port="21" username="u" )"
                                       R"(password="plain" is_remember="true" is_anonymous="false"/>)");
    TalUrl url;
    QVERIFY(url.Read(old));
    QCOMPARE(url.GetPassword(), QStringLiteral("plain"));
    QString line;
    url.Write(line, QStringLiteral("url"));
    QVERIFY(!line.contains(QStringLiteral("plain")));
}

void UrlRecordTest::passwordKeptWhenItsKeyIsGone_data()
{
    QTest::addColumn<QByteArray>("keyFile");
    QTest::newRow("damaged key file") << QByteArray("not a key");
    QTest::newRow("another key") << QByteArray(32, 'k');
}

void UrlRecordTest::passwordKeptWhenItsKeyIsGone()
{
    QFETCH(QByteArray, keyFile);
    TalLogin login;
    login.SetType(TalLogin::Ftp);
    login.SetAnonymous(false);
    login.SetPassword(QStringLiteral("secret"));
    QString line;
    login.Write(line);
    const QString sealed = XmlObj::GetAttribute(line, QStringLiteral("password"));

    // Another data folder, whose key file does not open the password.
    TestHome home;
    QFile file(DataProtection::keyFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(keyFile);
    file.close();
    const bool damaged = keyFile.size() != 32;
    if (damaged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^The key file .* of the stored passwords is damaged"_qs));
    TalLogin back;
    QVERIFY(back.Read(line));
    QCOMPARE(back.GetPassword(), QString());
    QString again;
    back.Write(again);
    QCOMPARE(XmlObj::GetAttribute(again, QStringLiteral("password")), sealed);
    // A password that cannot be protected is not stored at all, and the key
    // file stays as it was.
    if (damaged) {
        back.SetPassword(QStringLiteral("typed anew"));
        QString typed;
        back.Write(typed);
        QCOMPARE(XmlObj::GetAttribute(typed, QStringLiteral("password")), QString());
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), keyFile);
}

void UrlRecordTest::ftpLogin()
{
    FtpLogin login;
    QCOMPARE(login.GetPort(), quint16(21));
    login.SetHost(QStringLiteral("ftp.example.org"));
    login.SetPassive(false);
    FtpLogin copy;
    copy = login;
    QCOMPARE(copy.GetHost(), QStringLiteral("ftp://ftp.example.org"));
    QString line;
    copy.Write(line);
    QVERIFY(line.startsWith(QStringLiteral("<tal_login ")));
    QVERIFY(line.endsWith(QStringLiteral("is_passive=\"false\"/>")));

    FtpLogin read;
    read.Read(QStringLiteral(R"(<tal_login type="ftp:" host="h" is_anonymous="true" is_auto_reconnect="false"/>)"));
    QVERIFY(!read.IsAutoReconnect());
    QVERIFY(read.IsAnonymous());

    QCOMPARE(NormaliseFtpHost(QStringLiteral("sftp://x")), QStringLiteral("sftp://x"));
    QCOMPARE(NormaliseFtpHost(QString()), QStringLiteral("ftp://"));
}

void UrlRecordTest::defaultPorts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("port");
    QTest::newRow("ftp") << int(TalLogin::Ftp) << 21;
    QTest::newRow("ftps") << int(TalLogin::Ftps) << 990;
    QTest::newRow("ftp-authssl") << int(TalLogin::FtpAuthSsl) << 21;
    QTest::newRow("sftp") << int(TalLogin::Sftp) << 22;
    QTest::newRow("http") << int(TalLogin::Http) << 80;
    QTest::newRow("https") << int(TalLogin::Https) << 443;
    QTest::newRow("none") << int(TalLogin::None) << 139;
}

void UrlRecordTest::defaultPorts()
{
    QFETCH(int, type);
    TalLogin login;
    login.SetType(type);
    login.Reset();
    QTEST(int(login.GetPort()), "port");
    QCOMPARE(int(TalLogin().GetPort()), 139);
    QCOMPARE(int(HttpLogin().GetPort()), 80);
}

void UrlRecordTest::captions()
{
    TalLogin login;
    login.SetHost(QStringLiteral("h"));
    QCOMPARE(FormatLoginCaption(login), QStringLiteral("h [?]"));
    QString caption = FormatLoginCaption(login);
    StripLoginCaption(caption);
    QCOMPARE(caption, QStringLiteral("h"));
    TalLogin other = login;
    other.SetUsername(QStringLiteral("U"));
    login.SetUsername(QStringLiteral("u"));
    QVERIFY(!login.IsSameAccount(other));
}

void UrlRecordTest::captionsShowAPortOfTheirOwn_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("caption");
    QTest::newRow("the scheme's port") << "ftp://files.example" << 21 << "ftp://files.example [u]";
    QTest::newRow("a port of its own") << "ftp://files.example" << 2121 << "ftp://files.example:2121 [u]";
    QTest::newRow("before the path") << "ftp://files.example/pub/x" << 2121 << "ftp://files.example:2121/pub/x [u]";
    QTest::newRow("implicit TLS's port") << "ftps://files.example" << 990 << "ftps://files.example [u]";
    QTest::newRow("plain FTP's port on implicit TLS") << "ftps://files.example" << 21
                                                      << "ftps://files.example:21 [u]";
    QTest::newRow("no port read") << "ftp://files.example" << 0 << "ftp://files.example [u]";
}

// A site on a port of its own is told apart where a person reads the list,
// and the caption chosen gives back the host as typed with its port.
void UrlRecordTest::captionsShowAPortOfTheirOwn()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, caption);
    FtpLogin login;
    login.SetFtpHost(host);
    login.SetPort(quint16(port));
    login.SetAnonymous(false);
    login.SetUsername(QStringLiteral("u"));
    QCOMPARE(FormatLoginCaption(login), caption);
    QString stripped = caption;
    StripLoginCaption(stripped);
    QCOMPARE(HostWithPort(login), stripped);
}

class RecordingPrompts : public UrlExportPrompts
{
public:
    void MissingFolder(const QString &) override { ++missing; }
    int AskOverwrite(const QString &) override
    {
        ++asked;
        return answer;
    }
    void Exported(const QString &) override { ++exported; }
    int missing = 0, asked = 0, exported = 0, answer = OverwriteThis;
};

void UrlRecordTest::exportStaysInFolder()
{
    const QString folder = m_home.path() + QStringLiteral("/export");
    QDir().mkpath(folder);
    TalUrlList list;
    const QStringList labels = {QStringLiteral("../../escape"), QStringLiteral(".."), QStringLiteral("a/b:c"),
                                QStringLiteral(".hidden")};
    for (const QString &label : labels) {
        TalUrl url;
        url.SetLabel(label);
        url.SetHref(QStringLiteral("http://example.com/") + QString::number(list.GetCount()));
        list.Insert(url, -1);
    }
    RecordingPrompts prompts;
    QVERIFY(ExportUrlShortcuts(list, folder, false, &prompts));
    QCOMPARE(prompts.exported, 1);
    QCOMPARE(QDir(m_home.path()).entryList({QStringLiteral("*.url")}, QDir::Files), QStringList());
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.url")}, QDir::Files);
    QCOMPARE(written.size(), 4);
    for (const QString &name : written)
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));

    // Again into the same folder: one question per existing file, none after "all".
    prompts.answer = UrlExportPrompts::OverwriteAll;
    QVERIFY(ExportUrlShortcuts(list, folder, false, &prompts));
    QCOMPARE(prompts.asked, 1);
    prompts.answer = UrlExportPrompts::Cancel;
    QVERIFY(!ExportUrlShortcuts(list, folder, false, &prompts));

    QVERIFY(!ExportUrlShortcuts(list, folder + QStringLiteral("/missing"), false, &prompts));
    QCOMPARE(prompts.missing, 1);
    QVERIFY(!ExportUrlShortcuts(list, folder + QStringLiteral("/missing"), true, &prompts));
    QCOMPARE(prompts.missing, 1);
}

TALIRO_TEST_GUILESS_MAIN(UrlRecordTest)
#include "tst_urlrecord.moc"
