#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <memory>

class QThread;
class QTcpServer;

// A tiny HTTP/1.1 server on 127.0.0.1 for tests, on a thread of its own so
// that blocking clients may call it from the test's thread. It answers
// requests by exact path (query included) from a table and records every
// request; unknown paths get 404. Each answer closes its connection.
class LocalHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Answers "Range: bytes=N-" with 206 and the rest of the body.
        bool ranges = false;
        // The body comes from this file instead, read as it is sent.
        QString bodyFile;
        // Sends the body this many bytes at a time, 10 ms apart (0: at once).
        int pace = 0;
        // Answered only with this "Authorization" header (401 otherwise) or
        // with this cookie in the "Cookie" header (403 otherwise).
        QByteArray authorization;
        QByteArray cookie;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
        // The body of a request that has one (a form's POST).
        QByteArray body;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    // Listens on a free port; with a certificate and key it speaks HTTPS.
    bool start();
    bool startTls(const QSslCertificate &certificate, const QSslKey &key);

    quint16 port() const { return m_port; }
    // The address of a path on this server, under the given host name.
    QUrl url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const;

    void setResponse(const QByteArray &path, const Response &response);
    void setResponse(const QByteArray &path, int status, const QByteArray &body = {});
    QList<Request> requests() const;
    // The requests made for one path, in order.
    QList<Request> requestsFor(const QByteArray &path) const;

private:
    class Listener;
    friend class Listener;

    bool startListening();
    Response answer(const Request &request);

    mutable QMutex m_mutex;
    QHash<QByteArray, Response> m_responses;
    QList<Request> m_requests;
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tls = false;
    quint16 m_port = 0;
    std::unique_ptr<QThread> m_thread;
    Listener *m_listener = nullptr;
};
