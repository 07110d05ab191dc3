/*
 * Lets the user edit one address and port. DoModal copies m_address and m_port into the fields
 * before it runs the dialog, and accept copies them back, so a cancelled dialog leaves both
 * members as they were.
 */
#include "controls/CProxyIPDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "controls/ProxyFields.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QLabel>
#include <QLineEdit>

CProxyIPDlg::CProxyIPDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(222, 46);
    tpl.add(IDC_IP_LABEL, new QLabel(GetLangString(Text::AddressColumn)), QRect(7, 7, 100, 8));
    m_ip = tpl.add(IDC_IP, ProxyFields::NewAddressEdit(), QRect(7, 18, 100, 12));
    tpl.add(IDC_PORT_LABEL, new QLabel(GetLangString(Text::PortLabel)), QRect(112, 7, 40, 8));
    m_portEdit = tpl.add(IDC_PORT, ProxyFields::NewPortEdit(), QRect(112, 18, 40, 12));
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(160, 7, 55, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(160, 25, 55, 14));
    ProxyFields::FinishDialog(this, ok, cancel);
}

int CProxyIPDlg::DoModal()
{
    // The port field is filled only when SetIpControl returns true for the address.
    if (ProxyFields::SetIpControl(m_ip, m_address))
        m_portEdit->setText(QString::number(m_port));
    return exec() == Accepted ? IDOK : IDCANCEL;
}

void CProxyIPDlg::accept()
{
    // Both values go into locals first: if the port cannot be read, the stored address must not
    // have changed already.
    QString address;
    int port = m_port;
    if (!ProxyFields::ReadIpControl(m_ip, address, this, false) || !ProxyFields::ReadPort(m_portEdit, port, this, false))
        return;
    m_address = address;
    m_port = port;
    QDialog::accept();
}
