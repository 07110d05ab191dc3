#pragma once

#include "controls/CButtonST.h"

class CXPTheme;

// The standard push button: the widget style's button (or toolbar) face
// while a visual style is active, the plain look otherwise.
class CXPStyleButtonST : public CButtonST
{
    Q_OBJECT

public:
    explicit CXPStyleButtonST(QWidget *parent = nullptr, int windowStyle = BS_PUSHBUTTON);

    void SetTheme(CXPTheme *theme);
    CXPTheme *Theme() const { return m_theme; }
    int SetToolbarLook(bool toolbarLook, bool repaint = true);
    bool IsToolbarLook() const { return m_toolbarLook; }
    // The screen rectangle collapsed to one edge: 1 top, 2 left, 3 right, else bottom.
    bool GetEdgeRect(QRect *out, int edge) const;
    // The style state the themed face is drawn in.
    int ThemeState() const;

protected:
    void OnDrawBackground(QPainter *painter, QRect &rect) override;
    void OnDrawBorder(QPainter *painter, QRect &rect) override;
    // A push button (not the toolbar look) shows the focus, flat or not.
    bool DrawsFocus() const override;

private:
    bool Themed() const;

    CXPTheme *m_theme;
    bool m_toolbarLook = false;
};
