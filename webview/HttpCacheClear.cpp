#include "webview/HttpCacheClear.h"

#include <QTcpSocket>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <utility>

HttpCacheClear::HttpCacheClear(QWebEngineProfile *profile, QObject *parent) : QObject(parent), m_profile(profile)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &HttpCacheClear::onConnection);
}

HttpCacheClear::~HttpCacheClear()
{
    // The connections close with the listener, before this object is gone:
    // their end tells nothing now.
    for (QTcpSocket *socket : m_listener.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

void HttpCacheClear::Start()
{
    if (IsUnderWay()) {
        m_again = true;
        return;
    }
    if (!m_listener.listen(QHostAddress::LocalHost)) {
        clearWithoutMark();
        return;
    }
    // Only our page knows the path: another program that finds the port
    // cannot pose as the mark.
    const QString path = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_requestLine = "GET /" + path.toLatin1() + " HTTP/1.1\r\n";
    m_probe = new QWebEnginePage(m_profile, this);
    connect(m_probe, &QWebEnginePage::loadFinished, this, &HttpCacheClear::onProbeEnded);
    m_probe->load(QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_listener.serverPort()).arg(path)));
}

void HttpCacheClear::onConnection()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_mark)
                end();
        });
    }
}

void HttpCacheClear::onRequest(QTcpSocket *socket)
{
    if (m_mark || !socket->canReadLine())
        return;
    if (socket->readLine() != m_requestLine) {
        socket->abort();
        return;
    }
    // The request stays unanswered: the engine drops it only as it ends
    // the clear.
    m_mark = socket;
    m_profile->clearHttpCache();
}

void HttpCacheClear::onProbeEnded()
{
    // A marked request never ends by itself; an end before it came means
    // the hidden page was refused (working offline).
    if (!m_mark)
        clearWithoutMark();
}

// Without the mark the end is not known: told at once, as before the mark.
void HttpCacheClear::clearWithoutMark()
{
    m_profile->clearHttpCache();
    end();
}

void HttpCacheClear::end()
{
    m_listener.close();
    for (QTcpSocket *socket : m_listener.findChildren<QTcpSocket *>())
        socket->deleteLater();
    m_mark = nullptr;
    if (m_probe)
        m_probe->deleteLater();
    m_probe = nullptr;
    emit finished();
    if (std::exchange(m_again, false))
        Start();
}
