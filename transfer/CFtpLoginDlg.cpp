/*
 * Asks for an FTP login in a full or a compact form, both built by the same code. The compact form
 * leaves the pointers of the fields it lacks null, and the other methods test those pointers
 * instead of the form. Show fills the fields from a record and runs the dialog; accept checks the
 * input and builds the login that GetLogin returns. Connect, cancel and switch all leave through
 * End, which keeps the result and the rectangle that CFtpLoginDlgManager uses to put the other
 * form in the same place. Changes to the proxy and removed list entries take effect at once and do
 * not wait for a connect.
 */
#include "transfer/CFtpLoginDlg.h"

#include "controls/CProxyIPDlg.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/MessageBoxes.h"
#include "core/options/DownloadsOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "transfer/FtpViewRules.h"

#include <QCheckBox>
#include <QFrame>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

using WinMsgCom::TalProperties::FtpLogin;
using WinMsgCom::TalProperties::TalLogin;

namespace {

CXPStyleButtonST *makeButton(QWidget *parent, const QString &caption, const QString &name)
{
    auto *button = new CXPStyleButtonST(parent);
    button->setObjectName(name);
    DialogHelpers::SetupButton(button, &caption, nullptr, nullptr, false);
    return button;
}

} // namespace

CFtpLoginDlg::CFtpLoginDlg(QWidget *parent) : CFtpLoginDlg(parent, false)
{
}

// The form is fixed for the life of the object, so changing between full and compact takes a
// second dialog.
CFtpLoginDlg::CFtpLoginDlg(QWidget *parent, bool compact) : CRDialog(parent), m_compact(compact)
{
    setObjectName(QStringLiteral("CFtpLoginDlg"));
    Build();
}

void CFtpLoginDlg::Build()
{
    setWindowTitle(GetLangString(Text::FtpLogin));
    auto *fields = new QGridLayout;
    m_host = new QComboBox(this);
    m_host->setObjectName(QStringLiteral("host"));
    m_host->setEditable(true);
    m_host->setMaxVisibleItems(10);
    // Typed text must not become an item: the box's rows have to match m_list index by index, as
    // OnHostChosen and OnRemove rely on it.
    m_host->setInsertPolicy(QComboBox::NoInsert);
    fields->addWidget(new QLabel(GetLangString(Text::FtpHost), this), 0, 0);
    fields->addWidget(m_host, 1, 0, 1, 2);
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_remember = new QCheckBox(GetLangString(Text::RememberPassword), this);
    m_remember->setObjectName(QStringLiteral("remember"));
    m_anonymous = new QCheckBox(GetLangString(Text::AnonymousLogin), this);
    m_anonymous->setObjectName(QStringLiteral("anonymous"));
    fields->addWidget(new QLabel(GetLangString(Text::UserName), this), 4, 0);
    fields->addWidget(new QLabel(GetLangString(Text::FtpPassword), this), 4, 1);
    fields->addWidget(m_userName, 5, 0);
    fields->addWidget(m_password, 5, 1);
    fields->addWidget(m_remember, 6, 0);
    fields->addWidget(m_anonymous, 6, 1);
    if (!m_compact) {
        m_port = new QLineEdit(this);
        m_port->setObjectName(QStringLiteral("port"));
        // The validator still lets the field be empty, so accept checks the number again.
        m_port->setValidator(new QIntValidator(1, 65535, m_port));
        m_port->setMaximumWidth(80);
        m_passive = new QCheckBox(GetLangString(Text::PassiveMode), this);
        m_passive->setObjectName(QStringLiteral("passive"));
        m_newWindow = new QCheckBox(GetLangString(Text::OpenInNewWindow), this);
        m_newWindow->setObjectName(QStringLiteral("newWindow"));
        fields->addWidget(new QLabel(GetLangString(Text::PortLabel), this), 0, 2);
        fields->addWidget(m_port, 1, 2);
        fields->addWidget(m_passive, 2, 0);
        fields->addWidget(m_newWindow, 7, 0);
        auto *separator = new QFrame(this);
        separator->setFrameShape(QFrame::HLine);
        separator->setFrameShadow(QFrame::Sunken);
        fields->addWidget(separator, 8, 0, 1, 3);
        m_useProxy = new QCheckBox(GetLangString(Text::UseAProxy), this);
        m_useProxy->setObjectName(QStringLiteral("useProxy"));
        fields->addWidget(m_useProxy, 9, 0, 1, 2);
        m_proxySettings = makeButton(this, GetLangString(Text::ProxySettings) + QStringLiteral("..."),
                                     QStringLiteral("proxySettings"));
        fields->addWidget(m_proxySettings, 10, 0);
        // The clicked signal comes from the user, not from setChecked, so Fill and OnProxySettings
        // can set the box without running OnUseFtpProxy.
        connect(m_useProxy, &QAbstractButton::clicked, this, &CFtpLoginDlg::OnUseFtpProxy);
        connect(m_proxySettings, &QAbstractButton::clicked, this, &CFtpLoginDlg::OnProxySettings);
    }
    auto *buttons = new QVBoxLayout;
    m_connect = makeButton(this, GetLangString(Text::ConnectButton), QStringLiteral("connect"));
    m_connect->setDefault(true);
    m_switch = makeButton(this,
                          m_compact ? GetLangString(Text::More) + QStringLiteral(" >>")
                                    : GetLangString(Text::Less) + QStringLiteral(" <<"),
                          QStringLiteral("switch"));
    buttons->addWidget(m_connect);
    buttons->addWidget(m_switch);
    if (!m_compact) {
        m_remove = makeButton(this, GetLangString(Text::RemoveEntry), QStringLiteral("remove"));
        buttons->addWidget(m_remove);
        connect(m_remove, &QAbstractButton::clicked, this, &CFtpLoginDlg::OnRemove);
    }
    m_cancel = makeButton(this, GetLangString(Text::Cancel), QStringLiteral("cancel"));
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    connect(m_connect, &QAbstractButton::clicked, this, &CFtpLoginDlg::accept);
    connect(m_cancel, &QAbstractButton::clicked, this, &CFtpLoginDlg::reject);
    // Leaves without checking the fields; the manager then shows the other form, starting from the
    // same record.
    connect(m_switch, &QAbstractButton::clicked, this, [this] { End(Switch); });
    // Uses toggled, unlike the proxy box, so that a change made by ShowLogin also enables or
    // disables the fields.
    connect(m_anonymous, &QAbstractButton::toggled, this, &CFtpLoginDlg::OnAnonymous);
    connect(m_host, &QComboBox::activated, this, &CFtpLoginDlg::OnHostChosen);
}

int CFtpLoginDlg::Show(const FtpLogin *record, const QRect &handedOver, bool allowNewWindow)
{
    m_allowNewWindow = allowNewWindow;
    if (record) {
        m_login = *record;
    } else {
        // Without a record the form starts as a named login, which leaves the name and password
        // fields open for typing.
        m_login.Reset();
        m_login.SetAnonymous(false);
    }
    Fill();
    // A login that lacks only its password is asked for just that.
    const bool onlyPassword = !m_login.GetHost().isEmpty() && !m_login.IsAnonymous()
                              && !m_login.GetUsername().isEmpty() && m_password->text().isEmpty();
    (onlyPassword ? static_cast<QWidget *>(m_password) : m_host)->setFocus();
    Place(handedOver);
    // Set before exec, so a dialog that closes without passing through End counts as cancelled.
    m_result = Cancel;
    exec();
    // The value of exec would not do: a switch and a cancel both end as a Qt rejection, and
    // m_result tells them apart.
    return m_result;
}

void CFtpLoginDlg::Fill()
{
    m_host->clear();
    if (m_list) {
        for (const FtpLogin &login : std::as_const(*m_list))
            m_host->addItem(WinMsgCom::TalProperties::FormatLoginCaption(login));
    }
    // Must follow the filling, because the first item added to an empty combo box becomes current
    // and puts its caption into the edit field.
    m_host->setEditText(HostText(m_login));
    ShowLogin(m_login, false);
    if (m_newWindow) {
        m_newWindow->setChecked(m_login.IsOpenNewWindow());
        // Where a new window is not on offer the box is greyed but keeps the login's setting,
        // which accept still reads.
        m_newWindow->setEnabled(m_allowNewWindow);
    }
    if (m_useProxy) {
        // The switch starts from the downloads options, which may have changed since it was read.
        const ProxyInfoGroup &group = GetDownloadsOptions().GetProxyInfo();
        // This is a copy, so changes reach the sessions through SetFtpProxy alone.
        ProxyInfo proxy = CFtpLoginDlgManager::GetFtpProxy();
        proxy.enabled = group.ftpEnabled;
        proxy.Copy(group.ftp);
        CFtpLoginDlgManager::SetFtpProxy(proxy);
        m_useProxy->setChecked(proxy.enabled);
        m_proxySettings->setEnabled(proxy.enabled);
    }
}

// Applies the switch immediately, both to the manager's proxy, which sessions use, and to the
// downloads options. Cancelling the login dialog does not undo it.
void CFtpLoginDlg::OnUseFtpProxy()
{
    ProxyInfo proxy = CFtpLoginDlgManager::GetFtpProxy();
    proxy.enabled = m_useProxy->isChecked();
    proxy.type = ProxyInfo::Named;
    CFtpLoginDlgManager::SetFtpProxy(proxy);
    m_proxySettings->setEnabled(proxy.enabled);
    ProxyInfoGroup group = GetDownloadsOptions().GetProxyInfo();
    group.ftpEnabled = proxy.enabled;
    GetDownloadsOptions().SetProxyInfo(group);
    // Comes last because OnProxySettings reads the options and the proxy afresh, and turns the
    // switch off again if the user gives no address.
    if (proxy.enabled && !group.ftp.IsValid())
        OnProxySettings();
}

void CFtpLoginDlg::OnProxySettings()
{
    ProxyInfoGroup group = GetDownloadsOptions().GetProxyInfo();
    const bool valid = group.ftp.IsValid();
    CProxyIPDlg dialog(this);
    dialog.SetAddress(valid ? group.ftp.address : QString());
    // Without a valid stored proxy the dialog starts with no address and port 21.
    dialog.SetPort(valid ? group.ftp.port : 21);
    ProxyInfo proxy = CFtpLoginDlgManager::GetFtpProxy();
    if (dialog.DoModal() == IDOK) {
        group.ftp.address = dialog.GetAddress();
        group.ftp.port = dialog.GetPort();
        GetDownloadsOptions().SetProxyInfo(group);
        // Takes over the new address and leaves the enabled flag as it was read above.
        proxy.Copy(group.ftp);
        CFtpLoginDlgManager::SetFtpProxy(proxy);
        return;
    }
    // Cancelling keeps a proxy that was already valid, along with the state of the switch.
    if (valid)
        return;
    // Without a proxy to go through the switch cannot stay on.
    m_useProxy->setChecked(false);
    // Since setChecked does not emit clicked, OnUseFtpProxy does not run here; the button, the
    // manager's proxy and the options are each brought into line by hand.
    m_proxySettings->setEnabled(false);
    proxy.enabled = false;
    CFtpLoginDlgManager::SetFtpProxy(proxy);
    group.ftpEnabled = false;
    GetDownloadsOptions().SetProxyInfo(group);
}

// In the compact form a port shown with the host is split off again by TakePort in accept.
QString CFtpLoginDlg::HostText(const FtpLogin &login) const
{
    return m_port ? login.GetHost() : WinMsgCom::TalProperties::HostWithPort(login);
}

void CFtpLoginDlg::ShowLogin(const FtpLogin &login, bool keepPassword)
{
    // Port 0 stands for none set, and the default port of the login's type is shown in its place.
    if (m_port)
        m_port->setText(QString::number(login.GetPort() ? login.GetPort() : TalLogin::DefaultPort(login.GetType())));
    if (m_passive)
        m_passive->setChecked(login.IsPassive());
    m_userName->setText(login.GetUsername());
    // A remembered password replaces what is in the field. For other logins keepPassword decides:
    // choosing a host keeps what the user has typed, while filling the form or removing an entry
    // clears it.
    if (login.IsRemember())
        m_password->setText(login.GetPassword());
    else if (!keepPassword)
        m_password->clear();
    m_remember->setChecked(login.IsRemember());
    m_anonymous->setChecked(login.IsAnonymous());
    if (m_newWindow)
        m_newWindow->setChecked(login.IsOpenNewWindow());
    // Called directly because toggled is not emitted when the box already had the new state.
    OnAnonymous();
}

// Disabled fields keep their text, so unticking the box brings back what was typed. For an
// anonymous login accept ignores that text.
void CFtpLoginDlg::OnAnonymous()
{
    const bool named = !m_anonymous->isChecked();
    m_userName->setEnabled(named);
    m_password->setEnabled(named);
    m_remember->setEnabled(named);
}

void CFtpLoginDlg::OnHostChosen(int index)
{
    if (!m_list || index < 0 || index >= m_list->size())
        return;
    m_login = m_list->at(index);
    // Choosing an item puts its whole caption into the edit field; this replaces it with the host.
    m_host->setEditText(HostText(m_login));
    ShowLogin(m_login, true);
}

void CFtpLoginDlg::OnRemove()
{
    const int index = m_host->currentIndex();
    if (!m_list || index < 0 || index >= m_list->size())
        return;
    // The list belongs to the manager, so the entry is gone even if the dialog is cancelled
    // afterwards; the manager commits the list in that case too. List and box drop the same index
    // to stay aligned.
    m_list->removeAt(index);
    m_host->removeItem(index);
    m_login.Reset();
    m_login.SetAnonymous(false);
    // After the removal the box may move to a neighbouring entry and show its caption, so the text
    // is emptied explicitly.
    m_host->setEditText(QString());
    m_password->clear();
    ShowLogin(m_login, false);
}

// Checks the fields in turn, and the first bad one gets a message and the focus while the dialog
// stays open. m_login is replaced after the last check, so refused input leaves it as it was.
void CFtpLoginDlg::accept()
{
    QString host = m_host->currentText().trimmed();
    // The text may be a caption from the list and not a typed host, so the caption's additions are
    // stripped before the length is checked.
    WinMsgCom::TalProperties::StripLoginCaption(host);
    if (host.size() < 4) {
        ShowMessageBox(QStringLiteral("Host address is invalid, please re-enter!"), MB_OK, this);
        m_host->setFocus();
        return;
    }
    const bool anonymous = m_anonymous->isChecked();
    const QString userName = m_userName->text().trimmed();
    if (!anonymous && userName.isEmpty()) {
        ShowMessageBox(QStringLiteral("Invalid User ID, please re-enter!"), MB_OK, this);
        m_userName->setFocus();
        return;
    }
    // A port typed with the host ("127.0.0.1:2121") is the login's port.
    const int hostPort = FtpViewRules::TakePort(host);
    // Negative means an unusable port, 0 means none was typed, and anything else is the port,
    // already taken off the host.
    if (hostPort < 0) {
        ShowMessageBox(QStringLiteral("The port after the host must be a number from 1 to 65535."), MB_OK, this);
        m_host->setFocus();
        return;
    }
    int port = hostPort;
    // A port typed with the host wins: with 2121 there, the port field is not read even if it
    // shows 21. With none typed, the full form reads its field, while the compact form leaves port
    // at 0 and gets the default of the type below.
    if (m_port && !hostPort) {
        bool ok = false;
        port = m_port->text().trimmed().toInt(&ok);
        // A port the server cannot have is refused here, not stored as something else.
        if (!ok || port < 1 || port > 65535) {
            ShowMessageBox(QStringLiteral("The port must be a number from 1 to 65535."), MB_OK, this);
            m_port->setFocus();
            return;
        }
    }
    // Starts from a new record, so nothing of the login shown before carries over unless a field
    // holds it.
    FtpLogin login;
    login.SetFtpHost(host);
    // The type is read from the prefix of the stored host, so SetFtpHost has to come first. The
    // default port depends in turn on the type.
    const int type = login.GetHost().startsWith(QLatin1String("ftps://"))         ? TalLogin::Ftps
                     : login.GetHost().startsWith(QLatin1String("ftp-authssl://")) ? TalLogin::FtpAuthSsl
                                                                                   : TalLogin::Ftp;
    login.SetType(type);
    // Without a port field the host shows its port when it has its own.
    login.SetPort(port ? quint16(port) : TalLogin::DefaultPort(type));
    // An anonymous login drops the name, the password and the remember flag, whatever the disabled
    // fields still hold.
    login.SetAnonymous(anonymous);
    login.SetUsername(anonymous ? QString() : userName);
    login.SetRemember(!anonymous && m_remember->isChecked());
    login.SetPassword(anonymous ? QString() : m_password->text());
    login.SetAutoReconnect(true);
    // The compact form has no boxes for these two settings and uses true for both.
    login.SetOpenNewWindow(m_newWindow ? m_newWindow->isChecked() : true);
    login.SetPassive(m_passive ? m_passive->isChecked() : true);
    m_login = login;
    End(Connect);
}

// Overridden so that a rejection, such as the Escape key, also records its result and rectangle.
void CFtpLoginDlg::reject()
{
    End(Cancel);
}

// Calls the QDialog versions directly, because the overridden accept would check the fields again
// and the overridden reject would call End without end.
void CFtpLoginDlg::End(int result)
{
    m_result = result;
    // Taken while the dialog is still open, after any moving or resizing by the user.
    m_lastRect = geometry();
    if (result == Connect)
        QDialog::accept();
    else
        QDialog::reject();
}

// Positions the dialog from the rectangle of the form it replaces, or else from where this same
// object was last closed. With neither, the position is left to Qt.
void CFtpLoginDlg::Place(const QRect &handedOver)
{
    adjustSize();
    // The rectangles are of the dialogs' insides (geometry), so the frame is not counted twice.
    if (handedOver.width() > 0 && handedOver.height() > 0) {
        // Takes over the position but not the size, as the two forms differ: a 300x200 rectangle
        // at (100, 80) and an own size of 420x260 give 420x260 at (100, 80).
        setGeometry(QRect(handedOver.topLeft(), size()));
        return;
    }
    // A remembered place that is no longer on the desktop, for instance after a screen was
    // removed, is ignored.
    if (m_lastRect.width() > 0 && m_lastRect.height() > 0 && DialogHelpers::IsRectOnDesktop(m_lastRect))
        setGeometry(m_lastRect);
}
