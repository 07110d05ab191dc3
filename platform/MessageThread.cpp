#include "platform/MessageThread.h"

#include "platform/Messenger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace Platform {

MessageThread::MessageThread(QObject *parent) : QThread(parent) {}

MessageThread::~MessageThread()
{
    requestQuit();
    wait();
}

void MessageThread::startThread(QThread::Priority priority)
{
    start(priority);
    m_started.acquire();
}

MessageThread *MessageThread::current()
{
    return dynamic_cast<MessageThread *>(QThread::currentThread());
}

bool MessageThread::pumpPending()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !m_quit.load();
}

bool MessageThread::pumpFor(int ms)
{
    if (m_quit.load())
        return false;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return !m_quit.load();
}

void MessageThread::requestQuit(int exitCode)
{
    m_quit = true;
    exit(exitCode);
}

void MessageThread::processWindowException(std::exception_ptr error, quint32 msg)
{
    Messenger::reportException(error, msg);
}

void MessageThread::threadMessageProc(quint32, WParam, LParam) {}

void MessageThread::run()
{
    createThreadId();
    m_started.release();
    bool runLoop = false;
    try {
        runLoop = initInstance();
    } catch (...) {
        // The thread ends without its loop.
        processWindowException(std::current_exception(), 0);
    }
    if (runLoop)
        exec();
    try {
        exitInstance();
    } catch (...) {
        processWindowException(std::current_exception(), 0);
    }
    destroyThreadId();
}

} // namespace Platform
