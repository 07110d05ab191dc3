/*
 * Lets m_ticks calls of Tick() pass and answers true on the next: 3 ends on the fourth.
 */
#include "app/shell/AutoExitCount.h"

#include <QtGlobal>

void AutoExitCount::SetTicks(int ticks)
{
    m_ticks = qMax(0, ticks);
    m_counted = 0;
}

bool AutoExitCount::Tick()
{
    if (m_ticks == 0)
        return false;
    if (m_counted == m_ticks) {
        m_counted = 0;
        return true;
    }
    ++m_counted;
    return false;
}
