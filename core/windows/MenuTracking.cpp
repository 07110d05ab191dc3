#include "core/windows/MenuTracking.h"

#include <atomic>

namespace {

// A count rather than a bool: a submenu opens while its parent stays open.
std::atomic<int> g_openMenus = 0;

} // namespace

namespace MenuTracking {

bool IsTracking()
{
    return g_openMenus.load() > 0;
}

void Begin()
{
    ++g_openMenus;
}

void End()
{
    int open = g_openMenus.load();
    while (open > 0 && !g_openMenus.compare_exchange_weak(open, open - 1)) {
    }
}

} // namespace MenuTracking
