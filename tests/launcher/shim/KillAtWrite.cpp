// Preloaded into a program under test: kills the process with SIGKILL at its
// K-th write to a file whose path ends with a given name, as a power cut or a
// kill -9 in the middle of that write would.
//   TALIRO_KILL_AT_WRITE=K             the write to die at (1 the first)
//   TALIRO_KILL_WRITE_FILE=/name       counts only writes to paths ending so
//   TALIRO_KILL_WRITE_HALF=1           writes the first half of its bytes first
#include "FdPath.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

namespace {

std::atomic<int> g_writes{0};

using Write = ssize_t (*)(int, const void *, size_t);

Write nextWrite()
{
    return reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
}

bool counts(int fd)
{
    const char *file = std::getenv("TALIRO_KILL_WRITE_FILE");
    if (!file || !*file)
        return false;
    char target[PATH_MAX];
    if (!fdPath(fd, target))
        return false;
    const std::size_t length = std::strlen(target);
    const std::size_t suffix = std::strlen(file);
    return length >= suffix && std::strcmp(target + length - suffix, file) == 0;
}

} // namespace

extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    const char *at = std::getenv("TALIRO_KILL_AT_WRITE");
    if (at && counts(fd) && ++g_writes == std::atoi(at)) {
        const char *half = std::getenv("TALIRO_KILL_WRITE_HALF");
        if (half && std::strcmp(half, "1") == 0) {
            nextWrite()(fd, data, size / 2);
            ::fdatasync(fd);
        }
        ::kill(::getpid(), SIGKILL);
    }
    return nextWrite()(fd, data, size);
}
