// Preloaded into a program under test: kills the process with SIGKILL just
// before its K-th rename of a file whose name starts with a given prefix,
// as a power cut or a kill -9 at that moment would.
//   TALIRO_KILL_AT_RENAME=K            the rename to die at (1 the first)
//   TALIRO_KILL_RENAME_PREFIX=.name-   counts only files named so (all when unset)
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

namespace {

std::atomic<int> g_renames{0};

bool counts(const char *from)
{
    const char *prefix = std::getenv("TALIRO_KILL_RENAME_PREFIX");
    if (!prefix || !*prefix)
        return true;
    const char *slash = from ? std::strrchr(from, '/') : nullptr;
    const char *name = slash ? slash + 1 : from;
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

void dieIfDue(const char *from)
{
    const char *at = std::getenv("TALIRO_KILL_AT_RENAME");
    if (!at || !counts(from))
        return;
    if (++g_renames == std::atoi(at))
        ::kill(::getpid(), SIGKILL);
}

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int rename(const char *from, const char *to)
{
    dieIfDue(from);
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    dieIfDue(from);
    return next<int (*)(int, const char *, int, const char *)>("renameat")(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    dieIfDue(from);
    return next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2")(fromFolder, from, toFolder,
                                                                                         to, flags);
}
