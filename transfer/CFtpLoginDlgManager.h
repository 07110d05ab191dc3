#pragma once

#include "core/net/ProxyInfo.h"
#include "core/records/TalLogin.h"
#include "core/storage/IXmlParser.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CFtpLoginDlg;
class CSimpleFTPLoginDlg;

// The FTP sites the user has connected to, most recently used first, one
// login per host and user name (section 201 of the address database, with
// the passwords protected), and the two login dialogs that show them: the
// compact one and the full one, of which the user's last choice is shown.
// The list is shared by the whole program and used on the GUI thread.
class CFtpLoginDlgManager : public XmlObj::XmlInterface::IXmlParser
{
public:
    enum Result { Connected = 1, Cancelled = 2 };

    explicit CFtpLoginDlgManager(QWidget *parent = nullptr);
    ~CFtpLoginDlgManager() override;

    // Shows the dialog the user chose last, starting from the record (or
    // empty); Connected moves the confirmed login to the front of the list.
    int ShowLoginDialog(const WinMsgCom::TalProperties::FtpLogin *record, QWidget *parent, bool allowNewWindow);
    int ShowSimple(const WinMsgCom::TalProperties::FtpLogin *record);
    int ShowFull(const WinMsgCom::TalProperties::FtpLogin *record);
    // The login the user confirmed last.
    WinMsgCom::TalProperties::FtpLogin GetLogin() const { return m_login; }

    // Reads the list (and the compact flag) from the address database.
    bool Load();
    // Writes the list into the address database and saves it; a list that
    // was never read writes nothing, one whose section could not be read fails.
    // With remembered entries cleared at exit, only the settings line stays.
    bool Save();

    // Completes the login from the stored entry of the same host and user
    // name; false when there is none.
    static bool UserSearch(WinMsgCom::TalProperties::TalLogin &login);
    // Gives a login that names a user but no password the password stored
    // for its host and user, or asks for it with the login dialogs (host,
    // port and kind stay as they are); false when the user called it off.
    static bool CompletePassword(WinMsgCom::TalProperties::FtpLogin &login, QWidget *parent);
    // The stored entry for the host and user name, or null.
    static const WinMsgCom::TalProperties::FtpLogin *Find(const QString &host, const QString &userName);
    // Puts the login first, replacing the entry of the same account.
    static void Remember(const WinMsgCom::TalProperties::FtpLogin &login);
    // Keeps the password a named login connected with (one typed into an
    // address, say) for its account, as the login dialog keeps a remembered
    // one, with the login's port. An account kept without its password
    // stays so: the password then serves this run only.
    static void KeepPassword(const WinMsgCom::TalProperties::FtpLogin &login);
    // Removes the entry of the same account; false when there is none.
    static bool Forget(const WinMsgCom::TalProperties::FtpLogin &login);
    // The FTP proxy switch: whether FTP sessions go through the FTP proxy of
    // the downloads options, and that proxy. It is read with the list, and
    // the full login dialog turns it on and off.
    static ProxyInfo GetFtpProxy();
    static void SetFtpProxy(const ProxyInfo &proxy);
    // The proxy an FTP session goes through: empty while the switch is off
    // or its proxy is not valid. Safe from any thread.
    static QString FtpProxyUrl();
    static bool IsCompact();
    static void SetCompact(bool compact);
    // Forgets what was read (the next use reads the database again).
    static void Unload();
    // The position in the list of the server a folder browser chose last.
    static int LastBrowsedServer();
    static void SetLastBrowsedServer(int index);

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override { return QStringLiteral("<database id=\"201\""); }
    QString GetEndTag() const override { return QStringLiteral("</database>"); }
    QString GetItemPrefix() const override { return QStringLiteral("<tal_login"); }

private:
    // The list into the address database, which is saved.
    bool WriteList();
    // A change of the list is saved and put at rest at once.
    static void Commit();
    int Finish(const CFtpLoginDlg &dialog, const WinMsgCom::TalProperties::FtpLogin *record);

    QPointer<QWidget> m_parent;
    bool m_allowNewWindow = true;
    // Which dialog was shown last in this sequence, for its place.
    int m_current = 0;
    QRect m_lastRect;
    WinMsgCom::TalProperties::FtpLogin m_login;
};

// The stored list, read first when it has not been; null when it cannot be read.
const QList<WinMsgCom::TalProperties::FtpLogin> *GetFtpLoginList();
