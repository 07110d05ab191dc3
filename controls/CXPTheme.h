#pragma once

#include <QRect>

class QPainter;
class QWidget;

// Visual-styles binding of the themed buttons: draws button and toolbar
// backgrounds with the widget style.
class CXPTheme
{
public:
    enum Part { ButtonPart = 1 };
    enum State { Normal = 1, Hot = 2, Pressed = 3, Disabled = 4, Default = 5 };

    static CXPTheme *global();

    bool IsThemeActive() const;
    // Draws the parent's background behind the control (when a window is
    // given), then the themed button face of the given state.
    bool DrawBackground(bool toolbarLook, QWidget *window, QPainter *painter, int state, const QRect &rect) const;
};
