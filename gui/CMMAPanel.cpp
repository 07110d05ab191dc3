/*
 * Lays bands out from left to right in front of a stretch and passes what concerns the bar
 * container on to it as messages. Make builds the panel together with its button band.
 */
#include "gui/CMMAPanel.h"

#include "gui/CMaximizeAllButtonsDlg.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QResizeEvent>

CMMAPanel::CMMAPanel(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

CMMAPanel::~CMMAPanel() = default;

bool CMMAPanel::Create(QWidget *parent)
{
    if (!parent)
        return false;
    setParent(parent);
    return true;
}

void CMMAPanel::InsertBand(QWidget *band)
{
    if (!band || HasBand(band))
        return;
    // The last layout item is the constructor's stretch, so count() - 1 puts a new band behind the
    // earlier ones and still before the stretch.
    m_layout->insertWidget(m_layout->count() - 1, band);
    band->show();
}

void CMMAPanel::RemoveBand(QWidget *band)
{
    if (!band || !HasBand(band))
        return;
    // Leaving the layout does not change the band's parent, so it must be hidden or it would stay
    // on the panel.
    m_layout->removeWidget(band);
    band->hide();
}

bool CMMAPanel::HasBand(QWidget *band) const
{
    return band && m_layout->indexOf(band) >= 0;
}

void CMMAPanel::contextMenuEvent(QContextMenuEvent *event)
{
    Send(WinMsgCom::TargetToolbarPanel, Message::Bars::BandMenu, 0, 0, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
    event->accept();
}

void CMMAPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width of exactly 100 asks for nothing.
    if (event->size().width() > MinLayoutWidth)
        Send(WinMsgCom::TargetToolbarPanel, Message::Bars::ShowBand, LayoutBand, 0, WinMsgCom::ModePost,
             WinMsgCom::DefaultTimeoutMs);
}

std::unique_ptr<CMMAPanel> CMMAPanel::Make(QWidget *parent, int style, int colour)
{
    auto panel = std::make_unique<CMMAPanel>(parent);
    // A child of the panel: it goes with it.
    auto *buttons = new CMaximizeAllButtonsDlg(panel.get());
    // On failure the panel is destroyed on return, and the buttons with it.
    if (!panel->Create(parent) || !buttons->Create(panel.get(), style, colour))
        return nullptr;
    panel->InsertBand(buttons);
    return panel;
}
