/*
 * Runs WebRequest against a small HTTP server inside the test and checks its result, error text,
 * time limits and callback. A test hands the request a Completion's callback, waits on it and only
 * then reads the error and body. Other cases destroy a request before it has finished, or hold
 * back library loading, and check that no callback arrives.
 */
#include "platform/system/web_request.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "platform/system/late_library.h"
#include "support/http_server.h"

using namespace std::chrono_literals;
using platform::WebRequest;
using testsupport::HttpServer;
using testsupport::Response;

namespace {

// Collects the request's completion callback.
class Completion {
public:
    // The callback keeps a pointer to this object, so a Completion has to outlive its request; the
    // tests declare it first for that reason. It may run on another thread, hence the lock.
    std::function<void()> callback() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++calls_;
            thread_ = std::this_thread::get_id();
            changed_.notify_all();
        };
    }
    bool wait(std::chrono::seconds timeout = 20s) {
        std::unique_lock lock(mutex_);
        // Testing the count rather than waiting for a bare notification means that a callback
        // which ran before this call is not missed. False means the time ran out.
        return changed_.wait_for(lock, timeout, [&] { return calls_ > 0; });
    }
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::thread::id thread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    std::thread::id thread_;
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.route("/ok", {200, "{\"enabled\":true}"});
        server.route("/empty", {204, ""});
        server.route("/moved", Response::redirect(server.url("/ok")));
        // Redirects to itself, so only the request's own redirect limit ends it.
        server.route("/loop", Response::redirect(server.url("/loop")));
        server.route("/to-file", Response::redirect("file:///etc/hostname"));
        // This body and the next lie on either side of the limit: kMaxBody bytes are still
        // accepted, one more is an error.
        server.route("/exactly-limit", {200, std::string(WebRequest::kMaxBody, 'x')});
        server.route("/too-big", {200, std::string(WebRequest::kMaxBody + 1, 'x')});
        server.route("/server-error", {500, "oops"});
        server.route("/hang", Response::hanging());
    }

    HttpServer server;
};

struct Outcome {
    const char* path;
    const char* error;  // empty: success; otherwise a part of the error text
    size_t bodySize;
};

TEST_F(WebRequestTest, AnswersAndFailures) {
    // The 16 bytes are the length of {"enabled":true}. An error does not always mean an empty
    // body: the 500 answer keeps its 4 bytes "oops", while an oversized body is dropped whole.
    const Outcome cases[] = {
        {"/ok", "", 16},
        {"/empty", "", 0},
        {"/moved", "", 16},
        {"/exactly-limit", "", WebRequest::kMaxBody},
        {"/nothing-here", "HTTP 404", 0},
        {"/server-error", "HTTP 500", 4},
        {"/loop", "redirect", 0},
        {"/to-file", "file", 0},
        {"/too-big", "body larger than 1 MiB", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Completion done;
        WebRequest request(server.url(c.path), done.callback());
        ASSERT_TRUE(done.wait());
        ASSERT_TRUE(request.isDone());
        if (*c.error) {
            EXPECT_NE(request.error().find(c.error), std::string::npos) << request.error();
        } else {
            EXPECT_EQ(request.error(), "");
        }
        EXPECT_EQ(request.text().size(), c.bodySize);
        // A request that goes out reports from a thread other than the one that created it.
        EXPECT_NE(done.thread(), std::this_thread::get_id());
    }
    // The first request plus one for each redirect followed.
    EXPECT_EQ(server.hits("/loop"), 1 + WebRequest::kMaxRedirects);
}

TEST_F(WebRequestTest, SilentServerTimesOut) {
    Completion done;
    // The connect limit is longer than the total one, so it is the 200 ms total that ends the
    // request.
    WebRequest request(server.url("/hang"), done.callback(), {.connect = 2000ms, .total = 200ms});
    ASSERT_TRUE(done.wait());
    EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
    EXPECT_EQ(request.text(), "");
}

TEST_F(WebRequestTest, DestroyedInFlightStopsAtOnceWithoutCallback) {
    Completion done;
    auto started = std::chrono::steady_clock::now();
    {
        // Both limits are far above the 20 seconds checked below, so a quick end can only come
        // from the destructor and not from a timeout.
        WebRequest request(server.url("/hang"), done.callback(), {.connect = 60s, .total = 60s});
        // Makes sure the request has reached the server before it is destroyed.
        ASSERT_TRUE(server.waitForHits("/hang", 1));
        EXPECT_FALSE(request.isDone());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_EQ(done.calls(), 0);
}

TEST(WebRequestRefusalTest, NonHttpAndUnreachableAddressesFail) {
    // A bound socket that does not listen refuses connections.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
    // The port was left at zero, so the system picked one; it is read back here to build the
    // address. The socket stays open until after the loop, so no other program can start listening
    // on that port meanwhile.
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/ads.json";

    for (const std::string& url :
         {refused, std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x")}) {
        SCOPED_TRACE(url);
        Completion done;
        WebRequest request(url, done.callback());
        ASSERT_TRUE(done.wait());
        EXPECT_NE(request.error(), "");
        EXPECT_EQ(request.text(), "");
    }
    close(fd);
}

TEST_F(WebRequestTest, WaitsForItsLibraryWhileHeldBackAndStillStopsAtOnce) {
    platform::LateLibrary maths("libm.so.6"), missing("libno-such-library.so.9");
    // Already set, so an open() that is held back returns false instead of waiting for release().
    std::atomic<bool> giveUp{true};
    platform::LateLibrary::holdBack();
    EXPECT_FALSE(maths.open(&giveUp)) << "held back: gives up rather than opening";
    Completion never;
    { WebRequest request(server.url("/ok"), never.callback()); }
    // The request above was created and destroyed while libraries were held back, so it could not
    // finish.
    EXPECT_EQ(never.calls(), 0);

    platform::LateLibrary::release();
    // The flag is still true, yet opening succeeds: it matters only while libraries are held back.
    ASSERT_TRUE(maths.open(&giveUp));
    EXPECT_NE(maths.function<double(double)>("cos"), nullptr);
    EXPECT_FALSE(missing.open());
    EXPECT_NE(missing.error().find("libno-such-library"), std::string::npos) << missing.error();
    Completion done;
    WebRequest request(server.url("/ok"), done.callback());
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(request.error(), "");
    // Exactly one hit also proves that the request made while held back never reached the server.
    EXPECT_EQ(server.hits("/ok"), 1);
}

// This failure is reported inside the constructor, on the calling thread. The callback has
// therefore run before the request object is fully built, and must not use it.
TEST(WebRequestRefusalTest, EmptyUrlFailsAtOnce) {
    Completion done;
    WebRequest request("", done.callback());
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.error(), "empty URL");
    EXPECT_EQ(done.calls(), 1);
    EXPECT_EQ(done.thread(), std::this_thread::get_id());
}

}  // namespace
