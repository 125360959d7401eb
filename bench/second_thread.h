#pragma once
#include <future>
#include <thread>

// The program always runs a second thread (the ad request, the sound device, picture decoding),
// and once one exists reference counts and locks take atomic instructions. A benchmark holds one
// of these for its whole run, so that it measures what the program does.
class SecondThread {
public:
    SecondThread() : thread_([done = stop_.get_future()] { done.wait(); }) {}
    ~SecondThread() {
        stop_.set_value();
        thread_.join();
    }
    SecondThread(const SecondThread&) = delete;
    SecondThread& operator=(const SecondThread&) = delete;

private:
    std::promise<void> stop_;
    std::thread thread_;
};
