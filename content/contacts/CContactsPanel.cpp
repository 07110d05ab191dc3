#include "content/contacts/CContactsPanel.h"

#include "content/contacts/CContacts.h"

CContactsPanel::CContactsPanel(QWidget *parent, bool autoDelete)
    : CControlPanelWindow(new CContacts, IDC_TREE, FadeMs, parent, autoDelete)
{
    m_tree = static_cast<CContacts *>(GetDlgItem(IDC_TREE));
}
