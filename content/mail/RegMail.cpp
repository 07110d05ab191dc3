/*
 * Turns one line of the relay list into an account record, and copies or clears such records.
 * Construction and assignment both go through Reset and Copy, so a new field has to be added to
 * those two as well as to Read.
 */
#include "content/mail/RegMail.h"

#include "core/storage/XmlLine.h"

namespace TalServer {

namespace {

constexpr int ImplicitTlsPort = 465;

} // namespace

RegMail::RegMail(bool autoDelete) : ObjectEx(autoDelete)
{
    // Reset is virtual, but inside a constructor the call stays with this class, even when a
    // derived class overrides it.
    Reset();
}

RegMail::RegMail(const RegMail &other) : ObjectEx(other)
{
    Copy(other);
}

RegMail &RegMail::operator=(const RegMail &other)
{
    Copy(other);
    return *this;
}

void RegMail::Copy(const RegMail &other)
{
    m_userName = other.m_userName;
    m_password = other.m_password;
    m_sender = other.m_sender;
    m_receiver = other.m_receiver;
    m_server = other.m_server;
    m_port = other.m_port;
    m_security = other.m_security;
}

void RegMail::Reset()
{
    m_userName.clear();
    m_password.clear();
    m_sender.clear();
    m_receiver.clear();
    m_server.clear();
    m_port = 0;
    m_security = StartTls;
}

bool RegMail::Read(const QString &line)
{
    m_userName = XmlObj::GetAttribute(line, QStringLiteral("username"));
    m_password = XmlObj::GetAttribute(line, QStringLiteral("password"));
    m_sender = XmlObj::GetAttribute(line, QStringLiteral("sender"));
    // The list's own spelling of the attribute.
    m_receiver = XmlObj::GetAttribute(line, QStringLiteral("reciever"));
    m_server = XmlObj::GetAttribute(line, QStringLiteral("server"));
    m_port = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("port")));
    const QString security = XmlObj::GetAttribute(line, QStringLiteral("security")).toLower();
    // A recognised word wins over the port: "tls" on port 587 gives ImplicitTls. With an empty or
    // unknown word, port 465 gives ImplicitTls and port 587 StartTls.
    if (security == QLatin1String("tls"))
        m_security = ImplicitTls;
    else if (security == QLatin1String("starttls"))
        m_security = StartTls;
    else
        m_security = m_port == ImplicitTlsPort ? ImplicitTls : StartTls;
    // A line without any attributes also gets here, so the result says nothing about whether the
    // account is filled in.
    return true;
}

} // namespace TalServer
