/*
 * Asks whether to get a new version, and offers to install later ones without asking. The
 * constructor lays out and wires the controls; DoModal then fills in the text and the current
 * setting and runs the dialog. Yes goes through accept, which stores the choice and opens the
 * information page before closing; No stores nothing, even if the box was changed.
 */
#include "app/update/CNewUpdateAvailableDlg.h"

#include "app/mainframe/MainFrameApi.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/program/CRegistry.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

// Starts with a slash because it is joined straight to the host and later compared with the parsed
// URL's whole path.
const QString kUpdateInfoPath = QStringLiteral("/taliropro_new_updateinfo.htm");

} // namespace

CNewUpdateAvailableDlg::CNewUpdateAvailableDlg(QWidget *parent)
    : CRDialog(parent ? parent : CMessageBox::MainFrameWidget())
{
    setWindowTitle(QStringLiteral("Taliro Pro - New Update Available"));
    DialogTemplate tpl(this);
    tpl.resizeDialog(250, 118);
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 20, 20));
    m_message = tpl.add(IDC_MESSAGE, new QPlainTextEdit, QRect(34, 7, 209, 60));
    auto *separator = tpl.add(IDC_SEPARATOR, new QFrame, QRect(7, 74, 236, 1));
    m_check = tpl.add(IDC_AUTO_INSTALL, new QCheckBox, QRect(7, 80, 236, 10));
    auto *ok = tpl.add(IDOK, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(139, 97, 50, 14));
    // The right edge, 193 + 50 = 243, leaves the same margin of 7 in the width of 250 as the
    // message and the separator have.
    auto *cancel = tpl.add(IDCANCEL, new CXPStyleButtonST, QRect(193, 97, 50, 14));
    DialogHelpers::SetWindowFont(this, nullptr);
    OnInitDialog();

    // On resizing, the message takes the extra room, while everything below it keeps its distance
    // from the bottom edge.
    AddAnchor(IDC_MESSAGE, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_AUTO_INSTALL, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_SEPARATOR, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDOK, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDCANCEL, ANCHOR_BOTTOM_RIGHT);

    setWindowTitle(GetProgramCaption() + QStringLiteral(" - ") + GetLangString(Text::AutoUpdate));
    ok->setText(GetLangString(Text::Yes));
    ok->setDefault(true);
    cancel->setText(GetLangString(Text::No));
    m_message->setReadOnly(true);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    m_check->setText(GetLangString(Text::InstallWithoutAsking));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // The member follows the box while the dialog is open; the option itself is written only in
    // accept.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) { m_autoInstall = on; });
    connect(ok, &QPushButton::clicked, this, &CNewUpdateAvailableDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNewUpdateAvailableDlg::reject);
}

int CNewUpdateAvailableDlg::DoModal(const QString &details)
{
    m_message->setPlainText(GetLangString(Text::NewVersionAvailable) + QStringLiteral("\n\n") + details);
    // Starts from the setting in effect, so accepting without touching the
    // box never switches installing without asking off.
    m_autoInstall = GetAutoUpdateOptions().IsAutoInstall();
    // The signal toggled comes only when the state changes, so the member is set directly above
    // and does not depend on it.
    m_check->setChecked(m_autoInstall);
    m_check->setEnabled(true);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QString CNewUpdateAvailableDlg::MessageText() const
{
    return m_message->toPlainText();
}

void CNewUpdateAvailableDlg::accept()
{
    // For the rest of the run; the options are saved with the others.
    GetAutoUpdateOptions().SetAutoInstall(m_autoInstall);
    WinMsgCom::TalUrl url;
    url.SetHref(UpdateInfoUrl().toString());
    OpenTalUrl(&url, true);
    CRDialog::accept();
}

QString CNewUpdateAvailableDlg::UpdateInfoHostSetting()
{
    return QStringLiteral("UpdateInfoHost");
}

QString CNewUpdateAvailableDlg::DefaultUpdateInfoHost()
{
    return QStringLiteral("www.taliro.pro");
}

// Builds the page's address from the host kept in the user's registry key, or from the default
// host when the result does not pass the checks. A value of "host:8080" passes. "host/x" fails
// because the path becomes "/x" plus the page's own, "name@host" because it carries user
// information, and an empty value because no host is left.
QUrl CNewUpdateAvailableDlg::UpdateInfoUrl()
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\") + CRegistry::RegistryKeyPath;
    const QString host = Platform::Registry::text(key, UpdateInfoHostSetting(), DefaultUpdateInfoHost()).trimmed();
    const QUrl url(QStringLiteral("https://") + host + kUpdateInfoPath, QUrl::StrictMode);
    // A setting that is more than a host and port is not followed.
    if (url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && url.path() == kUpdateInfoPath
        && !url.hasQuery() && !url.hasFragment())
        return url;
    return QUrl(QStringLiteral("https://") + DefaultUpdateInfoHost() + kUpdateInfoPath);
}
