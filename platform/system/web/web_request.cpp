// The page's web request: the browser's fetch, answered on the main thread between frames.
// The browser follows redirects itself, verifies certificates, and lets a page read only answers of
// its own origin or of servers that allow it (CORS).
#include "platform/system/web_request.h"

#include <emscripten.h>

#include <unordered_map>

namespace platform {
namespace {

// Requests whose fetch has not answered yet, by id. The pointers are not owned: the destructor's
// cancel() takes the entry out, so a late answer finds nothing instead of a destroyed request.
std::unordered_map<int, WebRequest*>& inFlight() {
    static std::unordered_map<int, WebRequest*> requests;
    return requests;
}

// Counted up before use, so the first id is 1, and a fetchId_ of 0 means that no fetch was
// started.
int nextId = 0;

}  // namespace

// clang-format off
EM_JS(void, lomirka_fetch_start, (int id, const char* url, int totalMs, int maxBody), {
    const controller = new AbortController();
    Module.lomirkaFetches = Module.lomirkaFetches || {};
    Module.lomirkaFetches[id] = controller;
    let reason = "";
    const timer = setTimeout(() => { reason = "timed out after " + totalMs + " ms"; controller.abort(); }, totalMs);
    const done = (status, body, error) => {
        clearTimeout(timer);
        delete Module.lomirkaFetches[id];
        const length = body ? body.length : 0;
        const data = _malloc(length + 1);
        if (body) HEAPU8.set(body, data);
        const errorText = allocateUTF8(error);
        _lomirka_fetch_done(id, status, data, length, errorText);
        _free(data);
        _free(errorText);
    };
    fetch(UTF8ToString(url), {signal: controller.signal, credentials: "same-origin"})
        .then(async (response) => {
            const chunks = [];
            let size = 0;
            const reader = response.body ? response.body.getReader() : null;
            while (reader) {
                const part = await reader.read();
                if (part.done) break;
                size += part.value.length;
                // Checked before the piece is kept: 1,000,000 bytes held and 60,000 more make
                // 1,060,000, above the 1,048,576 allowed, so the answer ends with a null body.
                if (size > maxBody) {
                    controller.abort();
                    done(response.status, null, "body larger than 1 MiB");
                    return;
                }
                chunks.push(part.value);
            }
            const body = new Uint8Array(size);
            let at = 0;
            for (const c of chunks) { body.set(c, at); at += c.length; }
            done(response.status, body, "");
        })
        .catch((e) => done(0, null, reason || String(e && e.message ? e.message : e) || "network error"));
});

// The aborted fetch still reports through lomirka_fetch_done, but cancel() has erased its id by
// then, so that report is dropped.
EM_JS(void, lomirka_fetch_abort, (int id), {
    const controller = Module.lomirkaFetches && Module.lomirkaFetches[id];
    if (controller) controller.abort();
});
// clang-format on

void finishFetch(WebRequest& request, int status, std::string body, std::string error);

extern "C" EMSCRIPTEN_KEEPALIVE void lomirka_fetch_done(int id, int status, const char* body, int length,
                                                        const char* error) {
    auto it = inFlight().find(id);
    if (it == inFlight().end()) return;  // cancelled meanwhile
    WebRequest* request = it->second;
    // Taken out before `onDone_` runs: a request started from there inserts into this map, which
    // may invalidate `it`.
    inFlight().erase(it);
    // Copied by length, as a body may contain zero bytes and the page frees both buffers after
    // this call.
    finishFetch(*request, status, std::string(body, size_t(length)), error);
}

// An error from the page wins over the status: a 404 with too large a body reports the size. A
// plain 404 becomes "HTTP 404" and keeps its body; status 0, a fetch that failed, leaves none.
void finishFetch(WebRequest& request, int status, std::string body, std::string error) {
    if (error.empty() && (status < 200 || status > 299)) error = "HTTP " + std::to_string(status);
    request.body_ = status != 0 ? std::move(body) : std::string();
    request.finish(std::move(error));
}

WebRequest::WebRequest(std::string url, std::function<void()> onDone, Timeouts timeouts)
    : url_(std::move(url)), onDone_(std::move(onDone)) {
    if (url_.empty()) {
        // Runs `onDone_` before the constructor has returned, when the caller does not hold the
        // request yet.
        finish("empty URL");
        return;
    }
    fetchId_ = ++nextId;
    // Registered before the fetch starts, so that its answer can find the request.
    inFlight()[fetchId_] = this;
    lomirka_fetch_start(fetchId_, url_.c_str(), int(timeouts.total.count()), int(kMaxBody));
}

WebRequest::~WebRequest() {
    cancel();
}

// Erasing the entry decides who ends the request: the browser's answer is ignored from then on, so
// the error and `done_` are set here, without `onDone_`. A call after the end, or a second one,
// changes nothing.
void WebRequest::cancel() {
    if (isDone() || !inFlight().erase(fetchId_)) return;
    cancelled_.store(true);
    lomirka_fetch_abort(fetchId_);
    error_ = "cancelled";
    done_.store(true, std::memory_order_release);
}

void WebRequest::finish(std::string error) {
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
    if (onDone_ && !cancelled_.load()) onDone_();
}

}  // namespace platform
