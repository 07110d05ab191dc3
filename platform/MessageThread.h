#pragma once

#include "platform/ThreadMessageHandler.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace Platform {

// A worker thread with its own message queue and no widgets. It takes thread
// messages by its id; windows it creates on itself take window messages.
// initInstance runs first on the thread; when it returns true the thread runs
// its event loop until requestQuit. Exceptions never leave a dispatch.
class MessageThread : public QThread, public ThreadMessageHandler
{
public:
    explicit MessageThread(QObject *parent = nullptr);
    ~MessageThread() override;

    // Starts the thread and returns once it takes thread messages.
    void startThread(QThread::Priority priority = QThread::InheritPriority);

    // The worker thread the caller runs on, or null.
    static MessageThread *current();

    // On the own thread: dispatches every waiting message; false once a quit was requested.
    bool pumpPending();
    // On the own thread: keeps dispatching for up to ms; false once a quit was requested.
    bool pumpFor(int ms);

    // From any thread: ends the event loop now, or as soon as it would start.
    void requestQuit(int exitCode = 0);
    bool isQuitRequested() const { return m_quit.load(); }

    // An exception escaped a window procedure on this thread; by default it is
    // reported to Messenger's fallback handler. Runs on this thread.
    virtual void processWindowException(std::exception_ptr error, quint32 msg);

protected:
    virtual bool initInstance() { return true; }
    virtual int exitInstance() { return 0; }
    void threadMessageProc(quint32 msg, WParam wParam, LParam lParam) override;

private:
    void run() final;

    QSemaphore m_started;
    std::atomic_bool m_quit = false;
};

} // namespace Platform
