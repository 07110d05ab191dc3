/*
 * Runs malloc_trim from one shared single-shot timer: rest starts or restarts it, and new work
 * stops it.
 */
#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <malloc.h>

namespace Platform {

namespace {

QTimer *restTimer()
{
    // Turns null when the application deletes its child timer, so a later call does not touch a
    // dead one.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(HeapTrim::RestMs);
        QObject::connect(timer, &QTimer::timeout, timer, [] { malloc_trim(0); });
    }
    return timer;
}

} // namespace

void HeapTrim::KeepBlocksWhileBusy()
{
    mallopt(M_MMAP_THRESHOLD, HeapBlockBytes);
    mallopt(M_TRIM_THRESHOLD, BusyTopBytes);
}

void HeapTrim::AtRest()
{
    restTimer()->start();
}

void HeapTrim::Busy()
{
    restTimer()->stop();
}

} // namespace Platform
