#include "content/CEmailPanel.h"

#include "content/CEmail.h"

CEmailPanel::CEmailPanel(QWidget *parent, bool autoDelete)
    : CControlPanelWindow(new CEmail, IDC_VIEW, FadeMs, parent, autoDelete)
{
    m_view = static_cast<CEmail *>(GetDlgItem(IDC_VIEW));
}
