#pragma once

#include <utility>
#include <vector>

// Takes a large value out of its owner and keeps it until the process ends:
// freed piece by piece, a hundred thousand small allocations cost an exit
// tens of milliseconds that the system takes back at once. Only for values
// already written wherever they had to go.
template<typename T>
void LeaveToProcessEnd(T &value)
{
    static auto *const kept = new std::vector<T>;
    kept->push_back(std::exchange(value, {}));
}
