/*
 * Passes error text to one shared, mutex-guarded handler, or to the log while that handler is
 * empty.
 */
#include "core/messages/PostErrorMsg.h"

#include <QDebug>
#include <QMutex>

namespace {
QMutex handlerMutex;
ErrorMsgHandler &handler()
{
    static ErrorMsgHandler current;
    return current;
}
} // namespace

void SetErrorMsgHandler(ErrorMsgHandler newHandler)
{
    QMutexLocker lock(&handlerMutex);
    handler() = std::move(newHandler);
}

void PostErrorMsg(const QString &text, void *data)
{
    ErrorMsgHandler current;
    {
        // Copied so that the handler runs unlocked and may itself report or install another
        // without deadlock.
        QMutexLocker lock(&handlerMutex);
        current = handler();
    }
    if (!current) {
        qWarning().noquote() << text;
        return;
    }
    current(text + QLatin1String("\r\n"), data);
}
