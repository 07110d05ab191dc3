#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Serves pages shown again in another encoding that are too large for the
// engine's setContent: their bytes, under a made-up address of the program's
// own scheme, with the chosen charset.
class EncodedPageScheme : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static constexpr auto Name = "taliro-page";

    // The handler of the program's profile, installed on first use.
    static EncodedPageScheme &Instance();
    static bool IsSchemeOf(const QUrl &url);

    // Keeps the bytes and answers the address that serves them; a page whose
    // markup has a head gets a base there, so its links and pictures still
    // resolve against its own address.
    QUrl Add(const QByteArray &bytes, const QString &contentType, const QUrl &base);
    void Remove(const QUrl &url);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    explicit EncodedPageScheme(QObject *parent);

    struct Page
    {
        QByteArray bytes;
        QByteArray contentType;
    };
    QMutex m_mutex;
    QHash<QString, Page> m_pages;
};
