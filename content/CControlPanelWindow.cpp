#include "content/CControlPanelWindow.h"

#include "controls/DialogTemplate.h"


CControlPanelWindow::CControlPanelWindow(ITalPanel *page, int controlId, QWidget *parent, bool autoDelete)
    : CRDialog(parent), ITalPanel(autoDelete), m_page(page)
{
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_NativeWindow, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(120, 200);
    tpl.place(controlId, page->Widget(), QRect(0, 0, 120, 200));
    CRDialog::OnInitDialog();
    SetMinTrackSize(QSize(0, 0));
    AddAnchor(controlId, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    ShowSizeGrip(false);
}

bool CControlPanelWindow::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

bool CControlPanelWindow::Show(int showCommand)
{
    const bool wasVisible = isVisible();
    if (showCommand == ShowPanel)
        raise();
    setVisible(showCommand == ShowPanel);
    return wasVisible;
}

void CControlPanelWindow::Move(const QRect &rect)
{
    setGeometry(rect);
    update();
    m_page->Widget()->update();
}

void CControlPanelWindow::SetAnimate(bool animate)
{
    m_animate = animate;
    m_page->SetAnimate(animate);
}

void CControlPanelWindow::Activate()
{
    m_page->Activate();
    m_active = true;
    Show(ShowPanel);
}

void CControlPanelWindow::Deactivate()
{
    m_page->Deactivate();
    m_active = false;
}
