/*
 * Tests how a site's icon is downloaded, scaled, stored in a cache folder and read back. One local
 * HTTP server, filled once before the first test, serves the whole run, so tests compare request
 * counts taken before and after a fetch instead of absolute ones. A test fills a SiteIcon with a
 * url and perhaps a domain, passes it to CWebIcon::Fetch, then checks the result code, the
 * request's state and the files on disk. The cache folder is made anew for every data row and
 * removed after it, so no row can be served by another row's icon.
 */
#include "core/net/InternetState.h"
#include "core/program/CRegistry.h"
#include "core/threads/CWebIcon.h"
#include "core/threads/SiteIcon.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtTest>

#include <thread>

using IconObjectEx::SiteIcon;

namespace {

// Encodes the image in memory. An empty array means the ICO writer failed or is missing, which
// initTestCase checks through m_red before any other test relies on it.
QByteArray iconFile(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    return writer.write(image) ? buffer.data() : QByteArray();
}

// An icon file padded with trailing bytes to an exact size; readers ignore the tail.
QByteArray paddedIcon(int size)
{
    // The encoded icon must be no longer than size for the result to have exactly that length;
    // callers ask for 40000 bytes or more, far above a 16 pixel icon.
    QByteArray data = iconFile(16, qRgb(0, 0, 255));
    data.append(size - data.size(), '\0');
    return data;
}

} // namespace

class WebIconTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cacheFileName_data();
    void cacheFileName();
    void fetch_data();
    void fetch();
    void offlineUsesCache_data();
    void offlineUsesCache();
    void cacheOnlyStaysOffTheNetwork_data();
    void cacheOnlyStaysOffTheNetwork();
    void loadCachedSiteIcon_data();
    void loadCachedSiteIcon();
    void abortStopsEveryLaterAttempt();
    void windowsIconServesItsHost_data();
    void windowsIconServesItsHost();

private:
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(m_server.port()); }
    // Data rows write HOST because the port is known only from the running server. Text without
    // that word, such as an empty url, comes back unchanged.
    QString withHost(QString text) const { return text.replace(QStringLiteral("HOST"), host()); }
    // Hidden files are listed too, so a stray dot file left in the folder would also make a
    // comparison fail.
    QStringList cacheEntries() const
    {
        return QDir(CRegistry::GetSiteIconFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    LocalHttpServer m_server;
    QByteArray m_red = iconFile(16, qRgb(255, 0, 0));
};

void WebIconTest::initTestCase()
{
    QVERIFY(!m_red.isEmpty());
    QVERIFY(m_server.start());
    m_server.setResponse("/favicon.ico", 200, m_red);
    // Twice the expected side, so the row that loads it proves the icon is scaled down to 16 by
    // 16.
    m_server.setResponse("/site/favicon.ico", 200, iconFile(32, qRgb(0, 255, 0)));
    m_server.setResponse("/x/favicon.ico", 200, m_red);
    // The same icon is served under the plain path and the one with parent folders, so that row
    // loads whichever form is requested.
    m_server.setResponse("/a/../../../x/favicon.ico", 200, m_red);
    // This pair brackets the size limit: 50000 bytes must load and 50001 must be refused, though
    // both begin with the same valid icon.
    m_server.setResponse("/exact/favicon.ico", 200, paddedIcon(50000));
    m_server.setResponse("/over/favicon.ico", 200, paddedIcon(50001));
    // The body is a valid icon, so only the status can be the reason for refusing it.
    m_server.setResponse("/login/favicon.ico", 401, m_red);
    m_server.setResponse("/junk/favicon.ico", 200, "<html>not an icon</html>");
    LocalHttpServer::Response slow;
    // At 40000 bytes the body stays below the size limit, so in the abort test the size cannot be
    // what ends the download.
    slow.body = paddedIcon(40000);
    slow.pace = 100;
    m_server.setResponse("/slow/favicon.ico", slow);
}

void WebIconTest::init()
{
    TaliroTestCase::init();
    // Needed before every row, because cleanup removes the folder and several tests write icons
    // into it directly.
    QVERIFY(QDir().mkpath(CRegistry::GetSiteIconFolder()));
}

void WebIconTest::cleanup()
{
    QDir(CRegistry::GetSiteIconFolder()).removeRecursively();
    // The offline flag is static state that outlives a test. Qt Test runs cleanup after a failed
    // row as well, so the next one starts online.
    InternetState::SetOffline(false);
}

void WebIconTest::cacheFileName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("host name") << "www.example.com" << "www.example.com.ico";
    QTest::newRow("case folded") << "WWW.Example.com" << "www.example.com.ico";
    QTest::newRow("dashes and digits") << "a-1.b2.net" << "a-1.b2.net.ico";
    // An expected name ending in an underscore is only a prefix: the key held characters that
    // cannot stay in a file name, and a tail depending on the whole key follows.
    QTest::newRow("url") << "http://example.com/" << "httpexample.com_";
    QTest::newRow("parent folders") << "../../etc/passwd" << "etcpasswd_";
    QTest::newRow("dots only") << ".." << "_";
    // Double dots inside a host name are harmless without a slash, so this key is kept whole,
    // unlike the dots-only one above.
    QTest::newRow("host with dots") << "a..b.com" << "a..b.com.ico";
    QTest::newRow("hidden") << ".profile" << "profile_";
}

void WebIconTest::cacheFileName()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    const QString fileName = CWebIcon::CacheFileName(key);
    if (name.endsWith(QLatin1Char('_'))) {
        QVERIFY2(fileName.startsWith(name), qPrintable(fileName));
        // The tail is 32 characters plus 4 for the extension. For the url row the prefix has 16
        // characters, so the full name has 52.
        QCOMPARE(fileName.size(), name.size() + 32 + 4);
    } else {
        QCOMPARE(fileName, name);
    }
    QVERIFY(fileName.endsWith(QStringLiteral(".ico")));
    // Without a slash or a leading dot the name can neither leave the cache folder nor become a
    // hidden file.
    QVERIFY(!fileName.contains(QLatin1Char('/')) && !fileName.startsWith(QLatin1Char('.')));
    QCOMPARE(QFileInfo(CWebIcon::CachePath(key)).absolutePath(), QFileInfo(CRegistry::GetSiteIconFolder()).absoluteFilePath());
    // Keys that reduce alike still get files of their own.
    QVERIFY(CWebIcon::CacheFileName(key + QStringLiteral("/")) != fileName);
}

void WebIconTest::fetch_data()
{
    // The result is 0 when an icon was loaded, 3 when the last answer was refused for its size or
    // status, and 2 when nothing usable was found. An empty requestedPath means the path is not
    // checked; hostCopy names a second cache file expected under the host without its port.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("byDomain");
    QTest::addColumn<QByteArray>("requestedPath");
    QTest::addColumn<QString>("hostCopy");
    QTest::newRow("bare host") << "HOST" << "" << 0 << false << QByteArray("/favicon.ico") << "";
    QTest::newRow("trailing slash") << "http://HOST/" << "" << 0 << false << QByteArray("/favicon.ico") << "127.0.0.1";
    QTest::newRow("site with its port") << "http://HOST" << "" << 0 << false << QByteArray("/favicon.ico") << "127.0.0.1";
    QTest::newRow("larger icon scaled") << "http://HOST/site" << "" << 0 << false << QByteArray("/site/favicon.ico") << "";
    // The server has no answer set for this url, so the fetch moves on to the domain, and the icon
    // is then stored under the domain's key.
    QTest::newRow("domain after url fails") << "http://HOST/nothing" << "HOST" << 0 << true << QByteArray("/favicon.ico") << "";
    QTest::newRow("parent folders in url") << "HOST/a/../../../x" << "" << 0 << false << QByteArray() << "";
    QTest::newRow("exactly the limit") << "HOST/exact" << "HOST/exact" << 0 << false << QByteArray("/exact/favicon.ico") << "";
    QTest::newRow("one byte over") << "HOST/over" << "HOST/over" << 3 << true << QByteArray("/over/favicon.ico") << "";
    QTest::newRow("401") << "HOST/login" << "HOST/login" << 3 << true << QByteArray("/login/favicon.ico") << "";
    QTest::newRow("not an icon") << "HOST/junk" << "" << 2 << true << QByteArray("/junk/favicon.ico") << "";
    QTest::newRow("nothing to fetch") << "" << "" << 2 << true << QByteArray() << "";
    QTest::newRow("domain with parent folders") << "" << "../../escaped" << 2 << true << QByteArray() << "";
}

void WebIconTest::fetch()
{
    QFETCH(QString, url);
    QFETCH(QString, domain);
    QFETCH(int, result);
    QFETCH(bool, byDomain);
    QFETCH(QByteArray, requestedPath);
    QFETCH(QString, hostCopy);
    url = withHost(url);
    domain = withHost(domain);
    // The server keeps requests from earlier rows; only those after this mark belong to the
    // current one.
    const qsizetype before = m_server.requests().size();

    SiteIcon request;
    request.SetUrl(url);
    request.SetDomain(domain);
    CWebIcon fetcher;
    QCOMPARE(fetcher.Fetch(&request, CWebIcon::MonitorSizeLimit), result);

    QVERIFY(!fetcher.IsBusy());
    QCOMPARE(request.IsKeyByDomain(), byDomain);
    QCOMPARE(request.IsLoaded(), result == 0);
    QCOMPARE(request.HasIcon(), result == 0);
    if (result == 0) {
        QCOMPARE(request.GetIcon().size(), QSize(16, 16));
        const QString key = byDomain ? domain : url;
        // The whole folder listing is compared, so a leftover temporary file or an unexpected
        // second copy fails the row as surely as a missing icon.
        QStringList stored{CWebIcon::CacheFileName(key)};
        if (!hostCopy.isEmpty())
            stored.append(CWebIcon::CacheFileName(hostCopy));
        stored.sort();
        QCOMPARE(cacheEntries(), stored);
    } else {
        // Only the junk row may leave a file behind; every other failed fetch must leave the
        // folder empty.
        QVERIFY2(cacheEntries().isEmpty() || requestedPath == "/junk/favicon.ico", qPrintable(cacheEntries().join(u',')));
    }
    if (!requestedPath.isEmpty())
        QCOMPARE(m_server.requests().mid(before).last().path, requestedPath);
    // Nothing is ever written beside the cache folder.
    const QDir parent(CRegistry::GetSiteIconFolder() + QStringLiteral("/.."));
    QVERIFY(!QFileInfo::exists(parent.filePath(QStringLiteral("escaped.ico"))));
    // Joined unchanged to the cache folder, the key with two parent folders would land exactly
    // here, two levels up; the check before it covers one level.
    QVERIFY(!QFileInfo::exists(parent.filePath(QStringLiteral("../escaped.ico"))));
}

void WebIconTest::offlineUsesCache_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("online") << false;
    QTest::newRow("offline") << true;
}

void WebIconTest::offlineUsesCache()
{
    QFETCH(bool, offline);
    InternetState::SetOffline(offline);
    // No answer is set for this path, so online the download fails. The result is then 2 although
    // a cached icon exists: an ordinary fetch falls back on the cache only when offline.
    const QString url = host() + QStringLiteral("/gone");
    QVERIFY(WriteFileBytes(CWebIcon::CachePath(url), m_red));

    const qsizetype before = m_server.requests().size();
    SiteIcon request;
    request.SetUrl(url);
    QCOMPARE(CWebIcon().Fetch(&request, CWebIcon::MonitorSizeLimit), offline ? 0 : 2);
    QCOMPARE(request.HasIcon(), offline);
    // Offline, the network is never asked.
    QCOMPARE(m_server.requests().size() == before, offline);
    // A failed download leaves the cached icon as it was.
    QFile cached(CWebIcon::CachePath(url));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), m_red);
}

void WebIconTest::cacheOnlyStaysOffTheNetwork_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("in the cache") << true;
    QTest::newRow("not in the cache") << false;
}

void WebIconTest::cacheOnlyStaysOffTheNetwork()
{
    QFETCH(bool, cached);
    // The server would serve an icon for this address, so a result of 2 on a cache miss shows that
    // the network was not used as a fallback.
    const QString url = host();
    if (cached)
        QVERIFY(WriteFileBytes(CWebIcon::CachePath(url), m_red));
    const qsizetype before = m_server.requests().size();

    SiteIcon request;
    request.SetUrl(url);
    request.SetCacheOnly(true);
    QCOMPARE(CWebIcon().Fetch(&request, CWebIcon::MonitorSizeLimit), cached ? 0 : 2);
    QCOMPARE(request.HasIcon(), cached);
    QCOMPARE(m_server.requests().size(), before);
}

void WebIconTest::loadCachedSiteIcon_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("engine host") << "search.example.com" << "search.example.com" << true;
    QTest::newRow("url key") << "http://search.example.com/q?x=1" << "http://search.example.com/q?x=1" << true;
    QTest::newRow("missing") << "search.example.com" << "other.example.com" << false;
}

void WebIconTest::loadCachedSiteIcon()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    // Stored at 48 pixels so that the size check below also proves scaling on the way out of the
    // cache.
    QVERIFY(WriteFileBytes(CWebIcon::CachePath(stored), iconFile(48, qRgb(9, 9, 9))));
    const QImage icon = LoadCachedSiteIcon(asked);
    QCOMPARE(!icon.isNull(), found);
    if (found)
        QCOMPARE(icon.size(), QSize(16, 16));
}

void WebIconTest::windowsIconServesItsHost_data()
{
    QTest::addColumn<QString>("windowKey");
    QTest::addColumn<bool>("served");
    QTest::newRow("site on its own port") << "http://HOST" << true;
    QTest::newRow("site with a slash") << "http://HOST/" << true;
    QTest::newRow("a page, not a site") << "http://HOST/site" << false;
}

// A window keys the icon of a site on another port (or over https) by its
// scheme, host and port; a favourite of that site asks the cache by the host
// alone and must find the icon the window fetched, without the network.
void WebIconTest::windowsIconServesItsHost()
{
    QFETCH(QString, windowKey);
    QFETCH(bool, served);
    SiteIcon window;
    window.SetUrl(withHost(windowKey));
    // The window's own fetch must succeed in every row, including the page row; the rows differ
    // only in whether a copy under the bare host is left for the favourite.
    QCOMPARE(CWebIcon().Fetch(&window, CWebIcon::MonitorSizeLimit), int(CWebIcon::Loaded));

    const qsizetype before = m_server.requests().size();
    SiteIcon favourite;
    favourite.SetUrl(QStringLiteral("127.0.0.1"));
    // Nothing is cached under this domain, so an icon can come only from the entry for the host.
    favourite.SetDomain(QStringLiteral("0.1"));
    favourite.SetCacheOnly(true);
    QCOMPARE(CWebIcon().Fetch(&favourite, CWebIcon::MonitorSizeLimit),
             served ? int(CWebIcon::Loaded) : int(CWebIcon::NotLoaded));
    QCOMPARE(favourite.HasIcon(), served);
    QCOMPARE(!LoadCachedSiteIcon(QStringLiteral("127.0.0.1")).isNull(), served);
    QCOMPARE(m_server.requests().size(), before);
}

TALIRO_TEST_GUILESS_MAIN(WebIconTest)
void WebIconTest::abortStopsEveryLaterAttempt()
{
    // The url answers slowly and the domain would answer with a good icon, so a fetch that ignored
    // the abort would end up loaded.
    SiteIcon request;
    request.SetUrl(host() + QStringLiteral("/slow"));
    request.SetDomain(host());
    CWebIcon fetcher;
    // Earlier tests have already asked for this path, hence a count to compare with rather than an
    // expected zero.
    const qsizetype domainAsked = m_server.requestsFor("/favicon.ico").size();
    int result = -1;
    std::thread fetch([&] { result = fetcher.Fetch(&request, CWebIcon::MonitorSizeLimit); });
    // Waits until the slow request has reached the server, so that the abort falls within the
    // first attempt and not before Fetch has begun.
    QTRY_VERIFY(!m_server.requestsFor("/slow/favicon.ico").isEmpty());
    fetcher.Abort();
    // The result is a plain int written by the other thread; it may be read only after this join.
    fetch.join();
    // The domain's icon would load: the attempt for it never starts.
    QCOMPARE(result, int(CWebIcon::NotLoaded));
    QVERIFY(!request.IsLoaded());
    QCOMPARE(m_server.requestsFor("/favicon.ico").size(), domainAsked);
}

#include "tst_webicon.moc"
