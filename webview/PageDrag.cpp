/*
 * Turns presses, moves, releases and double clicks into the start and end of a window move; the
 * pin outlasts a drag until the next double click.
 */
#include "webview/PageDrag.h"

void PageDrag::Press(bool ctrlHeld, bool dialogStyle, bool captionShown)
{
    if (ctrlHeld || dialogStyle || captionShown)
        return;
    m_armed = true;
}

PageDrag::Step PageDrag::MouseMove()
{
    if (m_pinned || !m_armed)
        return Step::Nothing;
    if (m_dragging) {
        m_dragging = false;
        m_armed = false;
        return Step::EndMove;
    }
    m_dragging = true;
    return Step::StartMove;
}

void PageDrag::Release()
{
    if (m_pinned)
        return;
    m_dragging = false;
    m_armed = false;
}

void PageDrag::DoubleClick()
{
    // Press can arm a pinned dialog, so both flags are cleared whichever way the pin changes.
    m_pinned = !m_pinned;
    m_dragging = false;
    m_armed = false;
}

PageDrag &PageDrag::Shared()
{
    static PageDrag state;
    return state;
}
