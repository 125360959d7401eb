#pragma once
// Records what a GameTcpClient raises, from whatever thread, and lets a test wait for it.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "net/game_tcp_client.h"
#include "net_test_server.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"

namespace net_test {

struct Report {
    std::string text;
    bool onMainThread;
};

// Declare it before the client, so that it outlives the client's threads.
class ClientRecorder {
public:
    // Each report is also logged as "onError message:" and its text, as the test screen does.
    void listen(net::GameTcpClient& client) {
        client.OnMessageReceived.subscribe([this](const std::string& message) {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
            changed_.notify_all();
        });
        client.OnError.subscribe([this](const std::exception& e) {
            platform::log(std::string("onError message:") + e.what());
            std::lock_guard lock(mutex_);
            errors_.push_back({e.what(), platform::isMainThread()});
            changed_.notify_all();
        });
    }

    // True when the counts were reached within `timeout`.
    bool waitForMessages(std::size_t count, std::chrono::milliseconds timeout = PATIENCE) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
    }
    bool waitForErrors(std::size_t count, std::chrono::milliseconds timeout = PATIENCE) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return errors_.size() >= count; });
    }

    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<Report> errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> messages_;
    std::vector<Report> errors_;
};

}  // namespace net_test
