/*
 * Paints a button in one of two ways: with an active theme CXPTheme draws the face in the state
 * ThemeState works out, otherwise CButtonST draws background and border. The theme is asked at
 * each paint, so switching it on or off shows at the next repaint. m_theme may be null, which
 * counts as no theme.
 */
#include "controls/CXPStyleButtonST.h"

#include "controls/CXPTheme.h"

CXPStyleButtonST::CXPStyleButtonST(QWidget *parent, int windowStyle)
    : CButtonST(parent, windowStyle)
    , m_theme(CXPTheme::global())
{
    SetDrawBorder(!m_theme->IsThemeActive(), false);
}

void CXPStyleButtonST::SetTheme(CXPTheme *theme)
{
    m_theme = theme;
    if (!theme || !theme->IsThemeActive())
        SetDrawBorder(true, false);
}

int CXPStyleButtonST::SetToolbarLook(bool toolbarLook, bool repaint)
{
    m_toolbarLook = toolbarLook;
    if (repaint)
        update();
    return BTNST_OK;
}

bool CXPStyleButtonST::GetEdgeRect(QRect *out, int edge) const
{
    if (!out)
        return false;
    const QRect r(mapToGlobal(QPoint(0, 0)), size());
    // For a button at (100, 50) on the screen, 80 by 24 in size, edge 3 gives x 180, y 50, width 0
    // and height 24.
    switch (edge) {
    case 1:
        *out = QRect(r.left(), r.top(), r.width(), 0);
        break;
    case 2:
        *out = QRect(r.left(), r.top(), 0, r.height());
        break;
    case 3:
        *out = QRect(r.left() + r.width(), r.top(), 0, r.height());
        break;
    default:
        *out = QRect(r.left(), r.top() + r.height(), r.width(), 0);
        break;
    }
    return true;
}

bool CXPStyleButtonST::Themed() const
{
    return m_theme && m_theme->IsThemeActive();
}

// Later tests override earlier ones, so a disabled button that is also hot and default comes out
// as Disabled.
int CXPStyleButtonST::ThemeState() const
{
    int state = CXPTheme::Normal;
    // In a dialog the default look follows the button Return presses, which
    // moves with the keyboard's focus from one button to the next.
    if ((GetDefault() || isDefault()) && (!m_toolbarLook || IsDrawBorder()))
        state = CXPTheme::Default;
    if (IsHot())
        state = CXPTheme::Hot;
    if (IsPressedLook())
        state = CXPTheme::Pressed;
    if (IsDisabledLook())
        state = CXPTheme::Disabled;
    return state;
}

void CXPStyleButtonST::OnDrawBackground(QPainter *painter, QRect &rect)
{
    if (!Themed()) {
        CButtonST::OnDrawBackground(painter, rect);
        return;
    }
    m_theme->DrawBackground(m_toolbarLook, this, painter, ThemeState(), rect);
}

bool CXPStyleButtonST::DrawsFocus() const
{
    return CButtonST::DrawsFocus() || !m_toolbarLook;
}

void CXPStyleButtonST::OnDrawBorder(QPainter *painter, QRect &rect)
{
    // The themed face brings its own edge, so nothing is added to it here.
    if (!Themed())
        CButtonST::OnDrawBorder(painter, rect);
}
