/*
 * Runs one round of Qt's posted and pending events on request, turning handler exceptions into
 * logged warnings so that they never reach the caller.
 */
#include "app/shell/PumpPendingMessages.h"

#include "core/program/ProgramEnd.h"
#include "core/windows/MenuTracking.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPump, "taliro.app.pump")

bool PumpPendingMessages()
{
    if (ProgramEnd::IsEnded() || !QCoreApplication::instance() || QCoreApplication::closingDown())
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
    // Asked again because a handler served just above may itself have ended the program since the
    // check at the top.
    return !ProgramEnd::IsEnded();
}
