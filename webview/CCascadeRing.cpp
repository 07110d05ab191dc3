/*
 * Steps a cursor from 0 through Count and back; at Count no array element is read.
 */
#include "webview/CCascadeRing.h"

CCascadeRing::CCascadeRing()
{
    for (int i = 0; i < Count; ++i)
        m_offsets[size_t(i)] = QPoint(Step * i, 0);
}

QPoint CCascadeRing::Next(bool restart)
{
    m_cursor = (restart || m_cursor == Count) ? 0 : m_cursor + 1;
    return m_cursor < Count ? m_offsets[size_t(m_cursor)] : QPoint(0, 0);
}
