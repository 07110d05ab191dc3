/*
 * Serves canned HTTP answers to a test from a second thread. startListening() puts a Listener
 * there; for each connection it gathers bytes until a whole request is in, parses it, asks
 * answer() for the response and writes the head, after which a BodyPump sends the body and closes.
 * The response table and the request log are shared between the test's thread and the listener's,
 * so m_mutex guards both. The certificate, the key and m_tls are read without that lock and have
 * to be set before the thread starts.
 */
#include "tests/common/LocalHttpServer.h"

#include <QBuffer>
#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// A status not listed here goes out as, for example, "HTTP/1.1 500 Status"; clients go by the
// number.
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
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    default:
        return "Status";
    }
}

// Lines are cut at '\n' and trimmed, which drops the '\r'. Only the first colon divides, so "Host:
// a:80" gives "host" with "a:80". A repeated header keeps its last value.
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

// The first byte of the body that a "Range: bytes=N-" asks for, or -1.
qint64 rangeStart(const LocalHttpServer::Request &request, const LocalHttpServer::Response &response)
{
    const QByteArray range = request.headers.value("range");
    if (!response.ranges || response.status != 200 || !range.startsWith("bytes="))
        return -1;
    return range.mid(6, range.indexOf('-') - 6).toLongLong();
}

// The status line and headers for a body of the size, as a range asks.
QByteArray head(const LocalHttpServer::Request &request, LocalHttpServer::Response response, qint64 &from, qint64 size)
{
    // With size 10, "bytes=4-" gives from 4, "bytes 4-9/10" and a Content-Length of 6. Without a
    // range the -1 is bound to 0, so the whole body is announced.
    from = qBound<qint64>(0, rangeStart(request, response), size);
    if (rangeStart(request, response) >= 0) {
        response.status = 206;
        response.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                                      + QByteArray::number(size - 1) + '/' + QByteArray::number(size)});
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(size - from) + "\r\nConnection: close\r\n\r\n";
    return out;
}

// Sends a body piece by piece as the socket takes it (or at a pace), then closes.
class BodyPump : public QObject
{
public:
    // The socket is the parent, so the pump, its timer and the open body all go when the socket is
    // deleted.
    BodyPump(QTcpSocket *socket, std::unique_ptr<QIODevice> body, int pace)
        : QObject(socket), m_socket(socket), m_body(std::move(body)), m_pace(pace)
    {
        if (m_pace > 0) {
            auto *timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, &BodyPump::pump);
            timer->start(10);
        } else {
            connect(socket, &QTcpSocket::bytesWritten, this, &BodyPump::pump);
        }
        pump();
    }

private:
    // Unpaced, it adds a 1 MiB block only while at most one block is still waiting, which keeps a
    // large file from piling up in the socket. With a pace of 100, a 250-byte body goes out as
    // 100, 100 and 50.
    void pump()
    {
        constexpr qint64 block = 1 << 20;
        if (m_done || (m_pace <= 0 && m_socket->bytesToWrite() > block))
            return;
        const QByteArray piece = m_body->read(m_pace > 0 ? m_pace : block);
        if (!piece.isEmpty())
            m_socket->write(piece);
        if (m_body->atEnd() || piece.isEmpty()) {
            // bytesWritten or the timer can still call in while the socket drains; m_done keeps
            // them from reading and closing again. disconnectFromHost() lets the queued bytes go
            // out first.
            m_done = true;
            m_socket->disconnectFromHost();
        }
    }

    QTcpSocket *m_socket;
    std::unique_ptr<QIODevice> m_body;
    int m_pace;
    bool m_done = false;
};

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
        // The lambda shares ownership of the buffer, so it lasts as long as the connection and can
        // hold a request that arrives in several parts.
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
        // Without a Content-Length this is 0. If the blank line is found at 50 and the length is
        // 5, the buffer must hold 59 bytes; until then the next readyRead tries again.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() - end - 4 < length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.clear();
        respond(socket, request, m_owner->answer(request));
    }

    void respond(QTcpSocket *socket, const Request &request, const Response &response)
    {
        std::unique_ptr<QIODevice> body;
        if (response.bodyFile.isEmpty()) {
            auto *buffer = new QBuffer;
            buffer->setData(response.body);
            body.reset(buffer);
        } else {
            body = std::make_unique<QFile>(response.bodyFile);
        }
        if (!body->open(QIODevice::ReadOnly)) {
            // No status is sent for a body that cannot be opened: the client sees the connection
            // drop, though answer() has already recorded the request.
            socket->abort();
            return;
        }
        qint64 from = 0;
        // head() sets from, and the body must then be moved to that same offset, or it would not
        // match the Content-Length just sent.
        socket->write(head(request, response, from, body->size()));
        body->seek(from);
        if (request.method == "HEAD") {
            socket->disconnectFromHost();
            return;
        }
        new BodyPump(socket, std::move(body), response.pace);
    }

    LocalHttpServer *m_owner;
};

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer()
{
    if (!m_thread)
        return;
    // The listener and its sockets live in m_thread, so they are deleted there. The call blocks
    // because quit() ends the event loop that has to run it.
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
    // It gets no parent, as an object with a parent cannot be moved to another thread.
    m_listener = new Listener(this);
    m_listener->moveToThread(m_thread.get());
    m_thread->start();
    bool listening = false;
    // Blocking keeps the local listening alive while the lambda writes to it, and makes sure
    // m_port is set before start() returns.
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
    // requests() hands back a copy made under the lock. Taking m_mutex here as well would
    // deadlock, since it is not recursive.
    for (const Request &request : requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

LocalHttpServer::Response LocalHttpServer::answer(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    // Recorded before the checks below, so refused and unknown requests show up in requests() too.
    m_requests.append(request);
    Response fallback;
    fallback.status = 404;
    fallback.body = "not found";
    const Response response = m_responses.value(request.path, fallback);
    if (!response.authorization.isEmpty() && request.headers.value("authorization") != response.authorization) {
        Response login;
        login.status = 401;
        login.body = "login first";
        login.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
        return login;
    }
    // The cookie needs only to occur somewhere in the header: "sid=1" is found in "a=b; sid=1".
    // The Authorization value above must match exactly, and is checked first.
    if (!response.cookie.isEmpty() && !request.headers.value("cookie").contains(response.cookie)) {
        Response refused;
        refused.status = 403;
        refused.body = "no session";
        return refused;
    }
    return response;
}
