/*
 * Draws a button face by turning the caller's state number into QStyle flags and handing them to
 * the window's own style. Whether a theme is active is asked of CUxTheme each time, so no copy of
 * that switch is kept here. False from DrawBackground means that nothing was drawn.
 */
#include "controls/CXPTheme.h"

#include "controls/CUxTheme.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

CXPTheme *CXPTheme::global()
{
    static CXPTheme theme;
    return &theme;
}

bool CXPTheme::IsThemeActive() const
{
    return CUxTheme::instance().IsThemeActive();
}

bool CXPTheme::DrawBackground(bool toolbarLook, QWidget *window, QPainter *painter, int state, const QRect &rect) const
{
    if (!painter)
        return false;
    QStyle *style = window ? window->style() : nullptr;
    if (!style)
        return false;
    if (window && window->parentWidget())
        painter->fillRect(rect, window->parentWidget()->palette().color(window->parentWidget()->backgroundRole()));
    QStyleOptionButton opt;
    opt.initFrom(window);
    opt.rect = rect;
    // initFrom copies the widget's live hover and focus flags; clearing them leaves the look to
    // the state argument.
    opt.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (state == Hot)
        opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    else if (state == Pressed)
        opt.state |= QStyle::State_Sunken | QStyle::State_On;
    else if (state == Disabled)
        opt.state &= ~QStyle::State_Enabled;
    else
        opt.state |= QStyle::State_Raised;
    if (state == Default)
        opt.features |= QStyleOptionButton::DefaultButton;
    if (toolbarLook) {
        // A toolbar button that is neither hot nor pressed gets no face at all.
        if (state == Hot || state == Pressed)
            style->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, painter, window);
    } else {
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, painter, window);
    }
    return true;
}
