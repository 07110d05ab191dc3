#include "app/shell/PumpPendingMessages.h"

#include "core/windows/MenuTracking.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcPump, "taliro.app.pump")

namespace {

std::atomic<bool> g_ended = false;

} // namespace

bool PumpPendingMessages()
{
    if (g_ended.load() || !QCoreApplication::instance() || QCoreApplication::closingDown())
        return false;
    // Serving events now would run them under an open menu; the menu's own
    // loop serves them.
    if (MenuTracking::IsTracking())
        return true;
    try {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } catch (const std::exception &error) {
        qCWarning(lcPump, "pumping stopped by an error: %s", error.what());
        return true;
    } catch (...) {
        qCWarning(lcPump, "pumping stopped by an error");
        return true;
    }
    return !g_ended.load();
}

void SetPumpingEnded(bool ended)
{
    g_ended.store(ended);
}

bool IsPumpingEnded()
{
    return g_ended.load();
}
