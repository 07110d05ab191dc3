#include "transfer/CFtpLoginDlgManager.h"

#include "core/options/DownloadsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "transfer/CFtpLoginDlg.h"
#include "transfer/CSimpleFTPLoginDlg.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

using WinMsgCom::TalProperties::FtpLogin;
using WinMsgCom::TalProperties::TalLogin;

namespace {

struct Store
{
    // What the database's section holds, read on first use.
    struct Listing
    {
        QList<FtpLogin> list;
        bool loaded = false;
        // The section was there and read.
        bool readable = false;
        bool compact = true;
    };
    Listing listing;
    // The server of the list chosen last in a folder browser, for the whole run.
    int lastBrowsed = 0;
    // The FTP proxy, read from the download options with the list; sessions
    // on worker threads read it too.
    QMutex proxyLock;
    ProxyInfo proxy;
};

Store &store()
{
    static Store instance;
    return instance;
}

bool ensureLoaded()
{
    if (!store().listing.loaded) {
        CFtpLoginDlgManager manager;
        manager.Load();
    }
    return store().listing.readable;
}

QList<FtpLogin>::iterator findAccount(const TalLogin &login)
{
    auto &list = store().listing.list;
    return std::find_if(list.begin(), list.end(), [&](const FtpLogin &entry) { return entry.IsSameAccount(login); });
}

} // namespace

CFtpLoginDlgManager::CFtpLoginDlgManager(QWidget *parent) : m_parent(parent)
{
}

CFtpLoginDlgManager::~CFtpLoginDlgManager() = default;

bool CFtpLoginDlgManager::Load()
{
    store().listing.loaded = true;
    store().listing.list.clear();
    const ProxyInfoGroup &group = GetDownloadsOptions().GetProxyInfo();
    ProxyInfo proxy;
    proxy.enabled = group.ftpEnabled;
    if (proxy.enabled) {
        proxy.type = ProxyInfo::Named;
        proxy.enabled = group.ftp.IsValid();
        proxy.Copy(group.ftp);
    }
    SetFtpProxy(proxy);
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Address);
    store().listing.readable = document && Parse(document, GetBeginTag(), GetEndTag());
    return store().listing.readable;
}

bool CFtpLoginDlgManager::Save()
{
    // The user asked that remembered entries go when the program ends.
    const bool clear = CRegistry::IsAutoClearWhenExit();
    // A list never read has nothing new; one that could not be read must not replace what is stored.
    if (!store().listing.loaded && !clear)
        return true;
    if (!ensureLoaded())
        return false;
    if (clear)
        store().listing.list.clear();
    return WriteList();
}

bool CFtpLoginDlgManager::WriteList()
{
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Address);
    if (!document || !IXmlParser::Save(nullptr, document, GetBeginTag(), GetEndTag(), GetItemPrefix()))
        return false;
    return SaveDatabase(CDatabaseManager::Address, true);
}

void CFtpLoginDlgManager::Commit()
{
    // Entries the user wants gone at the end are written by the close alone;
    // a list that could not be read must not replace what is stored.
    if (CRegistry::IsAutoClearWhenExit() || !store().listing.loaded || !store().listing.readable)
        return;
    CFtpLoginDlgManager manager;
    if (!manager.WriteList()) {
        ErrorLog::Write(QStringLiteral("The FTP logins could not be saved."), false,
                        QStringLiteral("CFtpLoginDlgManager::Commit"));
        return;
    }
    // Put at rest at once, as the favourites are: a browser killed later
    // leaves no plain file and loses no login.
    SendLauncherCommand(LauncherCommand::Encipher, CDatabaseManager::GetLauncherId(CDatabaseManager::Address), false);
}

bool CFtpLoginDlgManager::ParseItems(XmlObj::Lines &section)
{
    const QString prefix = GetItemPrefix();
    for (const QString &line : section.GetList()) {
        if (!line.startsWith(prefix))
            continue;
        if (XmlObj::GetAttribute(line, QStringLiteral("type")) == QLatin1String("settings")) {
            store().listing.compact = XmlObj::GetAttribute(line, QStringLiteral("is_min")) == QLatin1String("true");
            continue;
        }
        FtpLogin login;
        if (login.Read(line) && !login.GetHost().isEmpty())
            store().listing.list.append(login);
    }
    return true;
}

bool CFtpLoginDlgManager::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    for (const FtpLogin &login : std::as_const(store().listing.list)) {
        QString line;
        login.Write(line);
        output->Insert(line, -1);
    }
    output->Insert(GetItemPrefix() + QStringLiteral(" type=\"settings\" is_min=\"")
                       + (store().listing.compact ? QLatin1String("true") : QLatin1String("false")) + QStringLiteral("\" />"),
                   -1);
    return true;
}

int CFtpLoginDlgManager::ShowLoginDialog(const FtpLogin *record, QWidget *parent, bool allowNewWindow)
{
    if (parent)
        m_parent = parent;
    if (!m_parent)
        m_parent = QApplication::activeWindow();
    m_allowNewWindow = allowNewWindow;
    m_current = 0;
    ensureLoaded();
    return store().listing.compact ? ShowSimple(record) : ShowFull(record);
}

int CFtpLoginDlgManager::ShowSimple(const FtpLogin *record)
{
    const QRect handedOver = m_current == 2 ? m_lastRect : QRect();
    m_current = 1;
    store().listing.compact = true;
    CSimpleFTPLoginDlg dialog(m_parent);
    dialog.SetList(&store().listing.list);
    dialog.Show(record, handedOver);
    return Finish(dialog, record);
}

int CFtpLoginDlgManager::ShowFull(const FtpLogin *record)
{
    const QRect handedOver = m_current == 1 ? m_lastRect : QRect();
    m_current = 2;
    store().listing.compact = false;
    CFtpLoginDlg dialog(m_parent);
    dialog.SetList(&store().listing.list);
    dialog.Show(record, handedOver, m_allowNewWindow);
    return Finish(dialog, record);
}

// A connect keeps the login; a switch shows the other form in the place this one had.
int CFtpLoginDlgManager::Finish(const CFtpLoginDlg &dialog, const FtpLogin *record)
{
    m_lastRect = dialog.GetLastRect();
    switch (dialog.GetResult()) {
    case CFtpLoginDlg::Connect:
        m_login = dialog.GetLogin();
        Remember(m_login);
        return Connected;
    case CFtpLoginDlg::Switch:
        return m_current == 1 ? ShowFull(record) : ShowSimple(record);
    default:
        // An entry the dialog removed, or its form chosen, is kept all the same.
        Commit();
        return Cancelled;
    }
}

bool CFtpLoginDlgManager::UserSearch(TalLogin &login)
{
    if (!ensureLoaded())
        return false;
    const auto found = findAccount(login);
    if (found == store().listing.list.end())
        return false;
    login.CopyValues(*found);
    login.SetFtpHost(found->GetHost());
    return true;
}

bool CFtpLoginDlgManager::CompletePassword(FtpLogin &login, QWidget *parent)
{
    if (login.IsAnonymous() || !login.GetPassword().isEmpty())
        return true;
    // A password typed earlier in this run counts too, even one not kept on disk.
    if (const FtpLogin *stored = Find(login.GetHost(), login.GetUsername()); stored && !stored->GetPassword().isEmpty()) {
        login.SetPassword(stored->GetPassword());
        login.SetPassive(stored->IsPassive());
        return true;
    }
    CFtpLoginDlgManager manager(parent);
    if (manager.ShowLoginDialog(&login, parent, false) != Connected)
        return false;
    const FtpLogin chosen = manager.GetLogin();
    login.SetAnonymous(chosen.IsAnonymous());
    login.SetUsername(chosen.GetUsername());
    login.SetPassword(chosen.GetPassword());
    return true;
}

const FtpLogin *CFtpLoginDlgManager::Find(const QString &host, const QString &userName)
{
    if (!ensureLoaded())
        return nullptr;
    FtpLogin wanted;
    wanted.SetHost(host);
    wanted.SetUsername(userName);
    const auto found = findAccount(wanted);
    return found == store().listing.list.end() ? nullptr : &*found;
}

void CFtpLoginDlgManager::Remember(const FtpLogin &login)
{
    ensureLoaded();
    const auto found = findAccount(login);
    if (found != store().listing.list.end())
        store().listing.list.erase(found);
    store().listing.list.prepend(login);
    Commit();
}

void CFtpLoginDlgManager::KeepPassword(const FtpLogin &login)
{
    if (login.IsAnonymous() || login.GetPassword().isEmpty())
        return;
    const FtpLogin *stored = Find(login.GetHost(), login.GetUsername());
    FtpLogin kept = stored ? *stored : login;
    if (!stored)
        kept.SetRemember(true);
    kept.SetPort(login.GetPort());
    kept.SetPassword(login.GetPassword());
    Remember(kept);
}

bool CFtpLoginDlgManager::Forget(const FtpLogin &login)
{
    ensureLoaded();
    const auto found = findAccount(login);
    if (found == store().listing.list.end())
        return false;
    store().listing.list.erase(found);
    Commit();
    return true;
}

ProxyInfo CFtpLoginDlgManager::GetFtpProxy()
{
    ensureLoaded();
    QMutexLocker locker(&store().proxyLock);
    return store().proxy;
}

void CFtpLoginDlgManager::SetFtpProxy(const ProxyInfo &proxy)
{
    QMutexLocker locker(&store().proxyLock);
    store().proxy = proxy;
}

QString CFtpLoginDlgManager::FtpProxyUrl()
{
    // The list (and with it the switch) is read on the GUI thread only.
    if (QThread::currentThread() == qApp->thread())
        ensureLoaded();
    QMutexLocker locker(&store().proxyLock);
    return store().proxy.enabled ? store().proxy.ToProxyUrl() : QString();
}

bool CFtpLoginDlgManager::IsCompact()
{
    ensureLoaded();
    return store().listing.compact;
}

void CFtpLoginDlgManager::SetCompact(bool compact)
{
    ensureLoaded();
    store().listing.compact = compact;
}

void CFtpLoginDlgManager::Unload()
{
    store().listing = Store::Listing();
    SetFtpProxy(ProxyInfo());
}

int CFtpLoginDlgManager::LastBrowsedServer()
{
    return store().lastBrowsed;
}

void CFtpLoginDlgManager::SetLastBrowsedServer(int index)
{
    store().lastBrowsed = index;
}

const QList<FtpLogin> *GetFtpLoginList()
{
    return ensureLoaded() ? &store().listing.list : nullptr;
}
