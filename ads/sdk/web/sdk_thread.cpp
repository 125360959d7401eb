// In a page the ads stand-in has no threads: each ad's events wait on the browser's timers and are
// raised on the main thread between frames, in the order they are due.
#include "ads/sdk/sdk_thread.h"

#include <emscripten/eventloop.h>

#include "platform/system/main_thread.h"

namespace platform::adsdk {

struct SdkThread::Loop {
    bool stopped = false;
};

namespace {

struct Timer {
    std::shared_ptr<const bool> stopped;
    std::function<void()> task;
};

void fire(void* data) {
    std::unique_ptr<Timer> timer(static_cast<Timer*>(data));
    if (*timer->stopped) return;
    timer->task();
    wakeMainThread();
}

}  // namespace

SdkThread::SdkThread() : loop_(std::make_shared<Loop>()) {}

void SdkThread::post(std::chrono::milliseconds delay, std::function<void()> task) {
    if (loop_->stopped) return;
    emscripten_set_timeout(fire, double(delay.count()), new Timer{{loop_, &loop_->stopped}, std::move(task)});
}

void SdkThread::stop() {
    loop_->stopped = true;
}

}  // namespace platform::adsdk
