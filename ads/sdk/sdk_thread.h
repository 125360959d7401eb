#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace platform::adsdk {

// The thread on which one ad object's events are delivered, in the order they are due.
class SdkThread {
public:
    SdkThread();
    ~SdkThread() { stop(); }
    SdkThread(const SdkThread&) = delete;
    SdkThread& operator=(const SdkThread&) = delete;

    // Runs `task` on the thread once `delay` has passed; ignored after stop().
    void post(std::chrono::milliseconds delay, std::function<void()> task);

    // Drops the tasks not yet begun and ends the thread. From another thread it waits for a
    // running task to return; from a task on this thread it returns at once and the thread ends
    // when that task returns.
    void stop();

private:
    struct Loop;
    std::shared_ptr<Loop> loop_;
    std::thread thread_;
};

}  // namespace platform::adsdk
