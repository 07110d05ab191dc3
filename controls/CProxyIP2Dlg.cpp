/*
 * Edits three proxy entries in a working copy, m_group. The constructor binds each protocol's
 * controls to its entry and switch in that group; DoModal fills the fields from it, so
 * SetProxyInfo has to come first. Clicks change the switches in the group at once, while addresses
 * and ports are read from the fields only in accept, which closes the dialog once the fields that
 * matter can be read.
 */
#include "controls/CProxyIP2Dlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "controls/ProxyFields.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The control ids, texts and top edge of one protocol's group box. The tops lie 65 units apart,
// and the constructor places the inner controls relative to them.
struct ProtocolTemplate
{
    int group, enable, label, ip, portLabel, port;
    int groupText, enableText;
    int top;
};

const ProtocolTemplate kTemplates[3] = {
    {CProxyIP2Dlg::IDC_HTTP_GROUP, CProxyIP2Dlg::IDC_HTTP_ENABLE, CProxyIP2Dlg::IDC_HTTP_LABEL, CProxyIP2Dlg::IDC_HTTP_IP,
     CProxyIP2Dlg::IDC_HTTP_PORT_LABEL, CProxyIP2Dlg::IDC_HTTP_PORT, Text::HttpProxyServer, Text::UseHttpProxy, 7},
    {CProxyIP2Dlg::IDC_HTTPS_GROUP, CProxyIP2Dlg::IDC_HTTPS_ENABLE, CProxyIP2Dlg::IDC_HTTPS_LABEL,
     CProxyIP2Dlg::IDC_HTTPS_IP, CProxyIP2Dlg::IDC_HTTPS_PORT_LABEL, CProxyIP2Dlg::IDC_HTTPS_PORT,
     Text::SecureHttpProxyServer, Text::UseSecureHttpProxy, 72},
    {CProxyIP2Dlg::IDC_FTP_GROUP, CProxyIP2Dlg::IDC_FTP_ENABLE, CProxyIP2Dlg::IDC_FTP_LABEL, CProxyIP2Dlg::IDC_FTP_IP,
     CProxyIP2Dlg::IDC_FTP_PORT_LABEL, CProxyIP2Dlg::IDC_FTP_PORT, Text::FtpProxyServer, Text::UseFtpProxy, 137},
};

// Compares addresses and ports, not the switches. Three blank addresses with equal ports therefore
// also count as the same.
bool sameEntries(const ProxyInfoGroup &group)
{
    return group.http.address == group.https.address && group.http.address == group.ftp.address
           && group.http.port == group.https.port && group.http.port == group.ftp.port;
}

} // namespace

CProxyIP2Dlg::CProxyIP2Dlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(227, 251);
    // These three arrays must keep the order of kTemplates: HTTP, HTTPS, FTP. The pointers lead
    // into m_group itself, so a change made through a Protocol is a change to the group that
    // GetProxyInfo returns.
    IPInfo *entries[3] = {&m_group.http, &m_group.https, &m_group.ftp};
    bool *flags[3] = {&m_group.httpEnabled, &m_group.httpsEnabled, &m_group.ftpEnabled};
    const int defaults[3] = {80, 443, 21};
    for (int i = 0; i < 3; ++i) {
        const ProtocolTemplate &t = kTemplates[i];
        tpl.add(t.group, new QGroupBox(GetLangString(t.groupText)), QRect(7, t.top, 213, 58));
        Protocol &protocol = m_protocols[i];
        protocol.entry = entries[i];
        protocol.enabled = flags[i];
        protocol.defaultPort = defaults[i];
        protocol.check = tpl.add(t.enable, new QCheckBox(GetLangString(t.enableText)), QRect(15, t.top + 12, 190, 10));
        tpl.add(t.label, new QLabel(GetLangString(Text::AddressColumn)), QRect(15, t.top + 27, 120, 8));
        protocol.address = tpl.add(t.ip, ProxyFields::NewAddressEdit(), QRect(15, t.top + 37, 120, 12));
        tpl.add(t.portLabel, new QLabel(GetLangString(Text::PortLabel)), QRect(145, t.top + 27, 60, 8));
        protocol.port = tpl.add(t.port, ProxyFields::NewPortEdit(), QRect(145, t.top + 37, 60, 12));
        // clicked is sent for the user's action and not for setChecked, so the handlers can set
        // the box themselves without being called again.
        connect(protocol.check, &QCheckBox::clicked, this, [this, i] { OnProtocol(i); });
    }
    m_same = tpl.add(IDC_SAME, new QCheckBox(GetLangString(Text::SameProxyForAll)), QRect(7, 204, 213, 10));
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(113, 230, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(170, 230, 50, 14));
    ProxyFields::FinishDialog(this, ok, cancel);
    connect(m_same, &QCheckBox::clicked, this, &CProxyIP2Dlg::OnSameForAll);
}

int CProxyIP2Dlg::DoModal()
{
    OnInitDialog();
    return exec() == Accepted ? IDOK : IDCANCEL;
}

void CProxyIP2Dlg::OnInitDialog()
{
    // Three equal entries are one server for all, whatever was stored.
    m_group.sameForAll = sameEntries(m_group);
    for (Protocol &protocol : m_protocols) {
        if (ProxyFields::SetIpControl(protocol.address, protocol.entry->address))
            protocol.port->setText(QString::number(protocol.entry->port));
        protocol.check->setChecked(*protocol.enabled);
        protocol.address->setEnabled(*protocol.enabled);
        protocol.port->setEnabled(*protocol.enabled);
        // A protocol that is off shows a blank address and its usual port, such as 443 for HTTPS.
        // Only the fields change here; the stored entry stays as it was.
        if (!m_group.sameForAll && !*protocol.enabled) {
            protocol.address->clear();
            protocol.port->setText(QString::number(protocol.defaultPort));
        }
    }
    m_same->setChecked(m_group.sameForAll);
    UpdateEnabling();
}

// With one server for all only the first entry is open; otherwise each
// protocol's own switch decides.
void CProxyIP2Dlg::UpdateEnabling()
{
    const bool same = m_group.sameForAll;
    for (int i = 0; i < 3; ++i) {
        Protocol &protocol = m_protocols[i];
        // With one server for all, the HTTP fields are open even if the HTTP switch is off, and
        // the other two pairs are closed. Otherwise a pair is open exactly when its own switch is
        // on.
        const bool open = i == 0 && same ? true : *protocol.enabled && !same;
        protocol.address->setEnabled(open);
        protocol.port->setEnabled(open);
        protocol.check->setEnabled(!same);
    }
}

// The flag in the group leads and the box follows it. The three protocol switches are not touched,
// so turning this off again brings back the fields each of them had open.
void CProxyIP2Dlg::OnSameForAll()
{
    m_group.sameForAll = !m_group.sameForAll;
    m_same->setChecked(m_group.sameForAll);
    UpdateEnabling();
}

// Flips the protocol's switch in the group and makes the box and the fields follow. Switching off
// also blanks the address and puts the default port back, so an address typed before does not
// return when the protocol is switched on again.
void CProxyIP2Dlg::OnProtocol(int index)
{
    Protocol &protocol = m_protocols[index];
    *protocol.enabled = !*protocol.enabled;
    protocol.check->setChecked(*protocol.enabled);
    protocol.address->setEnabled(*protocol.enabled);
    protocol.port->setEnabled(*protocol.enabled);
    if (*protocol.enabled)
        return;
    protocol.address->clear();
    protocol.port->setText(QString::number(protocol.defaultPort));
}

// The filled address fields into their entries; false when none is filled.
bool CProxyIP2Dlg::ReadAll()
{
    bool any = false;
    // The loop does not stop at the first filled field, since every filled address has to reach
    // its entry. This happens before accept has checked the rest, so the group may already hold
    // new addresses while the dialog stays open.
    for (Protocol &protocol : m_protocols) {
        QString address;
        if (ProxyFields::ReadIpControl(protocol.address, address, this, true)) {
            protocol.entry->address = address;
            any = true;
        }
    }
    return any;
}

void CProxyIP2Dlg::accept()
{
    if (!ReadAll()) {
        // Nothing filled in: that is fine only when no proxy is asked for.
        const bool asked[3] = {m_group.sameForAll || m_group.httpEnabled, m_group.httpsEnabled, m_group.ftpEnabled};
        // The first protocol asked for keeps the dialog open. One server for all counts as asking
        // for HTTP, because that is the address field left open in that mode.
        for (int i = 0; i < 3; ++i) {
            QString unused;
            if (asked[i]) {
                // The address and the return value are not used; the call is made for what it does
                // with its last argument false.
                ProxyFields::ReadIpControl(m_protocols[i].address, unused, this, false);
                return;
            }
        }
        QDialog::accept();
        return;
    }
    // One server for all: the first valid entry in the order HTTP, HTTPS, FTP supplies the
    // address, and its own field supplies the port. If that is HTTP with port 8080, all three
    // entries end up with the HTTP address and 8080. A port that cannot be read keeps the dialog
    // open, with nothing copied.
    if (m_group.sameForAll) {
        for (Protocol &protocol : m_protocols) {
            if (!protocol.entry->IsValid())
                continue;
            if (!ProxyFields::ReadPort(protocol.port, protocol.entry->port, this, false))
                return;
            for (Protocol &other : m_protocols)
                other.entry->Copy(*protocol.entry);
            break;
        }
        QDialog::accept();
        return;
    }
    // Separate servers: each protocol that is on needs a readable address and port, and the first
    // failure keeps the dialog open. Protocols that are off are not checked.
    for (Protocol &protocol : m_protocols) {
        if (!*protocol.enabled)
            continue;
        QString address;
        // The port is read only after the address has passed, so one field at a time is dealt
        // with.
        if (!ProxyFields::ReadIpControl(protocol.address, address, this, false)
            || !ProxyFields::ReadPort(protocol.port, protocol.entry->port, this, false))
            return;
        protocol.entry->address = address;
    }
    QDialog::accept();
}
