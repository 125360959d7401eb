/*
 * Fetches one URL over HTTP on a worker thread and keeps the body or an error text. The
 * constructor starts the worker, run() drives the transfer and collect() gathers the body up to a
 * limit. Each outcome passes through finish(), which publishes the result and then calls onDone_.
 * cancel() wakes and joins the worker, and the destructor relies on that before it frees the multi
 * handle both threads use.
 */
#include "platform/web_request.h"

#include <curl/curl.h>

namespace platform {
namespace {

void initCurlOnce() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

struct Sink {
    std::string* body;
    bool overflow = false;
};

// A return value other than the length offered makes curl abort with a write error. The overflow
// flag lets run() tell this case from a real transfer failure.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t length = size * count;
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
    // Failures found here call onDone_ inside the constructor, on the caller's thread; later ones
    // come from the worker.
    if (url_.empty()) {
        finish("empty URL");
        return;
    }
    initCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) {
        finish("cannot start an HTTP request");
        return;
    }
    worker_ = std::thread([this, timeouts] { run(timeouts); });
}

WebRequest::~WebRequest() {
    cancel();
    if (multi_) curl_multi_cleanup(multi_);
}

// Joins the worker, so it must not be called from onDone_ while that runs on the worker thread.
// Calling it again is harmless, as the thread is then no longer joinable.
void WebRequest::cancel() {
    cancelled_.store(true);
    if (multi_) curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
}

void WebRequest::run(Timeouts timeouts) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        finish("cannot start an HTTP request");
        return;
    }
    char details[CURL_ERROR_SIZE] = "";
    Sink sink{&body_};
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
    // Keeps curl from using signals for its timeouts, which would be unsafe beside other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Lomirka");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, details);

    // The multi interface lets cancel() wake the wait at once.
    curl_multi_add_handle(multi_, easy);
    int running = 1;
    while (running && !cancelled_.load()) {
        curl_multi_perform(multi_, &running);
        if (running) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // A cancelled loop leaves no completion message and this stays CURLE_OK, which is why
    // cancellation is tested first below.
    CURLcode code = CURLE_OK;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);

    std::string error;
    if (cancelled_.load())
        error = "cancelled";
    else if (sink.overflow)
        error = "body larger than 1 MiB";
    else if (code != CURLE_OK)
        error = details[0] ? details : curl_easy_strerror(code);
    else if (status < 200 || status > 299)
        error = "HTTP " + std::to_string(status);
    // An HTTP error such as 404 keeps its body, since the transfer itself succeeded; a broken or
    // oversized one drops the partial data.
    if (cancelled_.load() || code != CURLE_OK) body_.clear();
    finish(std::move(error));
}

void WebRequest::finish(std::string error) {
    error_ = std::move(error);
    // The release store comes after error_ and body_ are written, so a reader that acquires done_
    // sees both complete.
    done_.store(true, std::memory_order_release);
    if (onDone_ && !cancelled_.load()) onDone_();
}

}  // namespace platform
