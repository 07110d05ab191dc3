#include "content/CControlPanelWindow.h"

#include "controls/DialogTemplate.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

CControlPanelWindow::CControlPanelWindow(ITalPanel *page, int controlId, int fadeMs, QWidget *parent, bool autoDelete)
    : CRDialog(parent), ITalPanel(autoDelete), m_page(page), m_fadeMs(fadeMs)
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
    if (showCommand == ShowPanel) {
        raise();
        if (!wasVisible && m_animate)
            FadeIn();
    }
    setVisible(showCommand == ShowPanel);
    return wasVisible;
}

// A child fades through an opacity effect, dropped once it is opaque.
void CControlPanelWindow::FadeIn()
{
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(m_fadeMs);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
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
