/*
 * Wraps a new mail view in a panel window and keeps its pointer.
 */
#include "content/mail/CEmailPanel.h"

#include "content/mail/CEmail.h"

CEmailPanel::CEmailPanel(QWidget *parent, bool autoDelete)
    : CControlPanelWindow(new CEmail, IDC_VIEW, FadeMs, parent, autoDelete)
{
    m_view = static_cast<CEmail *>(GetDlgItem(IDC_VIEW));
}
