#include "platform/system/curl_library.h"

#include <mutex>

#include "platform/system/late_library.h"

namespace platform {
const CurlLibrary* CurlLibrary::open(const std::atomic<bool>& giveUp, std::string& error) {
    static LateLibrary library("libcurl.so.4");
    static std::mutex mutex;
    static bool started = false;
    static CurlLibrary api;
    if (!library.open(&giveUp)) {
        error = library.error().empty() ? "cancelled" : "cannot load libcurl: " + library.error();
        return nullptr;
    }
    std::lock_guard lock(mutex);
    if (started) return &api;
    decltype(&curl_global_init) globalInit = nullptr;
    bool complete = library.bind(globalInit, "curl_global_init") &&
                    library.bind(api.easy_init, "curl_easy_init") &&
                    library.bind(api.easy_setopt, "curl_easy_setopt") &&
                    library.bind(api.easy_getinfo, "curl_easy_getinfo") &&
                    library.bind(api.easy_cleanup, "curl_easy_cleanup") &&
                    library.bind(api.easy_strerror, "curl_easy_strerror") &&
                    library.bind(api.multi_init, "curl_multi_init") &&
                    library.bind(api.multi_add_handle, "curl_multi_add_handle") &&
                    library.bind(api.multi_remove_handle, "curl_multi_remove_handle") &&
                    library.bind(api.multi_perform, "curl_multi_perform") &&
                    library.bind(api.multi_poll, "curl_multi_poll") &&
                    library.bind(api.multi_wakeup, "curl_multi_wakeup") &&
                    library.bind(api.multi_info_read, "curl_multi_info_read") &&
                    library.bind(api.multi_cleanup, "curl_multi_cleanup");
    if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "cannot start libcurl";
        return nullptr;
    }
    started = true;
    return &api;
}

}  // namespace platform
