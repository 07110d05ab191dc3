/*
 * Add files a page's bytes under a fresh token and answers an address made of the scheme's name
 * and that token; when the engine asks for the address, requestStarted finds the bytes by the
 * token and replies with them. A page stays in the table until Remove is called with its address,
 * so whoever adds one must also remove it. The mutex guards the table in all three.
 */
#include "webview/EncodedPageScheme.h"

#include "webview/CWebProfile.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

// The engine takes schemes only before the application object exists.
void registerScheme()
{
    QWebEngineUrlScheme scheme(EncodedPageScheme::Name);
    // With this syntax what follows the colon is the URL's path, which is the token that Remove
    // and requestStarted look up.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}
Q_CONSTRUCTOR_FUNCTION(registerScheme)

QByteArray withBase(const QByteArray &bytes, const QUrl &base)
{
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // The markup is searched as Latin-1, which keeps every byte where it is.
    const QRegularExpressionMatch found = head.match(QString::fromLatin1(bytes.left(4096)));
    // A head tag that does not end within the first 4096 bytes is not found, and the page is then
    // kept without a base.
    if (!found.hasMatch())
        return bytes;
    const QByteArray element = "<base href=\"" + base.toString(QUrl::FullyEncoded).toHtmlEscaped().toLatin1() + "\">";
    QByteArray result = bytes;
    // The base goes directly behind the opening tag, ahead of the head's own links, because it
    // must come before the addresses it is to resolve.
    result.insert(found.capturedEnd(), element);
    return result;
}

} // namespace

EncodedPageScheme::EncodedPageScheme(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

EncodedPageScheme &EncodedPageScheme::Instance()
{
    static EncodedPageScheme *handler = [] {
        QWebEngineProfile *profile = CWebProfile::Instance()->profile();
        auto *made = new EncodedPageScheme(profile);
        profile->installUrlSchemeHandler(Name, made);
        return made;
    }();
    return *handler;
}

bool EncodedPageScheme::IsSchemeOf(const QUrl &url)
{
    return url.scheme() == QLatin1String(Name);
}

QUrl EncodedPageScheme::Add(const QByteArray &bytes, const QString &contentType, const QUrl &base)
{
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QMutexLocker lock(&m_mutex);
    m_pages.insert(token, {withBase(bytes, base), contentType.toLatin1()});
    return QUrl(QLatin1String(Name) + u':' + token);
}

void EncodedPageScheme::Remove(const QUrl &url)
{
    QMutexLocker lock(&m_mutex);
    m_pages.remove(url.path());
}

void EncodedPageScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    Page page;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_pages.constFind(job->requestUrl().path());
        if (found == m_pages.constEnd()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The copy lets the reply go on after the lock is released, even if the page is removed
        // meanwhile.
        page = *found;
    }
    // The job is the buffer's parent: the engine reads from it after this method has returned, and
    // it goes with the job.
    auto *buffer = new QBuffer(job);
    buffer->setData(page.bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(page.contentType, buffer);
}
