/*
 * Builds an address, fetches it into memory and appends the decoded body to the caller's text. The
 * address is checked before a client exists, so a server name that cannot be parsed starts no
 * transfer. A failed transfer returns before the decoding and leaves the text untouched, while a
 * cancelled one goes on to it with whatever the body holds.
 */
#include "core/net/DownloadUrlToFile.h"

#include "platform/HttpClient.h"

#include <QStringDecoder>
#include <QUrl>

namespace TalServer {

namespace {

QUrl textAddress(const QString &server, const QString &objectPath)
{
    QString base = server.trimmed();
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("http://"));
    QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString path = objectPath.startsWith(QLatin1Char('/')) ? objectPath : QLatin1Char('/') + objectPath;
    return QUrl(url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) + path, QUrl::StrictMode);
}

QString decodeText(const QByteArray &body)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(body);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf16LE));
    const QString text = decoder.decode(body);
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

int failureCode(const Platform::HttpResult &result)
{
    // A 404 comes back as 404, so these statuses share one number range with the DownloadResult
    // values. Cancelled does not get here, as the caller sorts it out first.
    switch (result.error) {
    case Platform::HttpResult::Status:
    case Platform::HttpResult::AuthRequired:
        return result.status;
    case Platform::HttpResult::SizeLimit:
        return DownloadTooLarge;
    case Platform::HttpResult::Network:
        return DownloadConnectFailed;
    default:
        return DownloadFailed;
    }
}

} // namespace

int DownloadUrlToFile(const QString &server, const QString &objectPath, const QString &userName,
                      const QString &password, QString &text, const std::atomic<bool> *cancel)
{
    Platform::HttpRequest request;
    request.url = textAddress(server, objectPath);
    if (!request.url.isValid())
        return DownloadFailed;
    request.userAgent = QStringLiteral("Moravel");
    request.sizeLimit = DownloadTextLimit;
    if (userName.size() > 1) {
        request.userName = userName;
        request.password = password;
    }

    Platform::HttpClient client;
    // The flag is looked at only when progress is reported, so setting it takes effect at the next
    // report.
    if (cancel)
        client.setProgress([&client, cancel](qint64, qint64) {
            if (cancel->load())
                client.cancel();
        });
    QByteArray body;
    const Platform::HttpResult result = client.get(request, &body);
    if (!result.ok() && result.error != Platform::HttpResult::Cancelled)
        return failureCode(result);
    text += decodeText(body);
    return DownloadDone;
}

} // namespace TalServer
