/*
 * Keeps a queue of work that other threads fill and the main thread empties, and a hook called
 * after each post. One mutex guards both, and neither work nor hook runs while it is held, so
 * either may post again without a deadlock.
 */
#include "platform/system/main_thread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queue;
std::function<void()> wakeHook;
// Until claimMainThread() is called, the thread that ran the static initialisers counts as the
// main one.
std::thread::id mainId = std::this_thread::get_id();

}  // namespace

void postToMainThread(std::function<void()> work) {
    std::function<void()> hook;
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(std::move(work));
        hook = wakeHook;
    }
    if (hook) hook();
}

bool isMainThread() {
    return std::this_thread::get_id() == mainId;
}

void claimMainThread() {
    mainId = std::this_thread::get_id();
}

bool runMainThreadQueue() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Work posted while the batch runs lands in the emptied queue and waits for the next call.
        batch.swap(queue);
    }
    for (auto& work : batch) work();
    return !batch.empty();
}

bool mainThreadWorkWaiting() {
    std::lock_guard lock(queueMutex);
    return !queue.empty();
}

void wakeMainThread() {
    std::function<void()> hook;
    {
        std::lock_guard lock(queueMutex);
        hook = wakeHook;
    }
    if (hook) hook();
}

void setMainThreadWakeHook(std::function<void()> hook) {
    std::lock_guard lock(queueMutex);
    wakeHook = std::move(hook);
}

}  // namespace platform
