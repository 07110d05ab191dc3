/*
 * Loads libcurl on first use and passes calls on to it through a table of function pointers. The
 * first call through functions() opens the library, looks up each function and runs the global
 * set-up; later calls read the stored result. The wrappers ask for that table on each call and
 * give a failure value of their own when it is null.
 */
#include "platform/CurlLibrary.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace Platform {

namespace {

// The library's run-time name (its soname) on the systems the programs are built for.
constexpr char CurlSoname[] = "libcurl.so.4";

// The type of the field passed in decides the cast, so the fields must match libcurl's real
// signatures; dlsym() checks only the name.
template <typename Function>
bool resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

} // namespace

const CurlLibrary::Functions *CurlLibrary::functions()
{
    // A local static is initialised once even when several threads arrive together. A null result
    // is kept as well, so a failed load is not tried again while the program runs.
    static const Functions *const loaded = []() -> const Functions * {
        // RTLD_NOW binds the library's own symbols here, so a missing dependency shows as a failed
        // load and not in the middle of a transfer. RTLD_LOCAL keeps its symbols from resolving
        // those of libraries loaded later.
        void *library = ::dlopen(CurlSoname, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qWarning("Transfers: cannot load %s: %s", CurlSoname, ::dlerror());
            return nullptr;
        }
        // Static because the returned pointer outlives this lambda. The table is handed out only
        // when it is complete, so the wrappers need no check for each function.
        static Functions functions;
        CURLcode (*globalInit)(long) = nullptr;
        const bool complete = resolve(library, "curl_global_init", globalInit)
                              && resolve(library, "curl_easy_init", functions.easyInit)
                              && resolve(library, "curl_easy_cleanup", functions.easyCleanup)
                              && resolve(library, "curl_easy_reset", functions.easyReset)
                              && resolve(library, "curl_easy_perform", functions.easyPerform)
                              && resolve(library, "curl_easy_strerror", functions.easyStrerror)
                              && resolve(library, "curl_slist_append", functions.slistAppend)
                              && resolve(library, "curl_slist_free_all", functions.slistFreeAll)
                              && resolve(library, "curl_easy_setopt", functions.easySetopt)
                              && resolve(library, "curl_easy_getinfo", functions.easyGetinfo);
        if (!complete) {
            qWarning("Transfers: %s lacks a function the programs use", CurlSoname);
            return nullptr;
        }
        // Once, before any transfer: the library's global set-up is not thread-safe.
        if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            qWarning("Transfers: %s cannot set itself up", CurlSoname);
            return nullptr;
        }
        return &functions;
    }();
    return loaded;
}

CURL *CurlLibrary::easyInit()
{
    const Functions *loaded = functions();
    return loaded ? loaded->easyInit() : nullptr;
}

void CurlLibrary::easyCleanup(CURL *curl)
{
    // Without the library easyInit() gave no handle, so there is nothing to release.
    if (const Functions *loaded = functions())
        loaded->easyCleanup(curl);
}

void CurlLibrary::easyReset(CURL *curl)
{
    if (const Functions *loaded = functions())
        loaded->easyReset(curl);
}

CURLcode CurlLibrary::easyPerform(CURL *curl)
{
    const Functions *loaded = functions();
    return loaded ? loaded->easyPerform(curl) : CURLE_FAILED_INIT;
}

const char *CurlLibrary::easyStrerror(CURLcode code)
{
    const Functions *loaded = functions();
    return loaded ? loaded->easyStrerror(code) : "the transfer library cannot be loaded";
}

curl_slist *CurlLibrary::slistAppend(curl_slist *list, const char *text)
{
    const Functions *loaded = functions();
    return loaded ? loaded->slistAppend(list, text) : nullptr;
}

void CurlLibrary::slistFreeAll(curl_slist *list)
{
    if (const Functions *loaded = functions())
        loaded->slistFreeAll(list);
}

} // namespace Platform
