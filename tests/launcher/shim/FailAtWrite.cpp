// Preloaded into a program under test: the disk refuses its K-th write to a
// path that holds a given text, and every one after it, as a disk that fills
// up or a folder that turns read-only does. A write is a write() to a file,
// an open for writing or creating, a temporary file made, a rename or a link.
//   TALIRO_FAIL_AT_WRITE=K          the write to refuse first (1 the first)
//   TALIRO_FAIL_WRITE_PATH=text     counts only paths holding the text (a
//                                   name such as "/address-dbu", or a folder)
//   TALIRO_FAIL_WRITE_ERROR=EROFS   the error: ENOSPC (the default), EROFS,
//                                   EACCES or EIO
//   TALIRO_FAIL_WRITE_ONCE=1        refuses the K-th only
//   TALIRO_FAIL_WRITE_WHILE=/flag   counts only while that file exists: the
//                                   disk fills up when it is made
//   TALIRO_FAIL_WRITE_BYTES_ONLY=1  counts only the writes of bytes: a disk
//                                   with no free block still makes a file,
//                                   a temporary, a name and a rename
#include "FdPath.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::atomic<int> g_counted{0};

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool holdsText(const char *path)
{
    const char *text = std::getenv("TALIRO_FAIL_WRITE_PATH");
    return path && text && *text && std::strstr(path, text);
}

bool fdHoldsText(int fd)
{
    char target[PATH_MAX];
    return fdPath(fd, target) && holdsText(target);
}

int refusal()
{
    const char *error = std::getenv("TALIRO_FAIL_WRITE_ERROR");
    if (!error || std::strcmp(error, "ENOSPC") == 0)
        return ENOSPC;
    if (std::strcmp(error, "EROFS") == 0)
        return EROFS;
    if (std::strcmp(error, "EACCES") == 0)
        return EACCES;
    return EIO;
}

bool bytesOnly()
{
    const char *only = std::getenv("TALIRO_FAIL_WRITE_BYTES_ONLY");
    return only && std::strcmp(only, "1") == 0;
}

// Counts a write that matches; true when it is to be refused (errno set).
bool refuses(bool matches)
{
    const char *at = std::getenv("TALIRO_FAIL_AT_WRITE");
    if (!matches || !at)
        return false;
    const char *flag = std::getenv("TALIRO_FAIL_WRITE_WHILE");
    const int saved = errno;
    const bool filling = !flag || !*flag || ::access(flag, F_OK) == 0;
    errno = saved;
    if (!filling)
        return false;
    const int count = ++g_counted;
    const int first = std::atoi(at);
    const char *once = std::getenv("TALIRO_FAIL_WRITE_ONCE");
    const bool refused = (once && std::strcmp(once, "1") == 0) ? count == first : count >= first;
    if (refused)
        errno = refusal();
    return refused;
}

// A write that makes or changes a name, not bytes.
bool refusesName(bool matches)
{
    return !bytesOnly() && refuses(matches);
}

bool writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

// Paths relative to a folder descriptor count by their own text.
bool pathRefused(const char *path, int flags)
{
    return writes(flags) && refusesName(holdsText(path));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *data, size_t size)
{
    if (refuses(fdHoldsText(fd)))
        return -1;
    return next<ssize_t (*)(int, const void *, size_t)>("write")(fd, data, size);
}

ssize_t pwrite64(int fd, const void *data, size_t size, off64_t offset)
{
    if (refuses(fdHoldsText(fd)))
        return -1;
    return next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64")(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec *vector, int count)
{
    if (refuses(fdHoldsText(fd)))
        return -1;
    return next<ssize_t (*)(int, const struct iovec *, int)>("writev")(fd, vector, count);
}

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (pathRefused(path, flags))
        return -1;
    return next<int (*)(const char *, int, ...)>("open")(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (pathRefused(path, flags))
        return -1;
    return next<int (*)(const char *, int, ...)>("open64")(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (pathRefused(path, flags))
        return -1;
    return next<int (*)(int, const char *, int, ...)>("openat")(folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (pathRefused(path, flags))
        return -1;
    return next<int (*)(int, const char *, int, ...)>("openat64")(folder, path, flags, mode);
}

// The checked forms a fortified build calls where no mode is passed.
int __open_2(const char *path, int flags)
{
    if (pathRefused(path, flags))
        return -1;
    return next<int (*)(const char *, int)>("__open_2")(path, flags);
}

int __open64_2(const char *path, int flags)
{
    if (pathRefused(path, flags))
        return -1;
    return next<int (*)(const char *, int)>("__open64_2")(path, flags);
}

int mkostemp(char *pathTemplate, int flags)
{
    if (refusesName(holdsText(pathTemplate)))
        return -1;
    return next<int (*)(char *, int)>("mkostemp")(pathTemplate, flags);
}

int mkostemp64(char *pathTemplate, int flags)
{
    if (refusesName(holdsText(pathTemplate)))
        return -1;
    return next<int (*)(char *, int)>("mkostemp64")(pathTemplate, flags);
}

int mkstemp(char *pathTemplate)
{
    if (refusesName(holdsText(pathTemplate)))
        return -1;
    return next<int (*)(char *)>("mkstemp")(pathTemplate);
}

int mkstemp64(char *pathTemplate)
{
    if (refusesName(holdsText(pathTemplate)))
        return -1;
    return next<int (*)(char *)>("mkstemp64")(pathTemplate);
}

int rename(const char *from, const char *to)
{
    if (refusesName(holdsText(from) || holdsText(to)))
        return -1;
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (refusesName(holdsText(from) || holdsText(to)))
        return -1;
    return next<int (*)(int, const char *, int, const char *)>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    if (refusesName(holdsText(from) || holdsText(to)))
        return -1;
    return next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(fromFolder, from, toFolder,
                                                                                       to, flags);
}

int link(const char *from, const char *to)
{
    if (refusesName(holdsText(to)))
        return -1;
    return next<int (*)(const char *, const char *)>("link")(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (refusesName(holdsText(to)))
        return -1;
    return next<int (*)(int, const char *, int, const char *, int)>("linkat")(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
