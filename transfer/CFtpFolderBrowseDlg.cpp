/*
 * Builds and runs a modal folder picker for FTP servers. Show refreshes the texts and the server
 * list before the dialog runs. Opening a server, stored or newly entered, ends in OpenLogin, which
 * keeps the login in m_login and hands it to the file view. The view reports selected folders back
 * through folderSelected, which updates the path line. On accept the view's path and m_login are
 * copied together into m_info, so m_login has to belong to the server the view is showing.
 */
#include "transfer/CFtpFolderBrowseDlg.h"

#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "transfer/CFtpFileManager.h"
#include "transfer/CFtpLoginDlgManager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CFtpFolderBrowseDlg::CFtpFolderBrowseDlg(QWidget *parent) : CRDialog(parent)
{
    DialogTemplate layout(this);
    m_description = layout.add(IDC_DESCRIPTION, new QLabel(this), QRect(39, 5, 211, 20));
    m_description->setWordWrap(true);
    auto *icon = layout.add(IDC_ICON, new QLabel(this), QRect(7, 5, 20, 20));
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    layout.add(IDC_SERVER_LABEL, new QLabel(this), QRect(6, 32, 159, 8));
    m_servers = layout.add(IDC_SERVERS, new QComboBox(this), QRect(5, 42, 190, 14));
    auto *open = layout.add(IDC_OPEN, new QPushButton(this), QRect(200, 41, 51, 14));
    auto *newFolder = layout.add(IDC_NEW_FOLDER, new QPushButton(this), QRect(74, 67, 45, 14));
    auto *deleteFolder = layout.add(IDC_DELETE_FOLDER, new QPushButton(this), QRect(120, 67, 45, 14));
    auto *newServer = layout.add(IDC_NEW_SERVER, new QPushButton(this), QRect(165, 67, 86, 14));
    layout.add(IDC_FOLDER_LABEL, new QLabel(this), QRect(5, 75, 50, 8));
    m_view = layout.add(IDC_VIEW, new CFtpFileManager(this), QRect(5, 85, 245, 145));
    m_path = layout.add(IDC_PATH, new QLineEdit(this), QRect(5, 233, 245, 12));
    // The line is display text: the folder is picked in the view, and accept asks the view for it.
    m_path->setReadOnly(true);
    auto *ok = layout.add(IDC_OK, new QPushButton(this), QRect(150, 252, 50, 14));
    ok->setDefault(true);
    auto *cancel = layout.add(IDC_CANCEL, new QPushButton(this), QRect(202, 252, 50, 14));
    layout.resizeDialog(256, 270);
    connect(open, &QPushButton::clicked, this, &CFtpFolderBrowseDlg::OnOpenServer);
    connect(newServer, &QPushButton::clicked, this, &CFtpFolderBrowseDlg::OnNewServer);
    connect(newFolder, &QPushButton::clicked, this, &CFtpFolderBrowseDlg::OnNewFolder);
    connect(deleteFolder, &QPushButton::clicked, this, &CFtpFolderBrowseDlg::OnDeleteFolder);
    connect(ok, &QPushButton::clicked, this, &CFtpFolderBrowseDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFtpFolderBrowseDlg::reject);
    // The handler reads m_login when the signal arrives, so the host shown is that of the login
    // opened last. Host and path are joined as they are: "host" and "/pub" give "host/pub".
    connect(m_view, &CFtpFileManager::folderSelected, this,
            [this](const QString &path) { m_path->setText(m_login.GetHost() + path); });
}

CFtpFolderBrowseDlg::~CFtpFolderBrowseDlg() = default;

int CFtpFolderBrowseDlg::Show(const QString &description)
{
    m_description->setText(description);
    // Runs on each Show, before exec, so a dialog shown again lists the logins as they are stored
    // by then.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CFtpFolderBrowseDlg::OnInitDialog()
{
    CRDialog::OnInitDialog();
    static const struct { int id; int text; } buttons[] = {
        {IDC_OPEN, Text::FtpBrowseOpen},       {IDC_NEW_SERVER, Text::FtpNewServer}, {IDC_NEW_FOLDER, Text::New},
        {IDC_DELETE_FOLDER, Text::Delete},     {IDC_OK, Text::Ok},                   {IDC_CANCEL, Text::Cancel},
        {IDC_SERVER_LABEL, Text::FtpServerList}, {IDC_FOLDER_LABEL, Text::FtpFolderList},
    };
    // The table mixes buttons and labels, so the cast picks the setter. A control that is neither,
    // or a null pointer, fails both casts and is skipped.
    for (const auto &button : buttons) {
        QWidget *control = GetDlgItem(button.id);
        if (auto *push = qobject_cast<QPushButton *>(control))
            push->setText(GetLangString(button.text));
        else if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(GetLangString(button.text));
    }
    AddAnchor(IDC_DESCRIPTION, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_SERVERS, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_OPEN, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_NEW_FOLDER, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_DELETE_FOLDER, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_NEW_SERVER, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_VIEW, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_PATH, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_OK, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_CANCEL, ANCHOR_BOTTOM_RIGHT);
    setWindowTitle(GetLangString(Text::FtpBrowseCaption));
    FillServers();
    // The index outlives the dialog while the list can shrink: a remembered 4 with 3 servers
    // becomes 0. With an empty list the box gets -1, no selection.
    if (CFtpLoginDlgManager::LastBrowsedServer() >= m_servers->count())
        CFtpLoginDlgManager::SetLastBrowsedServer(0);
    m_servers->setCurrentIndex(m_servers->count() ? CFtpLoginDlgManager::LastBrowsedServer() : -1);
    m_view->SetBrowseOptions(false, true);
    return true;
}

void CFtpFolderBrowseDlg::FillServers()
{
    m_servers->clear();
    // The pointer is null when the stored logins could not be read; the box then stays empty. Rows
    // are added in list order because OnOpenServer uses the row as an index into the list.
    const QList<WinMsgCom::TalProperties::FtpLogin> *logins = GetFtpLoginList();
    if (!logins)
        return;
    for (const WinMsgCom::TalProperties::FtpLogin &login : *logins)
        m_servers->addItem(WinMsgCom::TalProperties::FormatLoginCaption(login));
}

bool CFtpFolderBrowseDlg::IsReady(bool needConnection)
{
    // Tested before the connection, so a busy view gives the busy message even if it is not
    // connected either.
    if (m_view->IsBusy()) {
        ShowMessageBox(GetLangString(Text::FtpBrowseBusy), MB_ICONWARNING, this);
        return false;
    }
    if (needConnection && !m_view->IsConnected()) {
        ShowMessageBox(GetLangString(Text::FtpNotConnected), MB_ICONWARNING, this);
        return false;
    }
    return true;
}

void CFtpFolderBrowseDlg::OpenLogin(const WinMsgCom::TalProperties::FtpLogin &login)
{
    // Set before the view opens, since the folderSelected handler takes the host from m_login.
    m_login = login;
    m_view->Open(m_login);
    m_path->setText(m_login.GetHost());
}

void CFtpFolderBrowseDlg::OnOpenServer()
{
    const QList<WinMsgCom::TalProperties::FtpLogin> *logins = GetFtpLoginList();
    if (!IsReady(false) || !logins)
        return;
    const int index = m_servers->currentIndex();
    if (index < 0 || index >= logins->size())
        return;
    CFtpLoginDlgManager::SetLastBrowsedServer(index);
    // A copy, not a reference: a connect in the login dialog erases and prepends entries in the
    // stored list, which would invalidate a reference into it.
    WinMsgCom::TalProperties::FtpLogin login = logins->at(index);
    if (!login.IsRemember()) {
        CFtpLoginDlgManager manager(this);
        if (manager.ShowLoginDialog(&login, this, false) != CFtpLoginDlgManager::Connected)
            return;
        login = manager.GetLogin();
        // A connect moves its login to the front of the stored list, so the old row no longer
        // fits: entry 3 of 5 is now entry 0. The box is refilled and the row found again by
        // account, which also covers an account changed in the dialog.
        FillServers();
        const QList<WinMsgCom::TalProperties::FtpLogin> *stored = GetFtpLoginList();
        int chosen = 0;
        for (int i = 0; stored && i < stored->size(); ++i) {
            if (stored->at(i).IsSameAccount(login)) {
                chosen = i;
                break;
            }
        }
        CFtpLoginDlgManager::SetLastBrowsedServer(chosen);
        m_servers->setCurrentIndex(chosen);
    }
    OpenLogin(login);
}

void CFtpFolderBrowseDlg::OnNewServer()
{
    if (!IsReady(false))
        return;
    CFtpLoginDlgManager manager(this);
    // The null record makes the dialog start with empty fields. Leaving it without a connect keeps
    // the current server open.
    if (manager.ShowLoginDialog(nullptr, this, false) != CFtpLoginDlgManager::Connected)
        return;
    OpenLogin(manager.GetLogin());
}

void CFtpFolderBrowseDlg::OnNewFolder()
{
    if (IsReady(true))
        m_view->OnNewFolder();
}

void CFtpFolderBrowseDlg::OnDeleteFolder()
{
    if (IsReady(true))
        m_view->OnDelete();
}

void CFtpFolderBrowseDlg::accept()
{
    if (!IsReady(true))
        return;
    // Taken from the view because the path line also contains the host. An empty path means no
    // folder is selected, and the dialog stays open.
    const QString path = m_view->GetSelectedPath();
    if (path.isEmpty()) {
        ShowMessageBox(GetLangString(Text::FtpNoFolderChosen), MB_ICONWARNING, this);
        return;
    }
    // Written after the checks have passed, so a refused or cancelled choice leaves the earlier
    // info untouched.
    m_info.path = path;
    m_info.login = m_login;
    CRDialog::accept();
}
