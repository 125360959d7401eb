#pragma once
#include <atomic>
#include <string>

namespace platform {

// A shared library opened when it is first needed instead of at the program's start (libcurl for
// the ad request, SDL_mixer for sound), so that a window's first frame waits neither for loading it
// nor for the libraries it pulls in. While openings are held back (a window's program holds them
// until its first frame is on the screen), the thread that needs one waits. It stays open for the
// life of the process.
class LateLibrary {
public:
    explicit LateLibrary(std::string soname) : soname_(std::move(soname)) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Opens the library, once; false when it cannot be opened (see error()), or when `giveUp` turns
    // true while the opening is held back (wake the waiter with wakeWaiters()).
    bool open(const std::atomic<bool>* giveUp = nullptr);
    const std::string& error() const { return error_; }
    // A function of the opened library by name, or null.
    template <class F>
    F* function(const char* name) const {
        return reinterpret_cast<F*>(symbol(name));
    }
    // Sets `f` to the function named so; false when the library lacks it.
    template <class F>
    bool bind(F*& f, const char* name) const {
        f = function<F>(name);
        return f != nullptr;
    }

    static void holdBack();
    static void release();
    static void wakeWaiters();

private:
    void* symbol(const char* name) const;

    std::string soname_;
    bool tried_ = false;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform
