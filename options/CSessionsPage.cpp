/*
 * Lets the user choose the folder for session files or turn those files off, and writes the choice
 * back on apply. The constructor copies the shared options record into the controls before it
 * connects their signals, so loading does not mark the page modified. From then on EnableControls
 * greys what the check boxes rule out, while the record stays untouched until OnApply commits it.
 */
#include "options/CSessionsPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/options/COptionsModel.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSessionsPage::CSessionsPage(QWidget *parent)
    : COptionsPage(GetLangString(Text::SessionsPage), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 110);
    auto *group = tpl.add(1194, new QGroupBox(GetLangString(Text::SessionFolder)), QRect(7, 4, 266, 70));
    tpl.add(1198, new QLabel(GetLangString(Text::ChooseSessionFolder)), QRect(14, 16, 252, 10));
    m_folder = tpl.add(IDC_FOLDER, new QLineEdit, QRect(14, 30, 200, 12));
    m_browse = tpl.add(IDC_BROWSE, new QPushButton(GetLangString(Text::Browse)), QRect(218, 30, 48, 12));
    m_useDefault = tpl.add(IDC_USE_DEFAULT, new QCheckBox(GetLangString(Text::AlwaysDefaultSessionFolder)), QRect(14, 52, 252, 10));
    m_disable = tpl.add(IDC_DISABLE, new QCheckBox(GetLangString(Text::NoSessionFiles)), QRect(7, 84, 266, 10));
    DialogHelpers::SetWindowFont(this, nullptr);
    // The group's rectangle encloses the label, the edit, the button and the first check box, so
    // it goes to the bottom of the stack and cannot cover them.
    group->lower();

    const Options &options = GetSessionsOptions();
    m_folder->setText(options.GetSessionPath());
    m_useDefault->setChecked(options.IsDefaultFolder());
    m_disable->setChecked(options.IsSessionsDisabled());
    EnableControls();

    connect(m_disable, &QCheckBox::clicked, this, [this] {
        EnableControls();
        SetModified();
    });
    connect(m_useDefault, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_folder->setText(CRegistry::GetSessionsFolder());
        EnableControls();
        SetModified();
    });
    // textEdited fires for typing but not for setText, which is why Browse has to call SetModified
    // itself.
    connect(m_folder, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_browse, &QPushButton::clicked, this, &CSessionsPage::Browse);
}

void CSessionsPage::EnableControls()
{
    const bool enabled = !m_disable->isChecked();
    m_useDefault->setEnabled(enabled);
    // With session files on and the default folder ticked, the check box stays usable while the
    // edit and Browse are grey.
    m_folder->setEnabled(enabled && !m_useDefault->isChecked());
    m_browse->setEnabled(enabled && !m_useDefault->isChecked());
}

void CSessionsPage::Browse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, GetLangString(Text::SessionFolder), m_folder->text());
    if (folder.isEmpty())
        return;
    m_folder->setText(folder);
    SetModified();
}

bool CSessionsPage::OnApply()
{
    Options &options = GetSessionsOptions();
    options.SetDefaultFolder(m_useDefault->isChecked());
    options.SetSessionsDisabled(m_disable->isChecked());
    // Reads back the flag set just above, so that call has to come first.
    options.SetSessionPath(options.IsDefaultFolder() ? CRegistry::GetSessionsFolder() : m_folder->text());
    GetOptionsModel().Commit(GetSessionsOptions());
    CTalOptionsDlg::ApplySessionsOptions();
    return true;
}
