#include "core/ActiveWebWindow.h"

#include <atomic>

namespace {
std::atomic<quint32> activeWebWindow = 0;
} // namespace

quint32 ActiveWebWindowId()
{
    return activeWebWindow.load();
}

quint32 SetActiveWebWindowId(quint32 id)
{
    return activeWebWindow.exchange(id);
}
