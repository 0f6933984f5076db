// The libcurl functions HttpClient calls, loaded from the shared library at the first call instead of when the
// program starts. libcurl brings some twenty libraries of its own (TLS, Kerberos, LDAP, SSH, ...), whose loading
// and relocation was a large part of start-up, and most runs send no request in their first seconds, or at all.
// Each function here has libcurl's own prototype and forwards to the real one; when the library cannot be
// loaded, global init reports a failure (HttpClient then fails every request with one log line) and the
// others return an error or null.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

#include "engine/base/Log.h"

namespace ferry {
namespace {

struct Curl {
    CURLcode (*global_init)(long);
    const char* (*easy_strerror)(CURLcode);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd[], unsigned, int, int*);
    CURLMcode (*multi_wakeup)(CURLM*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

const Curl* library() {
    static Curl curl{};
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            log("http: cannot load libcurl (%s)", dlerror());
            return;
        }
        bool ok = true;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn;
        };
        get(curl.global_init, "curl_global_init");
        get(curl.easy_strerror, "curl_easy_strerror");
        get(curl.easy_init, "curl_easy_init");
        get(curl.easy_cleanup, "curl_easy_cleanup");
        get(curl.easy_setopt, "curl_easy_setopt");
        get(curl.easy_getinfo, "curl_easy_getinfo");
        get(curl.multi_init, "curl_multi_init");
        get(curl.multi_cleanup, "curl_multi_cleanup");
        get(curl.multi_add_handle, "curl_multi_add_handle");
        get(curl.multi_remove_handle, "curl_multi_remove_handle");
        get(curl.multi_perform, "curl_multi_perform");
        get(curl.multi_poll, "curl_multi_poll");
        get(curl.multi_wakeup, "curl_multi_wakeup");
        get(curl.multi_info_read, "curl_multi_info_read");
        get(curl.slist_append, "curl_slist_append");
        get(curl.slist_free_all, "curl_slist_free_all");
        if (!ok) {
            log("http: the libcurl found lacks a function this program needs");
            return;
        }
        loaded = true;  // the library stays loaded for the life of the process
    });
    return loaded ? &curl : nullptr;
}

}  // namespace
}  // namespace ferry

using ferry::library;

CURLcode curl_global_init(long flags) { return library() ? library()->global_init(flags) : CURLE_FAILED_INIT; }

const char* curl_easy_strerror(CURLcode code) {
    return library() ? library()->easy_strerror(code) : "libcurl could not be loaded";
}

CURL* curl_easy_init() { return library() ? library()->easy_init() : nullptr; }
void curl_easy_cleanup(CURL* handle) {
    if (library()) library()->easy_cleanup(handle);
}

// The one argument after the option is a long, a pointer (data or function), or a curl_off_t, by the option's
// number range; each is read as what it is and passed on as that.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    if (!library()) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        rc = library()->easy_setopt(handle, option, va_arg(args, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        rc = library()->easy_setopt(handle, option, va_arg(args, curl_off_t));
    } else {
        rc = library()->easy_setopt(handle, option, va_arg(args, void*));
    }
    va_end(args);
    return rc;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    if (!library()) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);  // always a pointer to where the answer goes
    va_end(args);
    return library()->easy_getinfo(handle, info, out);
}

CURLM* curl_multi_init() { return library() ? library()->multi_init() : nullptr; }
CURLMcode curl_multi_cleanup(CURLM* multi) { return library() ? library()->multi_cleanup(multi) : CURLM_BAD_HANDLE; }
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    return library() ? library()->multi_add_handle(multi, handle) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    return library() ? library()->multi_remove_handle(multi, handle) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return library() ? library()->multi_perform(multi, running) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs, int* numfds) {
    return library() ? library()->multi_poll(multi, extra, count, timeoutMs, numfds) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_wakeup(CURLM* multi) { return library() ? library()->multi_wakeup(multi) : CURLM_BAD_HANDLE; }
CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    return library() ? library()->multi_info_read(multi, left) : nullptr;
}
curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return library() ? library()->slist_append(list, text) : nullptr;
}
void curl_slist_free_all(curl_slist* list) {
    if (library()) library()->slist_free_all(list);
}
