// Preloaded into a program under test: the disk refuses writes and renames
// of chosen files, as a full disk or a read-only one does. Read at each
// call, so a test may fill the disk and free it again while it runs.
//   TALIRO_REFUSE_NAMES=a.tal,registry.json  the file names refused: a write
//                                           to the name or to its temporary
//                                           ("<name>.XXXXXX"), a rename onto it,
//                                           a link that would give a file
//                                           written unnamed that name
//   TALIRO_REFUSE_ERROR=ENOSPC|EROFS|EIO     what the refused call fails with
//   TALIRO_REFUSE_KILL=1                     instead: the first refused write
//                                           writes half its bytes and the
//                                           process dies by SIGKILL
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace {

using Write = ssize_t (*)(int, const void *, size_t);
using Rename = int (*)(const char *, const char *);
using RenameAt = int (*)(int, const char *, int, const char *);
using RenameAt2 = int (*)(int, const char *, int, const char *, unsigned int);
using LinkAt = int (*)(int, const char *, int, const char *, int);

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool isTemporaryOf(const std::string &file, const std::string &name)
{
    return file.size() == name.size() + 7 && file.compare(0, name.size(), name) == 0 && file[name.size()] == '.';
}

// Whether the file name is one of the refused ones (or, with temporaries, one's temporary).
bool refused(const std::string &file, bool temporaries)
{
    const char *names = std::getenv("TALIRO_REFUSE_NAMES");
    if (!names || !*names)
        return false;
    std::string list(names);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty() && (file == name || (temporaries && isTemporaryOf(file, name))))
            return true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return false;
}

std::string pathOf(int fd)
{
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return {};
    target[length] = '\0';
    return target;
}

int refusal()
{
    const char *error = std::getenv("TALIRO_REFUSE_ERROR");
    if (error && std::strcmp(error, "EROFS") == 0)
        return EROFS;
    if (error && std::strcmp(error, "EIO") == 0)
        return EIO;
    return ENOSPC;
}

bool killing()
{
    const char *kill = std::getenv("TALIRO_REFUSE_KILL");
    return kill && std::strcmp(kill, "1") == 0;
}

} // namespace

extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    const Write real = next<Write>("write");
    const char *names = std::getenv("TALIRO_REFUSE_NAMES");
    if (!names || !*names || fd <= 2 || !refused(baseName(pathOf(fd).c_str()), true))
        return real(fd, data, size);
    if (killing()) {
        real(fd, data, size / 2);
        ::fdatasync(fd);
        ::kill(::getpid(), SIGKILL);
    }
    errno = refusal();
    return -1;
}

extern "C" int rename(const char *from, const char *to)
{
    if (refused(baseName(to), false)) {
        errno = refusal();
        return -1;
    }
    return next<Rename>("rename")(from, to);
}

extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (refused(baseName(to), false)) {
        errno = refusal();
        return -1;
    }
    return next<RenameAt>("renameat")(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    if (refused(baseName(to), false)) {
        errno = refusal();
        return -1;
    }
    return next<RenameAt2>("renameat2")(fromFolder, from, toFolder, to, flags);
}

extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (refused(baseName(to), true)) {
        errno = refusal();
        return -1;
    }
    return next<LinkAt>("linkat")(fromFolder, from, toFolder, to, flags);
}
