#include "ads/sdk/sdk_thread.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/engine/idle.h"

namespace platform::adsdk {

using Clock = std::chrono::steady_clock;

struct SdkThread::Loop {
    std::mutex mutex;
    std::condition_variable changed;
    std::multimap<Clock::time_point, std::function<void()>> tasks;  // equal times keep their order
    bool stopped = false;

    void run() {
        std::unique_lock lock(mutex);
        while (!stopped) {
            if (tasks.empty()) {
                changed.wait(lock);
                continue;
            }
            auto next = tasks.begin();
            const Clock::time_point due = next->first;  // the node may go while waiting
            if (due > Clock::now()) {
                changed.wait_until(lock, due);
                continue;
            }
            auto task = std::move(next->second);
            tasks.erase(next);
            lock.unlock();
            task();
            task = nullptr;
            requestFrame();  // the next frame shows what the task changed
            lock.lock();
        }
    }
};

SdkThread::SdkThread() : loop_(std::make_shared<Loop>()) {
    thread_ = std::thread([loop = loop_] { loop->run(); });
}

void SdkThread::post(std::chrono::milliseconds delay, std::function<void()> task) {
    // Notified under the lock: once it is released the thread that owns this object may end it.
    std::lock_guard lock(loop_->mutex);
    if (loop_->stopped) return;
    loop_->tasks.emplace(Clock::now() + delay, std::move(task));
    loop_->changed.notify_one();
}

void SdkThread::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(loop_->mutex);
        loop_->stopped = true;
        loop_->tasks.clear();
    }
    loop_->changed.notify_one();
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

}  // namespace platform::adsdk
