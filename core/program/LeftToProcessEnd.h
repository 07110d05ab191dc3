#pragma once

#include <mutex>
#include <utility>
#include <vector>

// Takes a large value out of its owner and keeps it until the process ends:
// freed piece by piece, a hundred thousand small allocations cost an exit
// tens of milliseconds that the system takes back at once. Only for values
// already written wherever they had to go.
// Any thread may call it.
template<typename T>
void LeaveToProcessEnd(T &value)
{
    static auto *const kept = new std::vector<T>;
    static std::mutex keeping;
    const std::lock_guard lock(keeping);
    kept->push_back(std::exchange(value, {}));
}
