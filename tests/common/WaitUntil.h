#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

// Waits until the predicate holds, at most timeoutMs, with the event loop
// running all the while as it does in the program. QTest::qWaitFor (Qt 6.4)
// serves the queue once, then sleeps 10 ms: the web engine, which does its
// work on this thread as a chain of queued tasks, then moves one link a pass,
// and a new web window takes seconds to load a page instead of milliseconds.
template<typename Predicate>
bool WaitUntil(Predicate predicate, int timeoutMs = 5000)
{
    if (predicate())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        // Objects the code under test let go of go now, as in qWaitFor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (predicate() || deadline.hasExpired())
            loop.quit();
    });
    check.start(5);
    loop.exec();
    return predicate();
}
