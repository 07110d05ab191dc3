/*
 * Keeps remote logins and turns them into attribute text and back, along with the FTP and HTTP
 * records built on them. Read empties the record through the virtual Reset and then fills it from
 * a line; Write puts the attributes out again, with the password passing through DataProtection
 * both ways. A type code doubles as an index into one scheme table, which supplies the stored type
 * text and the default port. The free functions at the end complete hosts and build or cut
 * captions.
 */
#include "core/records/TalLogin.h"

#include "core/security/DataProtection.h"
#include "core/storage/XmlLine.h"

namespace WinMsgCom::TalProperties {
namespace {

// One row per type code, in the order of TalLogin::Type from Ftp to File, since the code is used
// as the index: Sftp is 3 and row 3 holds port 22.
struct Scheme
{
    QLatin1String text;
    quint16 port;
};

// The secure FTP kinds have real default ports of their own.
const Scheme kSchemes[] = {
    {QLatin1String("ftp:"), 21},   {QLatin1String("ftps:"), 990}, {QLatin1String("ftp-authssl:"), 21},
    {QLatin1String("sftp:"), 22},  {QLatin1String("http:"), 80},  {QLatin1String("https:"), 443},
    {QLatin1String("file:"), 139},
};
constexpr quint16 kOtherPort = 139;

QString withPrefix(const QString &host, std::initializer_list<QLatin1String> kept, QLatin1String prefix)
{
    for (const QLatin1String &scheme : kept) {
        if (host.startsWith(scheme))
            return host;
    }
    return prefix + host;
}

// The port a login's address implies: its host's scheme's ("ftps://"), else
// its kind's.
quint16 impliedPort(const TalLogin &login)
{
    const QString &host = login.GetHost();
    const qsizetype schemeEnd = host.indexOf(QLatin1String("://"));
    for (const Scheme &scheme : kSchemes) {
        if (schemeEnd > 0 && QStringView(host).left(schemeEnd + 1) == scheme.text)
            return scheme.port;
    }
    return TalLogin::DefaultPort(login.GetType());
}

} // namespace

TalLogin::TalLogin(bool autoDelete) : ObjectEx(autoDelete)
{
    ResetLogin();
}

TalLogin::TalLogin(const TalLogin &other) : ObjectEx(false)
{
    CopyValues(other);
}

TalLogin &TalLogin::operator=(const TalLogin &other)
{
    CopyValues(other);
    return *this;
}

QString TalLogin::SchemeText(int type)
{
    if (type < Ftp || type > File)
        return {};
    return kSchemes[type].text;
}

quint16 TalLogin::DefaultPort(int type)
{
    if (type < Ftp || type > File)
        return kOtherPort;
    return kSchemes[type].port;
}

// Leaves the type alone and takes the port from it, so a derived Reset sets its type first: Ftp
// gives 21, Http 80, and a plain login of type None 139.
void TalLogin::ResetLogin()
{
    m_data = nullptr;
    m_host.clear();
    m_username.clear();
    m_password.clear();
    m_sealedPassword.clear();
    m_port = DefaultPort(m_type);
    m_remember = true;
    m_anonymous = true;
}

void TalLogin::Reset()
{
    ResetLogin();
}

// Expects both password fields empty, as Reset leaves them. Text that opens goes into m_password;
// protected text that does not open goes into m_sealedPassword, so the record then shows an empty
// password but can still be saved without losing it.
void TalLogin::ReadPassword(const QString &stored)
{
    if (const std::optional<QString> opened = DataProtection::unprotect(stored)) {
        m_password = *opened;
        return;
    }
    if (DataProtection::isProtected(stored)) {
        m_sealedPassword = stored;
        return;
    }
    // A value written before passwords were protected loads as it stands.
    m_password = stored;
}

// The sealed text stands in while no password is set. SetPassword clears it, so a password the
// user empties does not bring the old one back.
QString TalLogin::StoredPassword() const
{
    if (!m_remember)
        return {};
    return m_password.isEmpty() ? m_sealedPassword : DataProtection::protect(m_password);
}

void TalLogin::CopyValues(const TalLogin &other)
{
    // The pointer itself is copied, so both records then point at the same object.
    m_data = other.m_data;
    m_host = other.m_host;
    m_port = other.m_port;
    m_username = other.m_username;
    m_password = other.m_password;
    m_sealedPassword = other.m_sealedPassword;
    m_type = other.m_type;
    m_remember = other.m_remember;
    m_anonymous = other.m_anonymous;
}

void TalLogin::SetFtpHost(const QString &host)
{
    m_host = NormaliseFtpHost(host);
}

void TalLogin::SetHttpHost(const QString &host)
{
    m_host = NormaliseHttpHost(host);
}

bool TalLogin::IsSameAccount(const TalLogin &other) const
{
    return m_host == other.m_host && m_username == other.m_username;
}

bool TalLogin::Read(const QString &line)
{
    // A virtual call, so a derived record's own fields are cleared here as well; derived Reads
    // must call this one before they fill theirs.
    Reset();
    const QString typeText = XmlObj::GetAttribute(line, QStringLiteral("type"));
    for (int type = Ftp; type <= File; ++type) {
        if (!typeText.isEmpty() && typeText == kSchemes[type].text)
            m_type = type;
    }
    m_host = XmlObj::GetAttribute(line, QStringLiteral("host"));
    m_port = quint16(XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("port"))));
    m_anonymous = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_anonymous")));
    // An anonymous login stores no user name or password, so there is nothing to remember; Reset
    // had set the flag to true.
    if (m_anonymous) {
        m_remember = false;
        return true;
    }
    m_remember = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_remember")));
    m_username = XmlObj::GetAttribute(line, QStringLiteral("username"));
    ReadPassword(XmlObj::GetAttribute(line, QStringLiteral("password")));
    return true;
}

bool TalLogin::Write(QString &out) const
{
    out += XmlObj::Attribute(QStringLiteral("type"), SchemeText(m_type));
    out += XmlObj::Attribute(QStringLiteral("host"), m_host);
    out += XmlObj::Attribute(QStringLiteral("port"), qint64(m_port));
    if (m_anonymous) {
        out += XmlObj::Attribute(QStringLiteral("is_anonymous"), true);
        return true;
    }
    out += XmlObj::Attribute(QStringLiteral("username"), m_username);
    out += XmlObj::Attribute(QStringLiteral("password"), StoredPassword());
    out += XmlObj::Attribute(QStringLiteral("is_remember"), m_remember);
    out += XmlObj::Attribute(QStringLiteral("is_anonymous"), false);
    return true;
}

FtpLogin::FtpLogin(bool autoDelete) : TalLogin(autoDelete)
{
    FtpLogin::Reset();
}

FtpLogin::FtpLogin(const FtpLogin &other) : TalLogin(false)
{
    *this = other;
}

FtpLogin &FtpLogin::operator=(const FtpLogin &other)
{
    CopyValues(other);
    SetFtpHost(other.GetHost());
    m_autoReconnect = other.m_autoReconnect;
    m_openNewWindow = other.m_openNewWindow;
    m_passive = other.m_passive;
    return *this;
}

void FtpLogin::Reset()
{
    SetType(Ftp);
    ResetLogin();
    m_autoReconnect = true;
    m_openNewWindow = true;
    m_passive = true;
}

QString FtpLogin::Dump() const
{
    return QLatin1String("isKeepAlive = ") + QLatin1String(m_autoReconnect ? "true" : "false")
        + QLatin1String("\nisOpenNewWin = ") + QLatin1String(m_openNewWindow ? "true" : "false")
        + QLatin1Char('\n');
}

bool FtpLogin::Read(const QString &line)
{
    // Goes first, because it ends up in FtpLogin::Reset, which would put these three flags back to
    // true.
    TalLogin::Read(line);
    m_autoReconnect = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_auto_reconnect")));
    m_openNewWindow = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_open_newwin")));
    m_passive = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_passive")));
    return true;
}

bool FtpLogin::Write(QString &out) const
{
    out = QStringLiteral("<tal_login ");
    TalLogin::Write(out);
    out += XmlObj::Attribute(QStringLiteral("is_auto_reconnect"), m_autoReconnect);
    out += XmlObj::Attribute(QStringLiteral("is_open_newwin"), m_openNewWindow);
    out += XmlObj::Attribute(QStringLiteral("is_passive"), m_passive);
    // Attribute text ends in a space. It is taken off when passive is off, so the line then closes
    // with "/>" right after the quote, and with " />" otherwise.
    if (!m_passive)
        out.chop(1);
    out += QLatin1String("/>");
    return true;
}

HttpLogin::HttpLogin(bool autoDelete) : TalLogin(autoDelete)
{
    HttpLogin::Reset();
}

HttpLogin::HttpLogin(const HttpLogin &other) : TalLogin(false)
{
    *this = other;
}

HttpLogin &HttpLogin::operator=(const HttpLogin &other)
{
    CopyValues(other);
    SetHttpHost(other.GetHost());
    m_url = other.m_url;
    m_localPath = other.m_localPath;
    return *this;
}

void HttpLogin::Reset()
{
    // Before ResetLogin, which derives port 80 from it.
    SetType(Http);
    ResetLogin();
    m_url.clear();
    m_localPath.clear();
}

QString NormaliseFtpHost(const QString &host)
{
    return withPrefix(host,
                      {QLatin1String("ftp://"), QLatin1String("ftps://"), QLatin1String("ftp-authssl://"),
                       QLatin1String("sftp://")},
                      QLatin1String("ftp://"));
}

QString NormaliseHttpHost(const QString &host)
{
    return withPrefix(host, {QLatin1String("http://"), QLatin1String("https://")}, QLatin1String("http://"));
}

QString HostWithPort(const TalLogin &login)
{
    const QString &host = login.GetHost();
    const quint16 port = login.GetPort();
    // Port 0 counts as not set and is not shown.
    if (port == 0 || port == impliedPort(login))
        return host;
    const qsizetype schemeEnd = host.indexOf(QLatin1String("://"));
    qsizetype nameEnd = host.indexOf(QLatin1Char('/'), schemeEnd < 0 ? 0 : schemeEnd + 3);
    if (nameEnd < 0)
        nameEnd = host.size();
    return host.left(nameEnd) + QLatin1Char(':') + QString::number(port) + host.mid(nameEnd);
}

QString FormatLoginCaption(const TalLogin &login)
{
    const QString user = login.IsAnonymous() ? QStringLiteral("?") : login.GetUsername();
    return HostWithPort(login) + QLatin1String(" [") + user + QLatin1Char(']');
}

void StripLoginCaption(QString &caption)
{
    caption = caption.trimmed();
    const qsizetype bracket = caption.indexOf(QLatin1Char('['));
    if (bracket < 0)
        return;
    // Drops the space before the bracket too. A caption that starts with the bracket would give
    // -1, which left() takes as the whole text, so 0 is the floor.
    caption = caption.left(qMax<qsizetype>(0, bracket - 1));
}

} // namespace WinMsgCom::TalProperties
