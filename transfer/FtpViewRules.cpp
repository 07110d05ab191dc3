/*
 * Turns FTP paths, host texts and logins into one another, and decides which menu commands a row
 * allows. An address text becomes a login whose host text holds the scheme, server and path, while
 * user, password and port sit in fields of their own. The texts for showing or storing a login are
 * then built back in layers: the site gets its port, the address adds the path, and the location
 * or caption adds the user. Nothing here keeps state; TakePort alone changes its argument.
 */
#include "transfer/FtpViewRules.h"

#include "core/messages/CommandIds.h"

#include <QUrl>

namespace FtpViewRules {

using namespace Command::FtpViewMenu;

QList<int> MenuCommands()
{
    return {Upload, Download, 0, AddToFavorites, NewFolder, 0, Delete, Rename, 0,
            Refresh, Stop, 0, LoginManager, 0, Reopen, Disconnect};
}

QSet<int> EnabledCommands(int state, bool busy)
{
    // Starts from the full set and takes away what the row cannot do, so a new command must be
    // listed here to be enabled at all.
    QSet<int> enabled{Download, Upload, AddToFavorites, NewFolder, Delete, Rename, Refresh,
                      LoginManager, Reopen, Disconnect};
    if (busy)
        enabled.insert(Stop);
    // A placeholder row drops Stop too, even while the view is busy.
    if (state == NoEntryState)
        return {LoginManager};
    // This must return before the folder bit is tested: 999 has bit 16 clear, so the root would be
    // taken for a file and lose Upload and NewFolder.
    if (state == RootRowState) {
        enabled.remove(Delete);
        enabled.remove(Rename);
        return enabled;
    }
    if (!(state & FolderAttribute)) {
        enabled.remove(Upload);
        enabled.remove(AddToFavorites);
        enabled.remove(NewFolder);
    }
    return enabled;
}

QString ServerForm(const QString &path)
{
    QString form = path;
    if (!form.startsWith(u'/'))
        form.prepend(u'/');
    // For empty text the slash just put in front also counts as the one at the end, so the result
    // is "/" and not "//".
    if (!form.endsWith(u'/'))
        form.append(u'/');
    return form;
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString ParentFolder(const QString &path)
{
    // Slashes at the end go first, so a folder yields its parent and not itself: "/pub/x/" is cut
    // to "/pub/x" and gives "/pub/". The size check keeps "/" from becoming empty.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : trimmed.left(slash + 1);
}

QString InitialPath(const QString &host)
{
    QString rest = host;
    while (rest.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        rest = rest.mid(6);
    const qsizetype slash = rest.indexOf(u'/');
    return slash < 0 ? QString() : rest.mid(slash);
}

int TakePort(QString &host)
{
    const qsizetype schemeEnd = host.indexOf(QLatin1String("://"));
    qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype end = host.indexOf(u'/', start);
    if (end < 0)
        end = host.size();
    // The server's name follows a user name, if the text holds one.
    start += host.mid(start, end - start).lastIndexOf(u'@') + 1;
    const QString server = host.mid(start, end - start);
    const qsizetype colon = server.lastIndexOf(u':');
    // "[::1]:2121" has its port after the bracket; a bare "::1" has none.
    const bool portFollows = server.startsWith(u'[') ? colon > 0 && server.at(colon - 1) == u']'
                                                     : colon >= 0 && server.indexOf(u':') == colon;
    if (!portFollows)
        return 0;
    const QString text = server.mid(colon + 1);
    bool ok = false;
    const int port = text.toInt(&ok);
    // The digit test turns away what toInt would accept, such as "+21". Empty text fails the
    // conversion first, so at(0) is not reached for it.
    if (!ok || port < 1 || port > 65535 || !text.at(0).isDigit())
        return -1;
    host.remove(start + colon, server.size() - colon);
    return port;
}

WinMsgCom::TalProperties::FtpLogin LoginFromAddress(const QString &address)
{
    WinMsgCom::TalProperties::FtpLogin login;
    QString text = address.trimmed();
    // Without a scheme in front, QUrl could read "server:2121" as a scheme and a path.
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("ftp://"));
    const QUrl url(text, QUrl::TolerantMode);
    login.SetType(WinMsgCom::TalProperties::TalLogin::Ftp);
    login.SetUsername(url.userName());
    login.SetPassword(url.password());
    login.SetAnonymous(url.userName().isEmpty());
    // Without a port of its own, an ftps:// address is the implicit TLS port's.
    if (url.port() > 0)
        login.SetPort(quint16(url.port()));
    else if (url.scheme().compare(QLatin1String("ftps"), Qt::CaseInsensitive) == 0)
        login.SetPort(990);
    const QString path = url.path(QUrl::FullyDecoded);
    login.SetFtpHost(url.scheme().toLower() + QLatin1String("://") + url.host() + (path == u'/' ? QString() : path));
    return login;
}

namespace {

// The host text's scheme (ftp when it has none) and what follows it.
QPair<QString, QString> SplitHost(const QString &host)
{
    const qsizetype schemeEnd = host.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return {QStringLiteral("ftp"), host};
    return {host.left(schemeEnd), host.mid(schemeEnd + 3)};
}

} // namespace

QString SiteOf(const WinMsgCom::TalProperties::FtpLogin &login)
{
    const auto [scheme, rest] = SplitHost(login.GetHost());
    const quint16 port = login.GetPort();
    // A port is written only where it tells something: 990 is left out after ftps but kept after
    // ftp, and a port of 0 counts as unset.
    const quint16 schemePort = scheme.compare(QLatin1String("ftps"), Qt::CaseInsensitive) == 0 ? 990 : 21;
    const QString portText = port && port != schemePort ? u':' + QString::number(port) : QString();
    return scheme + QLatin1String("://") + rest.section(u'/', 0, 0) + portText;
}

QString AddressOf(const WinMsgCom::TalProperties::FtpLogin &login)
{
    const QString rest = SplitHost(login.GetHost()).second;
    return SiteOf(login) + rest.mid(rest.section(u'/', 0, 0).size());
}

QString LocationOf(const WinMsgCom::TalProperties::FtpLogin &login)
{
    const QString address = AddressOf(login);
    if (login.IsAnonymous() || login.GetUsername().isEmpty())
        return address;
    const qsizetype hostStart = address.indexOf(QLatin1String("://")) + 3;
    // Encoding keeps a user name's own "@" or "/" from being read as part of the address:
    // "me@home" becomes "me%40home", which LoginFromAddress decodes again.
    const QString user = QString::fromLatin1(QUrl::toPercentEncoding(login.GetUsername()));
    return address.left(hostStart) + user + u'@' + address.mid(hostStart);
}

QString CaptionOf(const WinMsgCom::TalProperties::FtpLogin &login)
{
    const QString user = login.IsAnonymous() ? QStringLiteral("?") : login.GetUsername();
    return AddressOf(login) + QLatin1String(" [") + user + u']';
}

} // namespace FtpViewRules
