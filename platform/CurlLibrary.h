#pragma once

#include <curl/curl.h>

namespace Platform {

// libcurl, loaded when a transfer first needs it rather than with the
// program: the two programs start without it and without the TLS, directory
// and other libraries it pulls in, which most starts never use. Where it
// cannot be loaded, every call fails as libcurl's own calls fail (an error
// code, a null handle), and the reason is logged once.
class CurlLibrary
{
public:
    static CURL *easyInit();
    static void easyCleanup(CURL *curl);
    static void easyReset(CURL *curl);
    static CURLcode easyPerform(CURL *curl);
    static const char *easyStrerror(CURLcode code);
    static curl_slist *slistAppend(curl_slist *list, const char *text);
    static void slistFreeAll(curl_slist *list);

    // The value goes on as libcurl's variadic calls take it (a long, a
    // pointer, a function or a curl_off_t, as the option says).
    template <typename Value>
    static CURLcode easySetopt(CURL *curl, CURLoption option, Value value)
    {
        const Functions *loaded = functions();
        return loaded ? loaded->easySetopt(curl, option, value) : CURLE_FAILED_INIT;
    }
    template <typename Value>
    static CURLcode easyGetinfo(CURL *curl, CURLINFO info, Value *value)
    {
        const Functions *loaded = functions();
        return loaded ? loaded->easyGetinfo(curl, info, value) : CURLE_FAILED_INIT;
    }

private:
    struct Functions
    {
        CURL *(*easyInit)();
        void (*easyCleanup)(CURL *);
        void (*easyReset)(CURL *);
        CURLcode (*easyPerform)(CURL *);
        const char *(*easyStrerror)(CURLcode);
        curl_slist *(*slistAppend)(curl_slist *, const char *);
        void (*slistFreeAll)(curl_slist *);
        CURLcode (*easySetopt)(CURL *, CURLoption, ...);
        CURLcode (*easyGetinfo)(CURL *, CURLINFO, ...);
    };

    // Loads the library and its global state once; null when it cannot be.
    static const Functions *functions();
};

} // namespace Platform
