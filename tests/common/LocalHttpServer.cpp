#include "tests/common/LocalHttpServer.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    default:
        return "Status";
    }
}

bool parseRequest(const QByteArray &head, LocalHttpServer::Request &request)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 2)
        return false;
    request.method = first.at(0);
    request.path = first.at(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    return true;
}

QByteArray render(const LocalHttpServer::Request &request, LocalHttpServer::Response response)
{
    const QByteArray range = request.headers.value("range");
    if (response.ranges && response.status == 200 && range.startsWith("bytes=")) {
        const qsizetype from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        response.status = 206;
        response.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                                      + QByteArray::number(response.body.size() - 1) + '/'
                                                      + QByteArray::number(response.body.size())});
        response.body = response.body.mid(from);
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (request.method != "HEAD")
        out += response.body;
    return out;
}

} // namespace

class LocalHttpServer::Listener : public QTcpServer
{
public:
    explicit Listener(LocalHttpServer *owner) : m_owner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket *socket = m_owner->m_tls ? makeTlsSocket() : new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] { serve(socket, *buffer); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            tls->startServerEncryption();
    }

private:
    QSslSocket *makeTlsSocket()
    {
        auto *socket = new QSslSocket(this);
        socket->setLocalCertificate(m_owner->m_certificate);
        socket->setPrivateKey(m_owner->m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->abort(); });
        return socket;
    }

    void serve(QTcpSocket *socket, QByteArray &buffer)
    {
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        if (!parseRequest(buffer.left(end), request)) {
            socket->abort();
            return;
        }
        buffer.clear();
        socket->write(render(request, m_owner->answer(request)));
        socket->disconnectFromHost();
    }

    LocalHttpServer *m_owner;
};

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_listener, [this] { delete m_listener; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool LocalHttpServer::start()
{
    return startListening();
}

bool LocalHttpServer::startTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
    m_tls = true;
    return startListening();
}

bool LocalHttpServer::startListening()
{
    if (m_thread)
        return false;
    m_thread = std::make_unique<QThread>();
    m_listener = new Listener(this);
    m_listener->moveToThread(m_thread.get());
    m_thread->start();
    bool listening = false;
    QMetaObject::invokeMethod(
        m_listener,
        [this, &listening] {
            listening = m_listener->listen(QHostAddress::LocalHost);
            m_port = m_listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

QUrl LocalHttpServer::url(const QString &path, const QString &host) const
{
    const QString scheme = m_tls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(m_port) + path);
}

void LocalHttpServer::setResponse(const QByteArray &path, const Response &response)
{
    QMutexLocker lock(&m_mutex);
    m_responses.insert(path, response);
}

void LocalHttpServer::setResponse(const QByteArray &path, int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.body = body;
    setResponse(path, response);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<LocalHttpServer::Request> LocalHttpServer::requestsFor(const QByteArray &path) const
{
    QList<Request> found;
    for (const Request &request : requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

LocalHttpServer::Response LocalHttpServer::answer(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    Response fallback;
    fallback.status = 404;
    fallback.body = "not found";
    return m_responses.value(request.path, fallback);
}
