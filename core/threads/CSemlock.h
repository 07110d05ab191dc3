#pragma once

#include <QMutexLocker>
#include <QRecursiveMutex>

namespace ThreadLockingObj {

// The program's lock: recursive for the owning thread and always taken
// with a scoped lock, as in `CSemlock::Scoped lock(m_lock);`.
class CSemlock : public QRecursiveMutex
{
public:
    using Scoped = QMutexLocker<QRecursiveMutex>;
};

} // namespace ThreadLockingObj
