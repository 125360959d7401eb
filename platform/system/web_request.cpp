/*
 * Performs one HTTP GET with libcurl on a worker thread. The worker opens the library, drives a
 * multi handle holding a single transfer, gathers the body and publishes the outcome through an
 * atomic flag. Cancelling sets another flag, wakes the worker and joins it; the multi handle is
 * shared for that wake-up under a mutex.
 */
#include "platform/system/web_request.h"

#include "platform/system/curl_library.h"
#include "platform/system/late_library.h"

namespace platform {
namespace {

struct Sink {
    std::string* body;
    bool overflow = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t length = size * count;
    // Returning less than was offered makes curl fail the transfer; the flag lets run() name the
    // real cause. Exactly 1,048,576 bytes still pass, one more does not.
    if (sink->body->size() + length > WebRequest::kMaxBody) {
        sink->overflow = true;
        return 0;
    }
    sink->body->append(data, length);
    return length;
}

}  // namespace

WebRequest::WebRequest(std::string url, std::function<void()> onDone, Timeouts timeouts)
    : url_(std::move(url)), onDone_(std::move(onDone)) {
    if (url_.empty()) {
        finish("empty URL");
        return;
    }
    worker_ = std::thread([this, timeouts] { run(timeouts); });
}

WebRequest::~WebRequest() {
    cancel();
}

// The flag is set before the wake-ups, so that a woken worker sees it. Called from `onDone_`, this
// would make the worker join itself.
void WebRequest::cancel() {
    cancelled_.store(true);
    {
        std::lock_guard lock(multiMutex_);
        if (multi_) curl_->multi_wakeup(multi_);
    }
    LateLibrary::wakeWaiters();
    if (worker_.joinable()) worker_.join();
}

void WebRequest::run(Timeouts timeouts) {
    std::string failure;
    const CurlLibrary* curl = CurlLibrary::open(cancelled_, failure);
    CURLM* multi = curl ? curl->multi_init() : nullptr;
    CURL* easy = multi ? curl->easy_init() : nullptr;
    // One test covers all three steps, as each gives null once an earlier one has; `multi` alone
    // may need freeing.
    if (!easy) {
        if (multi) curl->multi_cleanup(multi);
        finish(cancelled_.load() ? "cancelled" : curl ? "cannot start an HTTP request" : failure);
        return;
    }
    {
        // From here on cancel() can wake the wait at once.
        std::lock_guard lock(multiMutex_);
        curl_ = curl;
        multi_ = multi;
    }
    char details[CURL_ERROR_SIZE] = "";
    Sink sink{&body_};
    curl->easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
    // Keeps curl from using signals for its timeouts, which do not go with several threads.
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_USERAGENT, "Lomirka");
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, details);

    curl->multi_add_handle(multi, easy);
    int running = 1;
    while (running && !cancelled_.load()) {
        curl->multi_perform(multi, &running);
        // Waits up to 1000 ms, less when there is traffic or a wake-up. A wake-up sent before the
        // wait starts is not lost: it ends the next wait at once.
        if (running) curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    CURLcode code = CURLE_OK;
    int queued = 0;
    while (CURLMsg* msg = curl->multi_info_read(multi, &queued))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
    long status = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl->multi_remove_handle(multi, easy);
    curl->easy_cleanup(easy);
    {
        std::lock_guard lock(multiMutex_);
        // Withdrawn under the lock before the cleanup below, so that cancel() cannot wake a freed
        // handle.
        multi_ = nullptr;
    }
    curl->multi_cleanup(multi);

    std::string error;
    // The order matters: an overflow also leaves a curl error in `code`, so it is tested before
    // curl's own text.
    if (cancelled_.load())
        error = "cancelled";
    else if (sink.overflow)
        error = "body larger than 1 MiB";
    else if (code != CURLE_OK)
        error = details[0] ? details : curl->easy_strerror(code);
    else if (status < 200 || status > 299)
        error = "HTTP " + std::to_string(status);
    // A 404 ends with CURLE_OK and so keeps its body; a transfer cut short loses its partial one.
    if (cancelled_.load() || code != CURLE_OK) body_.clear();
    finish(std::move(error));
}

void WebRequest::finish(std::string error) {
    error_ = std::move(error);
    // Pairs with the acquire in isDone(): a thread that sees true also sees the final error and
    // body.
    done_.store(true, std::memory_order_release);
    if (onDone_ && !cancelled_.load()) onDone_();
}

}  // namespace platform
