#pragma once

#include "tests/common/PythonServerProcess.h"
#include "tests/common/TestCertificates.h"

#include <QString>
#include <QTemporaryDir>

// An FTP server on 127.0.0.1 for tests: Debian's pyftpdlib in a process of
// its own, serving one folder to the user "tester" (password "secret") and
// to anonymous logins. With TLS it uses a server certificate for 127.0.0.1
// that a test CA signed, both made with the openssl tool in a temporary
// folder; caFile() is that CA, for the client to trust. Explicit TLS takes
// AUTH TLS on the plain port; implicit TLS speaks TLS from the first byte.
// Both require TLS on the control and data connections.
class LocalFtpServer
{
public:
    enum Tls { NoTls, ExplicitTls, ImplicitTls };
    // What MLSD sends: the folder's real listing, lines without end, one
    // line without end, or lines without end a byte every second or two or
    // a 58-byte line a second (these two plain FTP only). Takes effect at
    // the next start.
    enum Listing { RealListing, EndlessLines, EndlessLine, Trickled, LineASecond };

    LocalFtpServer();
    ~LocalFtpServer();

    // Serves root; false (with errorText) when the server did not come up.
    // A rate above 0 sends and takes data at most that fast, in bytes a
    // second (plain FTP only).
    bool start(const QString &root, Tls tls = NoTls, int bytesPerSecond = 0);
    void stop();
    void setListing(Listing listing) { m_listing = listing; }
    // A server that cannot begin a download at an offset (REST refused).
    // Takes effect at the next start.
    void setRestRefused(bool refused) { m_restRefused = refused; }
    // A server that never answers the command (its verb, "PWD"), or with
    // "greeting" never greets; its connections stay open. Plain FTP only;
    // takes effect at the next start.
    void setUnanswered(const QString &verb) { m_unanswered = verb; }

    quint16 port() const { return m_server.port(); }
    QString caFile() const { return m_certificates.caFile(); }
    QString errorText() const { return m_error; }
    // The server's log so far: a line for each change it made (DELE, RMD,
    // MKD, RNFR, RNTO), each folder it entered (CWD), each offset a download
    // was asked to begin at (REST) and each transfer's end (RETR, STOR).
    QString log();

    static QString userName() { return QStringLiteral("tester"); }
    static QString password() { return QStringLiteral("secret"); }

private:
    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    bool m_certificatesMade = false;
    PythonServerProcess m_server;
    QString m_error;
    QString m_log;
    Listing m_listing = RealListing;
    bool m_restRefused = false;
    QString m_unanswered;
};
