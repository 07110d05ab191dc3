#pragma once

#include "core/records/ObjectEx.h"

#include <QString>

namespace TalServer {

// One mail-relay account of the relay list: read from one line of
// attributes, kept in memory only (its password is never stored).
class RegMail : public ObjectWrapperEx::ObjectEx
{
public:
    // How the relay's connection is encrypted.
    enum Security { StartTls, ImplicitTls };

    explicit RegMail(bool autoDelete = false);
    RegMail(const RegMail &other);
    RegMail &operator=(const RegMail &other);

    virtual void Copy(const RegMail &other);
    virtual void Reset();

    // Sets every field from its attribute of the line; missing ones are empty
    // (port 0). "security" is "tls" or "starttls"; without it port 465 means
    // TLS from the first byte and any other port STARTTLS.
    bool Read(const QString &line);

    QString GetUserName() const { return m_userName; }
    QString GetPassword() const { return m_password; }
    QString GetSender() const { return m_sender; }
    QString GetReceiver() const { return m_receiver; }
    QString GetServer() const { return m_server; }
    int GetPort() const { return m_port; }
    Security GetSecurity() const { return m_security; }

    void SetUserName(const QString &value) { m_userName = value; }
    void SetPassword(const QString &value) { m_password = value; }
    void SetSender(const QString &value) { m_sender = value; }
    void SetReceiver(const QString &value) { m_receiver = value; }
    void SetServer(const QString &value) { m_server = value; }
    void SetPort(int port) { m_port = port; }
    void SetSecurity(Security security) { m_security = security; }

private:
    QString m_userName;
    QString m_password;
    QString m_sender;
    QString m_receiver;
    QString m_server;
    int m_port = 0;
    Security m_security = StartTls;
};

} // namespace TalServer
