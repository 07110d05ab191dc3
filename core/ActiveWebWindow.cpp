/*
 * Holds one id that threads may swap atomically; setting it tells the listener, resetting it does
 * not.
 */
#include "core/ActiveWebWindow.h"

#include <atomic>

namespace {
std::atomic<quint32> activeWebWindow = 0;
std::atomic<ActiveWebWindowListener> listener = nullptr;
} // namespace

quint32 ActiveWebWindowId()
{
    return activeWebWindow.load();
}

quint32 SetActiveWebWindowId(quint32 id)
{
    const quint32 previous = activeWebWindow.exchange(id);
    // Loaded once, so clearing the listener between test and call cannot leave a null pointer
    // here.
    if (const ActiveWebWindowListener tell = listener.load())
        tell(id);
    return previous;
}

quint32 ResetActiveWebWindowId(quint32 id)
{
    return activeWebWindow.exchange(id);
}

void SetActiveWebWindowListener(ActiveWebWindowListener newListener)
{
    listener.store(newListener);
}
