#pragma once

#include "core/records/TalLogin.h"

#include <QList>
#include <QSet>
#include <QString>

// The plain rules of the FTP file view: which menu commands a row allows,
// the server's form of a folder, where an address starts listing and the
// login an ftp:// address names.
namespace FtpViewRules {

// Menu states: a row without an entry (a placeholder), the site's root row,
// else the entry's attributes, where this bit marks a folder.
enum : int { NoEntryState = 9999, RootRowState = 999, FolderAttribute = 16 };

// The commands of the item menu in their order; 0 stands for a separator.
QList<int> MenuCommands();
// The commands enabled for a row of the state while the view is busy or not.
QSet<int> EnabledCommands(int state, bool busy);

// "/" in front and at the end: "pub/x" gives "/pub/x/", "" gives "/".
QString ServerForm(const QString &path);
// The folder path joined to one name with a single "/".
QString JoinPath(const QString &folder, const QString &name);
// The folder of a server path ("/pub/a.txt" gives "/pub/"; "/" for a root entry).
QString ParentFolder(const QString &path);
// The path an FTP host text names after its host: "ftp://server/pub/x" gives "/pub/x"; none gives "".
QString InitialPath(const QString &host);

// Takes a port written into a host text ("127.0.0.1:2121",
// "ftp://server:2121/pub") out of it and returns it; 0 when the text names
// none (a bare IPv6 address has none), -1, with the text as it was, when
// what follows the colon is no port from 1 to 65535.
int TakePort(QString &host);

// The login an address "ftp://[user[:password]@]host[:port][/path]" names:
// the host text keeps the scheme and the path but never the user name or
// the password, which go to their own fields; the port goes to the port.
// Without a user name the login is anonymous.
WinMsgCom::TalProperties::FtpLogin LoginFromAddress(const QString &address);
// The address of a login's site: its host text with the port put back
// (when it is not the scheme's own); never a user name or a password.
QString AddressOf(const WinMsgCom::TalProperties::FtpLogin &login);
// Where the view is, as its window keeps it (and a session saves it): the
// login's address with the user name of a named login, so that opening it
// again logs in as that user with the password from the login store; never
// a password.
QString LocationOf(const WinMsgCom::TalProperties::FtpLogin &login);
// The same without the path: the scheme, the server and a port of its own.
QString SiteOf(const WinMsgCom::TalProperties::FtpLogin &login);
// The view's title: the login's address and its user, "?" when anonymous.
QString CaptionOf(const WinMsgCom::TalProperties::FtpLogin &login);

} // namespace FtpViewRules
