#pragma once

// The path an open descriptor names, for the preloaded libraries: false when
// it names none. Leaves errno as it found it: the program may read it after
// a call that succeeded.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <unistd.h>

inline bool fdPath(int fd, char (&target)[PATH_MAX])
{
    const int saved = errno;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    errno = saved;
    if (length <= 0)
        return false;
    target[length] = '\0';
    return true;
}
