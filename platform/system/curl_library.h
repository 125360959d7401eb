#pragma once
#include <curl/curl.h>

#include <atomic>
#include <string>

namespace platform {

// The functions of libcurl that web requests call, from the library opened late (LateLibrary):
// a program that never makes a request never loads it, and a window's first frame never waits for it.
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;

    // Opens and starts libcurl once; null when it cannot (the reason in `error`) or when `giveUp`
    // turns true while the opening waits.
    static const CurlLibrary* open(const std::atomic<bool>& giveUp, std::string& error);
};

}  // namespace platform
