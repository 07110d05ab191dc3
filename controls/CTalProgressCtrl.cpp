/*
 * Sets up a CProgressBar for a status-bar pane and colours it from the palette, again after each
 * palette change.
 */
#include "controls/CTalProgressCtrl.h"

#include <QEvent>

namespace WinMsgCom {

CTalProgressCtrl::CTalProgressCtrl(QWidget *parent)
    : CProgressBar(parent)
{
}

bool CTalProgressCtrl::Create(StatusPaneBar *bar, int pane, int size, bool smooth)
{
    // The bar is handed over first, because the base Create receives only the pane number.
    SetStatusBar(bar);
    if (!CProgressBar::Create(QString(), size, 99, smooth, pane))
        return false;
    UseSystemColors();
    return true;
}

std::unique_ptr<CTalProgressCtrl> CTalProgressCtrl::Make(QWidget *parent, StatusPaneBar *bar, int pane, int size,
                                                         bool smooth)
{
    // The parent would also delete this child, so the returned pointer must let go of it before
    // the parent is destroyed.
    auto progress = std::make_unique<CTalProgressCtrl>(parent);
    if (!progress->Create(bar, pane, size, smooth))
        return nullptr;
    return progress;
}

void CTalProgressCtrl::UseSystemColors()
{
    SetShowText(true);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    const QColor white(Qt::white);
    SetBarColour(highlight);
    // An invalid colour stands for the system default.
    SetBkColour(highlight == white ? QColor() : white);
    SetTextColour(highlightText == white ? QColor() : highlightText);
}

int CTalProgressCtrl::SetProgress(int percent)
{
    const int previous = SetPos(percent);
    // 99 is the last value that stays visible; 100 or a negative value clears the bar.
    if (percent < 0 || percent >= 100)
        Clear();
    return previous;
}

void CTalProgressCtrl::changeEvent(QEvent *event)
{
    CProgressBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // UseSystemColors switches the text on, so the earlier setting is saved and put back.
        const bool showText = ShowText();
        UseSystemColors();
        SetShowText(showText);
    }
}

} // namespace WinMsgCom
