#pragma once

#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;
class QWebEngineProfile;
class QWebEnginePage;

// Empties a profile's HTTP cache through the engine and tells when the
// engine has ended it.
//
// Engine work-around (Qt WebEngine before 6.7, which has no
// clearHttpCacheCompleted): the engine ends a cache clear by replacing the
// profile's network side, and a load under way at that moment never ends.
// Nothing tells that moment, so a request of a hidden page, held open by a
// listener of our own, marks it: the engine drops that connection as it
// replaces its network side. The clear is asked only once that request has
// come, so the drop can only be the clear's end.
class HttpCacheClear : public QObject
{
    Q_OBJECT

public:
    explicit HttpCacheClear(QWebEngineProfile *profile, QObject *parent = nullptr);
    // Goes before the engine's profile, which its hidden page is on.
    ~HttpCacheClear() override;

    // Starts a clear; asked while one is under way, another follows it.
    void Start();
    bool IsUnderWay() const { return m_probe != nullptr; }

signals:
    // The engine has emptied the cache and replaced its network side.
    void finished();

private:
    void onConnection();
    void onRequest(QTcpSocket *socket);
    void onProbeEnded();
    void clearWithoutMark();
    void end();

    QWebEngineProfile *m_profile = nullptr;
    QTcpServer m_listener;
    QWebEnginePage *m_probe = nullptr;
    QPointer<QTcpSocket> m_mark;
    QByteArray m_requestLine;
    bool m_again = false;
};
