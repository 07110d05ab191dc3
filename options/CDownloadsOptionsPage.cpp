/*
 * Shows the download settings, stores them on Apply and runs the proxy dialog. The start mode and
 * the proxy switch are held in m_mode and m_useProxyOn, while the prompt and the folder are read
 * from their controls. Proxy details take another path: EditProxies writes them to the record as
 * soon as its dialog is accepted. OnApply writes the rest and then saves, unless the folder cannot
 * be used.
 */
#include "options/CDownloadsOptionsPage.h"

#include "controls/CProxyIP2Dlg.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/DownloadsOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CDownloadsOptionsPage::CDownloadsOptionsPage(QWidget *parent) : COptionsPage(GetLangString(Text::DownloadsPage), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 236);
    tpl.add(IDC_START_GROUP, new QGroupBox(GetLangString(Text::StartDownloads)), QRect(7, 7, 266, 72));
    ShowOptionsIcon(tpl.add(IDC_START_ICON, new QLabel, QRect(15, 20, 20, 20)), 9);
    const int modeIds[] = {IDC_IN_QUEUE, IDC_IN_DIALOG, IDC_SILENT};
    const int modeTexts[] = {Text::InTransferQueue, Text::InProgressWindow, Text::DownloadSilently};
    for (int mode = 0; mode < 3; ++mode)
        m_modes[mode] = tpl.add(modeIds[mode], new QRadioButton(GetLangString(modeTexts[mode])), QRect(44, 20 + mode * 12, 220, 10));
    m_prompt = tpl.add(IDC_PROMPT_COMPLETE, new QCheckBox(GetLangString(Text::TellWhenDownloadComplete)), QRect(44, 60, 220, 10));
    tpl.add(IDC_FOLDER_GROUP, new QGroupBox(GetLangString(Text::DefaultDownloadFolder)), QRect(7, 86, 266, 62));
    ShowOptionsIcon(tpl.add(IDC_FOLDER_ICON, new QLabel, QRect(15, 99, 20, 20)), 16);
    tpl.add(IDC_FOLDER_LABEL, new QLabel(GetLangString(Text::SaveDownloadsHere)), QRect(44, 99, 220, 18));
    m_folder = tpl.add(IDC_FOLDER, new QLineEdit, QRect(44, 124, 166, 12));
    m_browse = tpl.add(IDC_BROWSE, new CXPStyleButtonST, QRect(214, 123, 52, 14));
    tpl.add(IDC_PROXY_GROUP, new QGroupBox(GetLangString(Text::ProxyServer)), QRect(7, 155, 266, 46));
    m_useProxy = tpl.add(IDC_USE_PROXY, new QCheckBox(GetLangString(Text::UseProxyServer)), QRect(15, 170, 150, 10));
    m_proxySettings = tpl.add(IDC_PROXY_SETTINGS, new CXPStyleButtonST, QRect(176, 167, 90, 14));
    DialogHelpers::SetWindowFont(this, nullptr);

    m_browse->setText(GetLangString(Text::Browse));
    m_browse->SetIcon(CTalOptionsDlg::GetIcon(1).pixmap(16, 16), CTalOptionsDlg::GetIcon(0).pixmap(16, 16));
    m_proxySettings->setText(GetLangString(Text::ProxySettings) + QStringLiteral("..."));
    // Silent downloads are kept by the record but not offered here.
    m_modes[Options::Silent]->hide();

    const Options &options = GetDownloadsOptions();
    m_mode = options.GetStartDownload();
    // A stored mode that is not InDialog checks the queue button, but m_mode keeps the stored one.
    // A record set to Silent thus shows the queue button and is still Silent after Apply, unless a
    // visible button is clicked.
    m_modes[m_mode == Options::InDialog ? Options::InDialog : Options::InTransferQueue]->setChecked(true);
    m_prompt->setChecked(options.IsPromptComplete());
    m_folder->setText(options.GetDefaultPath());
    m_useProxyOn = options.IsUseProxy();
    m_useProxy->setChecked(m_useProxyOn);
    // The settings button can be pressed just while the proxy is on. SetUseProxy keeps to the same
    // rule later.
    m_proxySettings->setEnabled(m_useProxyOn);

    for (int mode = 0; mode < 3; ++mode)
        connect(m_modes[mode], &QRadioButton::clicked, this, [this, mode] { SelectMode(mode); });
    connect(m_prompt, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(m_folder, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_browse, &QAbstractButton::clicked, this, &CDownloadsOptionsPage::Browse);
    // clicked comes from the user alone and not from setChecked, so SetUseProxy can set the box
    // without starting OnUseProxy again.
    connect(m_useProxy, &QCheckBox::clicked, this, &CDownloadsOptionsPage::OnUseProxy);
    connect(m_proxySettings, &QAbstractButton::clicked, this, &CDownloadsOptionsPage::OnProxySettings);
}

void CDownloadsOptionsPage::SelectMode(int mode)
{
    m_mode = mode;
    SetModified();
}

// Repeats the question while the choice is not a file system folder. The page is marked as changed
// when a folder is chosen, so cancelling leaves it as it was.
void CDownloadsOptionsPage::Browse()
{
    QString path = m_folder->text();
    for (;;) {
        const int result = CTalFile::BrowseForFolder(GetLangString(Text::DefaultDownloadFolder), path, this, 0);
        if (result == CTalFile::FolderChosen) {
            SetModified();
            m_folder->setText(path);
        }
        if (result != CTalFile::NotAFileSystemFolder)
            return;
        ShowMessageBox(GetLangString(Text::FolderCannotBeOpened), MB_OK, this);
        path = m_folder->text();
    }
}

// Sets the flag, the box and the settings button together. Changing one of them elsewhere would
// let the box show something other than what OnApply stores.
void CDownloadsOptionsPage::SetUseProxy(bool on)
{
    m_useProxyOn = on;
    m_useProxy->setChecked(on);
    m_proxySettings->setEnabled(on);
}

void CDownloadsOptionsPage::EditProxies()
{
    CProxyIP2Dlg dialog(this);
    // The dialog starts from the group in the record and not from a copy held by the page, so
    // opening it again shows what was last accepted. The call to SaveDownloadsOptions is left to
    // OnApply.
    dialog.SetProxyInfo(GetDownloadsOptions().GetProxyInfo());
    if (dialog.DoModal() == IDOK)
        GetDownloadsOptions().SetProxyInfo(dialog.GetProxyInfo());
    // A group that asks for no proxy at all turns the box off again.
    if (!GetDownloadsOptions().GetProxyInfo().AnyFlag())
        SetUseProxy(false);
}

void CDownloadsOptionsPage::OnUseProxy()
{
    SetModified();
    // The flag still holds the state before the click, so its opposite is the new state, which the
    // box already shows. From off, the flag becomes true and setChecked(true) changes nothing.
    SetUseProxy(!m_useProxyOn);
    // Turning the proxy on without any protocol set up leads straight to the dialog. If that is
    // cancelled and the group still has no flag, EditProxies turns the box off again, so the click
    // ends where it began.
    if (m_useProxyOn && !GetDownloadsOptions().GetProxyInfo().AnyProtocol())
        EditProxies();
}

void CDownloadsOptionsPage::OnProxySettings()
{
    EditProxies();
}

bool CDownloadsOptionsPage::OnApply()
{
    Options &options = GetDownloadsOptions();
    options.SetStartDownload(m_mode);
    options.SetPromptComplete(m_prompt->isChecked());
    const QString folder = m_folder->text().trimmed();
    // An empty folder is accepted and stored as empty. A folder that does not exist is created
    // with its missing parents: for D:/a/b with neither present, both are made. If that fails, the
    // focus goes to the edit, and returning false leaves the old path in the record and skips the
    // save.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        m_folder->setFocus();
        ShowMessageBox(GetLangString(Text::FolderCannotBeOpened), MB_ICONINFORMATION, this);
        return false;
    }
    options.SetDefaultPath(folder);
    options.SetUseProxy(m_useProxyOn);
    // Saving comes last, so that it covers the values set above as well as a proxy group accepted
    // earlier in the dialog.
    SaveDownloadsOptions();
    return true;
}
