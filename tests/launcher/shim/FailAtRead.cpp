// Preloaded into a program under test: the disk fails reads of one file
// with an I/O error, as a bad block does.
//   TALIRO_FAIL_READ_FILE=/path   the file, by its full path
//   TALIRO_FAIL_READ=end          reads that reach its last 64 bytes fail
//   TALIRO_FAIL_READ=all          every read of it fails
//   TALIRO_FAIL_READ=once         its first read fails, the rest succeed
//   TALIRO_FAIL_READ=large        reads of a megabyte or more fail (a whole
//                                 file's copy), smaller ones succeed (the
//                                 cipher library's)
// Both pread forms are defined, so neither may stand for the other here.
#undef _FILE_OFFSET_BITS
#include "FdPath.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr off_t kBadEnd = 64;
constexpr size_t kLarge = size_t(1) << 20;

std::atomic<bool> g_failedOnce{false};

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isTheFile(int fd)
{
    const char *file = std::getenv("TALIRO_FAIL_READ_FILE");
    if (!file || !*file)
        return false;
    char target[PATH_MAX];
    return fdPath(fd, target) && std::strcmp(target, file) == 0;
}

bool reachesTheEnd(int fd, off_t offset, size_t size)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || offset >= info.st_size)
        return false;
    return offset + off_t(size) > info.st_size - kBadEnd;
}

// Whether the read of `size` bytes at `offset` (-1: the descriptor's own)
// fails; errno is left as it was found, or set to EIO when it fails.
bool fails(int fd, off_t offset, size_t size)
{
    const int saved = errno;
    const char *how = std::getenv("TALIRO_FAIL_READ");
    bool failed = false;
    if (how && size > 0 && isTheFile(fd)) {
        if (std::strcmp(how, "all") == 0) {
            failed = true;
        } else if (std::strcmp(how, "once") == 0) {
            failed = !g_failedOnce.exchange(true);
        } else if (std::strcmp(how, "large") == 0) {
            failed = size >= kLarge;
        } else if (std::strcmp(how, "end") == 0) {
            failed = reachesTheEnd(fd, offset < 0 ? ::lseek(fd, 0, SEEK_CUR) : offset, size);
        }
    }
    errno = failed ? EIO : saved;
    return failed;
}

} // namespace

extern "C" {

ssize_t read(int fd, void *data, size_t size)
{
    if (fails(fd, -1, size))
        return -1;
    return next<ssize_t (*)(int, void *, size_t)>("read")(fd, data, size);
}

ssize_t __read_chk(int fd, void *data, size_t size, size_t room)
{
    if (fails(fd, -1, size))
        return -1;
    return next<ssize_t (*)(int, void *, size_t, size_t)>("__read_chk")(fd, data, size, room);
}

ssize_t pread(int fd, void *data, size_t size, off_t offset)
{
    if (fails(fd, offset, size))
        return -1;
    return next<ssize_t (*)(int, void *, size_t, off_t)>("pread")(fd, data, size, offset);
}

ssize_t pread64(int fd, void *data, size_t size, off64_t offset)
{
    if (fails(fd, off_t(offset), size))
        return -1;
    return next<ssize_t (*)(int, void *, size_t, off64_t)>("pread64")(fd, data, size, offset);
}

} // extern "C"
