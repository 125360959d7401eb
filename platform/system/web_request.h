#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

struct CurlLibrary;

struct WebRequestTimeouts {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds total{10000};
};

// One HTTP(S) GET, run on a thread of its own from construction on; the main thread polls
// isDone() (e.g. in a timed routine) and then reads error() and text().
// http and https only, certificates verified; at most 3 redirects; at most 1 MiB of body.
// Failures give a non-empty error(): "HTTP <status>" for a status other than 2xx, curl's text
// for a timeout or a network failure, "body larger than 1 MiB", "empty URL".
class WebRequest {
public:
    using Timeouts = WebRequestTimeouts;
    static constexpr size_t kMaxBody = 1 << 20;
    static constexpr long kMaxRedirects = 3;

    // `onDone` runs once, on the request's thread, when the request has ended (e.g. to post to
    // the main thread); never after cancel() or the destructor has returned. An empty URL fails
    // at once, sends nothing, and runs `onDone` on the calling thread.
    explicit WebRequest(std::string url, std::function<void()> onDone = {}, Timeouts timeouts = {});
    // Cancels a request in flight and joins its thread; returns promptly.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Stops a request in flight; it ends with the error "cancelled". Not from `onDone`.
    void cancel();

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Empty on success, and while the request runs.
    const std::string& error() const { return isDone() ? error_ : none_; }
    // The body (also of a non-2xx answer); empty while the request runs and after a
    // network failure.
    const std::string& text() const { return isDone() ? body_ : none_; }
    const std::string& url() const { return url_; }

private:
    friend void finishFetch(WebRequest& request, int status, std::string body, std::string error);
    void run(Timeouts timeouts);
    void finish(std::string error);

    std::string url_;
    std::function<void()> onDone_;
    // The request's handle while it runs, for cancel() to wake it.
    std::mutex multiMutex_;
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;
    int fetchId_ = 0;  // in a page: the browser's fetch
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> done_{false};
    std::string error_;
    std::string body_;
    inline static const std::string none_;
    std::thread worker_;
};

}  // namespace platform
