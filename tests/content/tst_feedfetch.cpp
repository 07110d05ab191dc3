/*
 * Runs two download paths against a local HTTP server: TalServer::DownloadUrlToFile, which returns
 * a result code and appends decoded text to a string, and CRSS, which answers a window handle with
 * a message. The pages most tests ask for are registered once in initTestCase, while the
 * cancellation tests add their own slow ones. FeedReceiver stands in for the window and copies
 * what each message carries, so a test can wait for an answer and then inspect it.
 */
#include "core/messages/FeedMessages.h"
#include "core/messages/MessageIds.h"
#include "core/net/DownloadUrlToFile.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/CRSS.h"
#include "core/text/TextIds.h"
#include "platform/MessageReceiver.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"

#include <QStringEncoder>
#include <QTcpServer>
#include <QtTest>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The window a fetch answers: keeps a copy of each result.
class FeedReceiver : public Platform::MessageReceiver
{
public:
    FeedReceiver() { createHandle(); }
    ~FeedReceiver() override { destroyHandle(); }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        // Other messages leave the lists alone, so their sizes count feed answers only.
        if (msg != Message::FeedResult)
            return 0;
        parsed.append(wParam == Message::WParamOf(Message::FeedResultKind::Parsed));
        // lParam is a pointer to the channel. Copying the object means the tests do not depend on
        // it outliving this call.
        channels.append(*reinterpret_cast<const CRSSObject::CChannel *>(lParam));
        return 1;
    }

    // Grows together with channels, so the same index in both describes one answer.
    QList<bool> parsed;
    QList<CRSSObject::CChannel> channels;
};

// The title goes in unescaped and byte for byte, so its bytes must already be in the encoding the
// declaration names. There is exactly one item, which is why successful rows expect 1.
QByteArray feedDocument(const QByteArray &declaration, const QByteArray &title)
{
    return declaration + "<rss version=\"2.0\"><channel><title>" + title
           + "</title><item><title>first</title></item></channel></rss>";
}

QByteArray utf16(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // encode() yields a lazy proxy that refers to the encoder, so the conversion to QByteArray has
    // to happen here, while the encoder is alive. "A" becomes the bytes FF FE 41 00.
    return encoder.encode(text);
}

QString basicAuthorization(const QByteArray &user, const QByteArray &password)
{
    // User and password are joined before encoding: "a" and "b" give "a:b", hence "Basic YTpi".
    return QString::fromLatin1("Basic " + QByteArray(user + ':' + password).toBase64());
}

} // namespace

class FeedFetchTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textDownload_data();
    void textDownload();
    void textDownloadWithLogin();
    void textDownloadCancelled();
    void fetch_data();
    void fetch();
    void fetchWithLogin();
    void cancelledFetchSendsNothing();

private:
    // Starts a fetch of the path and waits for its one answer.
    void runFetch(const QString &url, FeedReceiver &receiver);

    LocalHttpServer m_server;
};

void FeedFetchTest::initTestCase()
{
    QVERIFY(Databases().InitDatabases());
    QVERIFY(m_server.start());
    // The two zero bytes form one UTF-16 zero character; "junk" after it must not reach the
    // caller.
    m_server.setResponse("/text", 200, utf16(u"Provider list é"_s) + QByteArray(2, '\0') + "junk");
    m_server.setResponse("/huge-text", 200, QByteArray(TalServer::DownloadTextLimit + 2, 'a'));
    m_server.setResponse("/missing", 404, PageWithTitle("Not Found"));
    LocalHttpServer::Response guarded;
    guarded.body = utf16(u"secret list"_s);
    guarded.authorization = basicAuthorization("maker", "pw").toLatin1();
    m_server.setResponse("/guarded", guarded);

    m_server.setResponse("/utf8.xml", 200, feedDocument("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Caf\xc3\xa9 \xe2\x82\xac"));
    // The lone byte E9 is é in Latin-1 but malformed as UTF-8, so the title comes out right only
    // if the declaration is honoured.
    m_server.setResponse("/latin1.xml", 200, feedDocument("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Caf\xe9"));
    m_server.setResponse("/page.html", 200, PageWithTitle("No feed here"));
    // The title alone fills BodyLimit, so the tags around it push the body over.
    m_server.setResponse("/huge.xml", 200, feedDocument({}, QByteArray(CRSS::BodyLimit, 'x')));
    LocalHttpServer::Response guardedFeed;
    guardedFeed.body = utf16(QString::fromUtf8(feedDocument({}, "Providers")));
    guardedFeed.authorization = basicAuthorization("maker", "pw").toLatin1();
    m_server.setResponse("/providers.xml", guardedFeed);
}

void FeedFetchTest::textDownload_data()
{
    QTest::addColumn<QByteArray>("path");
    // Either a TalServer code or the plain HTTP status, such as 404 or 401.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-16 text up to its zero character") << QByteArray("/text") << int(TalServer::DownloadDone)
                                                           << u"before:Provider list é"_s;
    QTest::newRow("an error page is never the text") << QByteArray("/missing") << 404 << u"before:"_s;
    QTest::newRow("a login refused") << QByteArray("/guarded") << 401 << u"before:"_s;
    QTest::newRow("too large") << QByteArray("/huge-text") << int(TalServer::DownloadTooLarge) << u"before:"_s;
}

void FeedFetchTest::textDownload()
{
    QFETCH(QByteArray, path);
    QFETCH(int, result);
    QFETCH(QString, text);
    // Existing text shows both rules at once: success appends to it, and a failure leaves it as it
    // was.
    QString out = u"before:"_s;
    // Host and port without a scheme; the login and cancel tests pass a full URL instead, so both
    // forms are exercised.
    const QString server = u"127.0.0.1:"_s + QString::number(m_server.port());
    QCOMPARE(TalServer::DownloadUrlToFile(server, QString::fromLatin1(path), QString(), QString(), out), result);
    QCOMPARE(out, text);
}

void FeedFetchTest::textDownloadWithLogin()
{
    QString out;
    const QString server = m_server.url(u"/"_s).toString();
    QCOMPARE(TalServer::DownloadUrlToFile(server, u"/guarded"_s, u"maker"_s, u"pw"_s, out),
             int(TalServer::DownloadDone));
    QCOMPARE(out, u"secret list"_s);
    // A name with spaces cannot be a host, so this fails without any HTTP status to report.
    QCOMPARE(TalServer::DownloadUrlToFile(u"no host at all"_s, u"/x"_s, {}, {}, out), int(TalServer::DownloadFailed));
}

void FeedFetchTest::textDownloadCancelled()
{
    LocalHttpServer::Response slow;
    slow.body = utf16(QString(8192, QLatin1Char('z')));
    slow.pace = 1024;
    m_server.setResponse("/slow", slow);
    // Set before the call begins. Cancelling still returns DownloadDone with the text cut short,
    // so a caller has to look at its own flag to tell a partial text from a whole one.
    std::atomic<bool> cancel{true};
    QString out;
    const QString server = m_server.url(u"/"_s).toString();
    QCOMPARE(TalServer::DownloadUrlToFile(server, u"/slow"_s, {}, {}, out, &cancel), int(TalServer::DownloadDone));
    QVERIFY(out.size() < 8192);
}

void FeedFetchTest::runFetch(const QString &url, FeedReceiver &receiver)
{
    auto *rss = new CRSS(true);
    QVERIFY(rss->Start(url, receiver.handle(), u"Taliro test"_s, nullptr));
    // The macro keeps processing events while it waits, which lets the answer be delivered to the
    // receiver.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.parsed.size(), 1, 20000);
}

void FeedFetchTest::fetch_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("items");

    // Needs the running server's port. Qt Test calls initTestCase before any data function, so it
    // is known by now.
    const auto at = [this](const char *path) { return m_server.url(QString::fromLatin1(path)).toString(); };
    QTest::newRow("UTF-8 feed") << at("/utf8.xml") << true << u"Café €"_s << 1;
    QTest::newRow("Latin-1 feed by its declaration") << at("/latin1.xml") << true << u"Café"_s << 1;
    QTest::newRow("404 page") << at("/missing") << false << QString() << 0;
    QTest::newRow("HTML page without a channel") << at("/page.html") << false << QString() << 0;
    QTest::newRow("oversized body") << at("/huge.xml") << false << QString() << 0;
    // runFetch requires Start to succeed for this row too: a bad address is reported through the
    // message, like a failed download.
    QTest::newRow("not a web address") << u"javascript:alert(1)"_s << false << QString() << 0;
}

void FeedFetchTest::fetch()
{
    QFETCH(QString, url);
    QFETCH(bool, parsed);
    QFETCH(QString, title);
    QFETCH(int, items);
    FeedReceiver receiver;
    runFetch(url, receiver);
    const CRSSObject::CChannel &channel = receiver.channels.first();
    QCOMPARE(receiver.parsed.first(), parsed);
    QCOMPARE(channel.GetTitle(), title);
    QCOMPARE(channel.GetItems().size(), items);
    // The requested address comes back on failures as well, so an answer can be matched to its
    // request.
    QCOMPARE(channel.GetUrl(), url);
    // Error text is present exactly when parsing failed.
    QCOMPARE(channel.GetErrorText().isEmpty(), parsed);
    if (url.endsWith(u".html"_s))
        QCOMPARE(channel.GetErrorText(), GetLangString(Text::NotAFeed));
}

void FeedFetchTest::fetchWithLogin()
{
    FeedReceiver receiver;
    auto *rss = new CRSS(true);
    // Server and path are passed separately here. The feed is UTF-16 without an XML declaration,
    // leaving the byte order mark to identify the encoding.
    QVERIFY(rss->StartWithLogin(m_server.url(u"/"_s).toString(), u"/providers.xml"_s, receiver.handle(), {}, nullptr,
                                u"maker"_s, u"pw"_s));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.parsed.size(), 1, 20000);
    QVERIFY(receiver.parsed.first());
    QCOMPARE(receiver.channels.first().GetTitle(), u"Providers"_s);
}

void FeedFetchTest::cancelledFetchSendsNothing()
{
    LocalHttpServer::Response slow;
    slow.body = feedDocument({}, QByteArray(16 * 1024, 'x'));
    slow.pace = 1024;
    m_server.setResponse("/slow.xml", slow);
    FeedReceiver receiver;
    std::atomic<bool> closing{false};
    auto *rss = new CRSS(true);
    QVERIFY(rss->Start(m_server.url(u"/slow.xml"_s).toString(), receiver.handle(), {}, &closing));
    // Waiting for the request to reach the server makes the flag interrupt a fetch already under
    // way, not one that never began.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.requestsFor("/slow.xml").isEmpty(), 20000);
    closing = true;
    // The same slow feed fetched afterwards without the flag answers after the
    // cancelled one has ended.
    FeedReceiver control;
    runFetch(m_server.url(u"/slow.xml"_s).toString(), control);
    QVERIFY(control.parsed.first());
    // Means something only after the control fetch has answered; checked earlier, the list could
    // be empty just because the feed is slow.
    QVERIFY(receiver.parsed.isEmpty());
}

TALIRO_TEST_GUILESS_MAIN(FeedFetchTest)
#include "tst_feedfetch.moc"
