#pragma once
#include <functional>

// Hands work from other threads (ads SDK, TCP client, HTTP) to the main thread,
// where it runs at the start of the next frame.
namespace platform {

void postToMainThread(std::function<void()> work);
bool isMainThread();
// Marks the calling thread as the main one (the engine does it on construction).
void claimMainThread();
// Runs everything posted so far; called by the frame loop. True when there was something.
bool runMainThreadQueue();
// Work was posted and waits for the next frame.
bool mainThreadWorkWaiting();
// Called after each post, e.g. to wake an event loop waiting for input.
void setMainThreadWakeHook(std::function<void()> hook);
// Calls the wake hook without posting work: after another thread changed state the next frame shows.
void wakeMainThread();

}  // namespace platform
