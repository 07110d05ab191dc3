/*
 * Builds the update page and ties its controls to m_options, a private copy of the settings.
 * Clicks on the choices change only that copy and emit modified(); OnOK carries it into the
 * program-wide record and saves it. A manual check works differently: it sets its flag on the
 * shared record at once and sends a request to the launcher. The log button depends on neither, as
 * a folder watcher enables it when the log file appears.
 */
#include "options/CAutoUpdateOptionsPage.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"
#include "platform/DataFolder.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

CAutoUpdateOptionsPage::CAutoUpdateOptionsPage(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Auto Update"));
    DialogTemplate tpl(this);
    tpl.resizeDialog(260, 150);
    auto *group = tpl.add(IDC_GROUP, new QGroupBox, QRect(7, 7, 246, 136));
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(15, 22, 20, 20));
    m_periodic = tpl.add(IDC_PERIODIC, new QRadioButton, QRect(45, 22, 200, 10));
    m_atStart = tpl.add(IDC_AT_START, new QRadioButton, QRect(45, 36, 200, 10));
    m_autoInstall = tpl.add(IDC_AUTO_INSTALL, new QCheckBox, QRect(45, 54, 200, 10));
    m_disable = tpl.add(IDC_DISABLE, new QCheckBox, QRect(45, 72, 200, 20));
    m_checkNow = tpl.add(IDC_CHECK_NOW, new CXPStyleButtonST, QRect(45, 110, 95, 14));
    m_viewLog = tpl.add(IDC_VIEW_LOG, new CXPStyleButtonST, QRect(150, 110, 95, 14));
    DialogHelpers::SetWindowFont(this, nullptr);
    // Keeps the frame beneath the controls it surrounds, so that it neither covers them nor takes
    // their clicks.
    group->lower();

    group->setTitle(GetLangString(Text::CheckForUpdate));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_periodic->setText(GetLangString(Text::CheckAutomatically));
    m_atStart->setText(GetLangString(Text::EveryStart));
    m_autoInstall->setText(GetLangString(Text::InstallWithoutAsking));
    m_disable->setText(GetLangString(Text::NeverCheck));
    m_checkNow->setText(CheckButtonText());
    m_viewLog->setText(GetLangString(Text::ViewUpdateLog));

    m_options.Copy(GetAutoUpdateOptions());
    m_periodic->setChecked(m_options.GetUpdateCheck() == Options::PeriodicCheck);
    m_atStart->setChecked(m_options.GetUpdateCheck() == Options::CheckAtStart);
    m_autoInstall->setChecked(m_options.IsAutoInstall());
    // The box is worded the other way round from the setting: ticked means automatic updates are
    // off.
    m_disable->setChecked(!m_options.IsAutoUpdate());
    EnableChoices();
    m_checkNow->setEnabled(true);
    WatchLog();

    // The handlers hang on clicked, which setChecked does not emit, so filling in the controls
    // above does not mark the page as modified.
    connect(m_periodic, &QRadioButton::clicked, this, [this] {
        m_options.SetUpdateCheck(Options::PeriodicCheck);
        SetModified();
    });
    connect(m_atStart, &QRadioButton::clicked, this, [this] {
        m_options.SetUpdateCheck(Options::CheckAtStart);
        SetModified();
    });
    connect(m_autoInstall, &QCheckBox::clicked, this, [this](bool on) {
        m_options.SetAutoInstall(on);
        SetModified();
    });
    connect(m_disable, &QCheckBox::clicked, this, &CAutoUpdateOptionsPage::OnDisableToggled);
    connect(m_checkNow, &QPushButton::clicked, this, &CAutoUpdateOptionsPage::OnCheckForUpdate);
    connect(m_viewLog, &QPushButton::clicked, this, &CAutoUpdateOptionsPage::OnViewUpdateLog);
}

QString CAutoUpdateOptionsPage::CheckButtonText()
{
    return GetLangString(Text::CheckForUpdate) + QStringLiteral("...");
}

QString CAutoUpdateOptionsPage::UpdateLogPath()
{
    return Platform::dataPath(QStringLiteral("update/update.txt"));
}

// The launcher writes the log as a check ends, while the page may be open:
// a failed check's box sends the person to this button.
void CAutoUpdateOptionsPage::WatchLog()
{
    m_logWatch = new QFileSystemWatcher(this);
    connect(m_logWatch, &QFileSystemWatcher::directoryChanged, this, &CAutoUpdateOptionsPage::UpdateViewLog);
    UpdateViewLog();
}

// Watches the log's folder, or the folder above until the log's is made.
void CAutoUpdateOptionsPage::UpdateViewLog()
{
    // Before the first check there may be no "update" folder, so the data folder is watched.
    // Making "update" in it brings a change signal and this runs again, now adding "update"
    // itself; the log file made there brings the next signal, and the button is enabled.
    const QFileInfo log(UpdateLogPath());
    m_viewLog->setEnabled(log.isFile());
    const QString folder = log.absolutePath();
    const QString watched = QFileInfo(folder).isDir() ? folder : QFileInfo(folder).absolutePath();
    // This runs at each change, so a folder already watched is not added again. The folder above
    // stays watched as well.
    if (!m_logWatch->directories().contains(watched))
        m_logWatch->addPath(watched);
}

void CAutoUpdateOptionsPage::SetModified()
{
    m_modified = true;
    emit modified();
}

void CAutoUpdateOptionsPage::EnableChoices()
{
    const bool on = m_options.IsAutoUpdate();
    // Only enabled or greyed, never cleared: the choices keep their marks while checks are off and
    // are back as they were when the box is unticked.
    m_periodic->setEnabled(on);
    m_atStart->setEnabled(on);
    m_autoInstall->setEnabled(on);
}

void CAutoUpdateOptionsPage::OnDisableToggled()
{
    SetModified();
    // The copy must change before EnableChoices, which reads the setting from it and not from the
    // box.
    m_options.SetAutoUpdate(!m_disable->isChecked());
    EnableChoices();
}

void CAutoUpdateOptionsPage::OnCheckForUpdate()
{
    SetModified();
    m_checkNow->setEnabled(false);
    m_checkNow->setText(GetLangString(Text::Checking));
    Options &options = GetAutoUpdateOptions();
    // Set before the request goes out and taken back when the send does not return 1, so the flag
    // does not stay set for a request the launcher did not get.
    options.SetManualCheck(true);
    if (SendLauncherCommand(UpdateRequest, ManualCheckArgument, false) != 1) {
        ShowMessageBox(GetLangString(Text::NoLauncherForUpdates), MB_ICONINFORMATION, this);
        options.SetManualCheck(false);
    }
    // Stays disabled until the page opens again: one check per visit.
    m_checkNow->setText(CheckButtonText());
}

void CAutoUpdateOptionsPage::OnViewUpdateLog()
{
    // Whether the file exists is not checked here; UpdateViewLog keeps the button greyed while
    // there is none.
    CTalFile::RunProgram(UpdateLogPath(), {}, false, CTalFile::RunMode::OpenDocument);
}

bool CAutoUpdateOptionsPage::OnOK()
{
    // The record takes the values before the save, so it holds them even when the save fails. The
    // sheet is told of applied options only after a save that succeeded.
    GetAutoUpdateOptions().Copy(m_options);
    if (!SaveAutoUpdateOptions())
        return false;
    CTalOptionsDlg::SetOptionsApplied(true);
    return true;
}
