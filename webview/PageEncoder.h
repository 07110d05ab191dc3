#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class CTalWebPage;
class QNetworkAccessManager;
class QNetworkReply;

// Shows a page again in another encoding. The engine cannot decode a page
// anew in place, so the page's bytes are fetched again (with the engine's
// cookies for the site and its user agent) and shown with the chosen
// charset, under the page's own address so that its links and pictures
// still resolve. Pages that came from a form, and failed loads, cannot be
// fetched again harmlessly: for them it does nothing.
class PageEncoder : public QObject
{
    Q_OBJECT

public:
    // The most bytes shown as content; larger pages are served by the
    // program's own scheme under a base of their address.
    static constexpr qsizetype ContentLimit = 1400 * 1024;

    explicit PageEncoder(CTalWebPage *page);
    ~PageEncoder() override;

    // Whether the page shown can be shown in another encoding.
    bool CanChange() const;
    // The page is being shown again in the chosen encoding.
    bool IsShowing() const { return m_showing; }
    // An address of the page being shown again: its content or its bytes
    // served by the program.
    bool IsOwnContent(const QUrl &url) const;
    // The address a page shown at the URL stands for: a page shown again
    // stands for the page's own, any other for its URL.
    QUrl AddressOf(const QUrl &url) const;
    // The encoding chosen for the page shown; empty when it is the page's own.
    QString Forced() const { return m_forced; }
    // The encoding the engine used for the page shown.
    QString PageCharset() const { return m_pageCharset; }
    // Shows the page in the charset, or as it says for an empty one; false
    // when it cannot be changed.
    bool Apply(const QString &charset);

signals:
    // The page is shown again in the charset (empty: as it says).
    void applied(const QString &charset);

private:
    void OnNavigation(const QUrl &url, QWebEnginePage::NavigationType type);
    void OnLoadFinished(bool ok);
    void ReadCharset(quint32 world);
    void OnFetched(QNetworkReply *reply, const QString &charset);
    void Show(const QByteArray &bytes, const QString &mimeType, const QString &charset);
    static QNetworkAccessManager &Network();

    QPointer<CTalWebPage> m_page;
    QUrl m_address;
    QString m_forced;
    QString m_pageCharset;
    bool m_fromForm = false;
    bool m_showing = false;
    QPointer<QNetworkReply> m_reply;
    QUrl m_served;
};
