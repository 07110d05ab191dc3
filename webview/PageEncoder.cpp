#include "webview/PageEncoder.h"

#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/EncodedPageScheme.h"

#include <QFile>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// The engine's cookies, kept in step with its store for the requests made
// outside the engine.
class EngineCookieJar : public QNetworkCookieJar
{
public:
    explicit EngineCookieJar(QWebEngineCookieStore *store)
    {
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
                [this](const QNetworkCookie &cookie) { insertCookie(cookie); });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this,
                [this](const QNetworkCookie &cookie) { deleteCookie(cookie); });
        store->loadAllCookies();
    }
};

bool isRefetchable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || url.isLocalFile();
}

} // namespace

PageEncoder::PageEncoder(CTalWebPage *page) : QObject(page), m_page(page)
{
    connect(page, &CTalWebPage::mainFrameNavigation, this, &PageEncoder::OnNavigation);
    connect(page, &QWebEnginePage::loadFinished, this, &PageEncoder::OnLoadFinished);
}

PageEncoder::~PageEncoder()
{
    if (m_reply)
        m_reply->abort();
    if (!m_served.isEmpty())
        EncodedPageScheme::Instance().Remove(m_served);
}

QNetworkAccessManager &PageEncoder::Network()
{
    // Made on first use and kept for the process, like the profile it follows.
    static QNetworkAccessManager *network = [] {
        auto *manager = new QNetworkAccessManager;
        manager->setCookieJar(new EngineCookieJar(CWebProfile::Instance()->profile()->cookieStore()));
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return manager;
    }();
    return *network;
}

bool PageEncoder::CanChange() const
{
    return m_page && !m_fromForm && isRefetchable(m_address) && m_page->failedUrl().isEmpty();
}

void PageEncoder::OnNavigation(const QUrl &url, QWebEnginePage::NavigationType type)
{
    // The page shown again comes as content and is taken before it gets
    // here; any other navigation leads to another page, also while the one
    // shown again is still coming, and its fetch must not show over it.
    if (url.scheme() == QLatin1String("data") || EncodedPageScheme::IsSchemeOf(url))
        return;
    if (m_reply)
        m_reply->abort();
    m_showing = false;
    if (type != QWebEnginePage::NavigationTypeReload)
        m_fromForm = type == QWebEnginePage::NavigationTypeFormSubmitted;
    m_address = url;
    m_forced.clear();
}

void PageEncoder::OnLoadFinished(bool ok)
{
    m_showing = false;
    // A page discarded while its load ended has no renderer to ask.
    if (!ok || !m_page || !m_page->TakesScripts())
        return;
    // The page's own world first: its renderer has it already, where a world
    // of the program's own costs the renderer one more script context for as
    // long as it lives. Where the page's world gives no name (its scripts do
    // not run, or the page has replaced the property), the program's is asked.
    ReadCharset(QWebEngineScript::MainWorld);
}

void PageEncoder::ReadCharset(quint32 world)
{
    QPointer<PageEncoder> self(this);
    m_page->runJavaScript(QStringLiteral("document.characterSet"), world, [self, world](const QVariant &charset) {
        if (!self || !self->m_page)
            return;
        if (charset.typeId() != QMetaType::QString && world == QWebEngineScript::MainWorld) {
            self->ReadCharset(QWebEngineScript::ApplicationWorld);
            return;
        }
        self->m_pageCharset = charset.toString();
    });
}

bool PageEncoder::Apply(const QString &charset)
{
    if (!CanChange())
        return false;
    if (charset.isEmpty()) {
        m_forced.clear();
        m_page->load(m_address);
        emit applied(charset);
        return true;
    }
    if (m_address.isLocalFile()) {
        QFile file(m_address.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        Show(file.readAll(), QMimeDatabase().mimeTypeForFile(file.fileName()).name(), charset);
        return true;
    }
    if (m_reply)
        m_reply->abort();
    QNetworkRequest request(m_address);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_page->profile()->httpUserAgent());
    QNetworkReply *reply = Network().get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, charset] { OnFetched(reply, charset); });
    return true;
}

void PageEncoder::OnFetched(QNetworkReply *reply, const QString &charset)
{
    reply->deleteLater();
    if (reply != m_reply || !m_page || reply->error() == QNetworkReply::OperationCanceledError)
        return;
    const QByteArray bytes = reply->readAll();
    // An answer without a body (a refused connection, say) leaves the page as it is.
    if (bytes.isEmpty())
        return;
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed();
    Show(bytes, type, charset);
}

void PageEncoder::Show(const QByteArray &bytes, const QString &mimeType, const QString &charset)
{
    if (!m_page)
        return;
    const QString type = (mimeType.startsWith(QLatin1String("text/")) ? mimeType : QStringLiteral("text/html"))
        + QStringLiteral(";charset=") + charset;
    m_forced = charset;
    m_showing = true;
    if (bytes.size() <= ContentLimit) {
        m_page->setContent(bytes, type, m_address);
    } else {
        // Too large for content: served by the program's own scheme.
        if (!m_served.isEmpty())
            EncodedPageScheme::Instance().Remove(m_served);
        m_served = EncodedPageScheme::Instance().Add(bytes, type, m_address);
        m_page->load(m_served);
    }
    emit applied(charset);
}

QUrl PageEncoder::AddressOf(const QUrl &url) const
{
    const bool shownAgain =
        EncodedPageScheme::IsSchemeOf(url) || (url.scheme() == QLatin1String("data") && !m_forced.isEmpty());
    return shownAgain && !m_address.isEmpty() ? m_address : url;
}

bool PageEncoder::IsOwnContent(const QUrl &url) const
{
    return m_showing && (url.scheme() == QLatin1String("data") || EncodedPageScheme::IsSchemeOf(url));
}
