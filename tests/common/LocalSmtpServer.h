#pragma once

#include "tests/common/PythonServerProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A mail server on 127.0.0.1 for tests: Debian's aiosmtpd in a process of its
// own, run by the system's /usr/bin/python3. It takes AUTH LOGIN for any
// user name with the password password(), and keeps each message it accepts
// as it arrived (after the transparency dots are removed) with its envelope.
// StartTls offers and requires STARTTLS; ImplicitTls speaks TLS from the
// first byte; NoTls offers no encryption at all. StartTlsInjecting is
// StartTls whose go-ahead for STARTTLS is followed, in the same write and
// in the clear, by a reply of its own.
class LocalSmtpServer
{
public:
    enum Tls { StartTls, ImplicitTls, NoTls, StartTlsInjecting };

    struct Mail
    {
        QByteArray login;
        QByteArray sender;
        QList<QByteArray> recipients;
        QByteArray content;
    };

    LocalSmtpServer();
    ~LocalSmtpServer();

    // The certificate and key serve the TLS modes. False (with errorText) when it did not come up.
    bool start(Tls tls, const QString &certificateFile = {}, const QString &keyFile = {});
    void stop();

    quint16 port() const { return m_server.port(); }
    QString errorText() const { return m_error; }
    // The messages accepted so far, in the order they arrived.
    QList<Mail> mails() const;
    // Every command line the server read, AUTH values included, in order.
    QList<QByteArray> commands() const;

    // While set, every login is refused.
    void setRejectLogins(bool reject);

    static QByteArray password() { return QByteArrayLiteral("relay-secret"); }

private:
    QTemporaryDir m_dir;
    PythonServerProcess m_server;
    QString m_error;
};
