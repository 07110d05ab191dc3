#include "platform/Messenger.h"

#include "platform/MessageDelivery.h"
#include "platform/MessageEvent.h"
#include "platform/MessageTable.h"
#include "platform/SendRequest.h"
#include "platform/ThreadState.h"

#include <QDeadlineTimer>
#include <QMutex>

namespace Platform {

namespace {

QMutex handlerMutex;

Messenger::ExceptionHandler &exceptionHandler()
{
    static Messenger::ExceptionHandler handler;
    return handler;
}

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown exception");
}

} // namespace

bool Messenger::isWindow(Hwnd hwnd)
{
    return hwnd && MessageTable::instance().containsWindow(hwnd);
}

bool Messenger::isThread(ThreadId id)
{
    return id && MessageTable::instance().containsThread(id);
}

bool Messenger::postMessage(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, DropFunction drop)
{
    // The table deletes an event it cannot queue, which drops the lParam.
    return MessageTable::instance().post(hwnd, new MessageEvent(msg, wParam, lParam, drop));
}

bool Messenger::postThreadMessage(ThreadId id, quint32 msg, WParam wParam, LParam lParam, DropFunction drop)
{
    return MessageTable::instance().postThread(id, new MessageEvent(msg, wParam, lParam, drop));
}

LResult Messenger::sendMessage(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, bool *delivered)
{
    LResult result = 0;
    const bool ok = send(hwnd, msg, wParam, lParam, NoTimeout, &result, {});
    if (delivered)
        *delivered = ok;
    return ok ? result : 0;
}

bool Messenger::sendMessageTimeout(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, int timeoutMs,
                                   LResult *result)
{
    return send(hwnd, msg, wParam, lParam, qMax(0, timeoutMs), result, {});
}

bool Messenger::send(Hwnd hwnd, quint32 msg, WParam wParam, LParam lParam, int timeoutMs, LResult *result,
                     std::shared_ptr<void> reply)
{
    if (!hwnd)
        return false;
    const auto self = ThreadState::current();
    const auto request = std::make_shared<SendRequest>(hwnd, msg, wParam, lParam, self, std::move(reply));
    MessageReceiver *local = nullptr;
    switch (MessageTable::instance().route(request, &local)) {
    case MessageTable::Route::Missing:
        return false;
    case MessageTable::Route::Local: {
        const LResult answer = MessageDelivery::invoke(local, msg, wParam, lParam);
        if (result)
            *result = answer;
        return true;
    }
    case MessageTable::Route::Queued:
        break;
    }
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                  : QDeadlineTimer(timeoutMs);
    if (!self->wait(request, deadline) || !request->wasDelivered())
        return false;
    if (result)
        *result = request->result();
    return true;
}

bool Messenger::setTimer(Hwnd hwnd, quintptr id, int intervalMs)
{
    MessageDelivery *delivery = MessageTable::instance().localDelivery(hwnd);
    return delivery && delivery->setTimer(id, intervalMs);
}

bool Messenger::killTimer(Hwnd hwnd, quintptr id)
{
    MessageDelivery *delivery = MessageTable::instance().localDelivery(hwnd);
    return delivery && delivery->killTimer(id);
}

bool Messenger::hasTimer(Hwnd hwnd, quintptr id)
{
    MessageDelivery *delivery = MessageTable::instance().localDelivery(hwnd);
    return delivery && delivery->hasTimer(id);
}

int Messenger::timerInterval(Hwnd hwnd, quintptr id)
{
    MessageDelivery *delivery = MessageTable::instance().localDelivery(hwnd);
    return delivery ? delivery->timerInterval(id) : -1;
}

void Messenger::setExceptionHandler(ExceptionHandler handler)
{
    QMutexLocker locker(&handlerMutex);
    exceptionHandler() = std::move(handler);
}

void Messenger::reportException(std::exception_ptr error, quint32 msg)
{
    ExceptionHandler handler;
    {
        QMutexLocker locker(&handlerMutex);
        handler = exceptionHandler();
    }
    if (handler) {
        handler(error, msg);
        return;
    }
    qWarning("Message %u raised an exception: %s", msg, qPrintable(describe(error)));
}

} // namespace Platform
