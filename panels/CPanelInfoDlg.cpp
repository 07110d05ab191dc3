/*
 * Lets the user edit a panel entry in a dialog of fixed size. Prepare copies the entry into
 * members and controls, the check boxes write their members at each toggle, and accept reads the
 * two text fields and validates them. The entry itself is not written: the caller takes the values
 * from the getters. These are final once Run has returned IDOK, because a cancelled dialog may
 * already have changed them.
 */
#include "panels/CPanelInfoDlg.h"

#include "controls/CTalFileDlg.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/net/CTalSession.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "panels/PanelInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CPanelInfoDlg::CPanelInfoDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(260, 118);
    auto *group = tpl.add(IDC_GROUP, new QGroupBox(GetLangString(Text::PanelGroup)), QRect(7, 7, 246, 82));
    // The group box shares its area with the fields, so it goes to the bottom of the stacking
    // order and cannot cover them.
    group->lower();
    tpl.add(IDC_TITLE_LABEL, new QLabel(GetLangString(Text::TitleColumn)), QRect(15, 20, 50, 8));
    m_titleEdit = tpl.add(IDC_TITLE, new QLineEdit, QRect(70, 18, 175, 12));
    m_useTitleBox = tpl.add(IDC_USE_TITLE, new QCheckBox(GetLangString(Text::UsePageTitle)), QRect(70, 33, 175, 10));
    tpl.add(IDC_ADDRESS_LABEL, new QLabel(GetLangString(Text::AddressColumn)), QRect(15, 50, 50, 8));
    m_addressEdit = tpl.add(IDC_ADDRESS, new QLineEdit, QRect(70, 48, 120, 12));
    auto *browse = tpl.add(IDC_BROWSE, new CXPStyleButtonST, QRect(195, 47, 50, 14));
    m_browse = browse;
    m_hideBox = tpl.add(IDC_HIDE, new QCheckBox(GetLangString(Text::HidePanel)), QRect(70, 70, 175, 10));
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(149, 97, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(203, 97, 50, 14));
    const QString browseText = GetLangString(Text::Browse);
    const QString okText = GetLangString(Text::Ok);
    const QString cancelText = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(browse, &browseText, nullptr, nullptr, false);
    DialogHelpers::SetupButton(ok, &okText, nullptr, nullptr, false);
    DialogHelpers::SetupButton(cancel, &cancelText, nullptr, nullptr, false);
    DialogHelpers::SetWindowFont(this, nullptr);
    ok->setDefault(true);
    // accept is virtual, so this connection reaches the override below with its checks.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CPanelInfoDlg::Browse);
    connect(m_useTitleBox, &QCheckBox::toggled, this, [this](bool on) {
        m_usePageTitle = on;
        UpdateEnabled();
    });
    connect(m_hideBox, &QCheckBox::toggled, this, [this](bool on) {
        m_hide = on;
        UpdateEnabled();
    });
    setFixedSize(size());
}

// The members are set before the controls, because setChecked can emit toggled at once and its
// handler calls UpdateEnabled, which reads m_webView, m_hide and m_usePageTitle.
void CPanelInfoDlg::Prepare(const QString &caption, const PanelInfo *entry)
{
    setWindowTitle(caption);
    m_webView = !entry || entry->IsWebView();
    m_title = entry ? entry->GetLabel() : QString();
    m_usePageTitle = entry ? entry->IsLabel() : true;
    m_address = entry ? entry->GetHref() : QString();
    m_hide = entry ? !entry->IsShow() : false;
    m_titleEdit->setText(m_title);
    m_addressEdit->setText(m_address);
    m_useTitleBox->setChecked(m_usePageTitle);
    m_hideBox->setChecked(m_hide);
    // toggled is not emitted when a box already has the wanted state, so the update is made here
    // in any case.
    UpdateEnabled();
}

int CPanelInfoDlg::Run(const QString &caption, const PanelInfo *entry)
{
    Prepare(caption, entry);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The hide box is left out, so that a hidden entry can be shown again. For a visible web page that
// uses the page's title, the address and the browse button are enabled and the title field is
// greyed.
void CPanelInfoDlg::UpdateEnabled()
{
    const bool editable = m_webView && !m_hide;
    m_titleEdit->setEnabled(editable && !m_usePageTitle);
    m_useTitleBox->setEnabled(editable);
    m_addressEdit->setEnabled(editable);
    m_browse->setEnabled(editable);
}

bool CPanelInfoDlg::IsPanelAddress(const QString &address)
{
    switch (CTalSession::ValidateUrl(address)) {
    case CTalSession::WebAddress:
    case CTalSession::Https:
    case CTalSession::Ftp:
    case CTalSession::LocalPath:
    case CTalSession::LocalFolder:
        return true;
    default:
        return false;
    }
}

void CPanelInfoDlg::accept()
{
    // A built-in kind has nothing to validate: m_hide follows its box, and title and address stay
    // as Prepare set them.
    if (!m_webView) {
        QDialog::accept();
        return;
    }
    m_title = m_titleEdit->text().trimmed();
    // A blank title passes when the page's own title is used. Input of spaces alone counts as
    // blank, since it is trimmed first.
    if (!m_usePageTitle && m_title.isEmpty()) {
        ShowMessageBox(GetLangString(Text::TypeTitle), MB_OK, this);
        m_titleEdit->setFocus();
        return;
    }
    m_address = m_addressEdit->text().trimmed();
    if (m_address.isEmpty() || !IsPanelAddress(m_address)) {
        ShowMessageBox(GetLangString(Text::AddressCannotBeOpened), MB_OK, this);
        m_addressEdit->setFocus();
        return;
    }
    QDialog::accept();
}

void CPanelInfoDlg::Browse()
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::Open));
    options.SetFilter(CTalFileDlg::GetFilterString(3));
    options.SetOpenDialog(true);
    options.SetParentWnd(this);
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return;
    // The text field is what counts in the end: accept reads it again, so a browsed path gets the
    // same check as a typed one.
    m_address = options.GetPathName();
    m_addressEdit->setText(m_address);
}
