/*
 * Opens each shared library at most once, behind one gate that all LateLibrary objects share.
 * open() waits at the gate, then remembers what dlopen() gave; symbol() gives null without a
 * handle.
 */
#include "platform/system/late_library.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

std::mutex gateMutex;
std::condition_variable gate;
bool held = false;

}  // namespace

bool LateLibrary::open(const std::atomic<bool>* giveUp) {
    std::unique_lock lock(gateMutex);
    gate.wait(lock, [&] { return !held || (giveUp && giveUp->load()); });
    // Still held means `giveUp` ended the wait; tried_ stays false, so a later call can open the
    // library.
    if (held) return false;
    if (!tried_) {
        tried_ = true;
        handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) error_ = dlerror();
    }
    return handle_ != nullptr;
}

void* LateLibrary::symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void LateLibrary::holdBack() {
    std::lock_guard lock(gateMutex);
    held = true;
}

void LateLibrary::release() {
    std::lock_guard lock(gateMutex);
    held = false;
    gate.notify_all();
}

// Changes no state, so `giveUp` must be set before this call.
void LateLibrary::wakeWaiters() {
    std::lock_guard lock(gateMutex);
    gate.notify_all();
}

}  // namespace platform
