#include "options/CSessionsPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/CDatabaseManager.h"
#include "core/CRegistry.h"
#include "core/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSessionsPage::Options::Options() : COptionsRecord(QStringLiteral("sessions"))
{
    Reset();
}

void CSessionsPage::Options::Reset()
{
    m_path = CRegistry::GetSessionsFolder();
    m_default = true;
    m_disabled = false;
}

QString CSessionsPage::Options::GetSessionPath() const
{
    return m_default ? CRegistry::GetSessionsFolder() : m_path;
}

void CSessionsPage::Options::ReadProperty(const QString &id, const QString &line)
{
    if (id != QLatin1String("sessions"))
        return;
    m_disabled = ReadFlag(line, QStringLiteral("is_disable"));
    m_default = ReadFlag(line, QStringLiteral("is_default"));
    m_path = m_default ? CRegistry::GetSessionsFolder() : ReadText(line, QStringLiteral("path"));
}

bool CSessionsPage::Options::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("sessions")) + XmlObj::Attribute(QStringLiteral("is_disable"), m_disabled)
                               + XmlObj::Attribute(QStringLiteral("is_default"), m_default)
                               + XmlObj::Attribute(QStringLiteral("path"), GetSessionPath()));
    return true;
}

CSessionsPage::Options &CSessionsPage::GetOptions()
{
    static Options options;
    return options;
}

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
    group->lower();

    const Options &options = GetOptions();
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
    connect(m_folder, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_browse, &QPushButton::clicked, this, &CSessionsPage::Browse);
}

void CSessionsPage::EnableControls()
{
    const bool enabled = !m_disable->isChecked();
    m_useDefault->setEnabled(enabled);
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
    Options &options = GetOptions();
    options.SetDefaultFolder(m_useDefault->isChecked());
    options.SetSessionsDisabled(m_disable->isChecked());
    options.SetSessionPath(options.IsDefaultFolder() ? CRegistry::GetSessionsFolder() : m_folder->text());
    SaveSessionsOptions();
    CTalOptionsDlg::ApplySessionsOptions();
    return true;
}

bool LoadSessionsOptions()
{
    return CSessionsPage::GetOptions().Load();
}

bool SaveSessionsOptions()
{
    return CSessionsPage::GetOptions().Save();
}
