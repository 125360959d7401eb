#pragma once
#include <functional>
#include <string>

namespace platform {

class Backend;
class Engine;

struct RunOptions {
    std::string firstScene;       // loaded before the first frame; none: an empty world
    double until = -1;            // stop after this much game time (negative: no limit)
    double frameTime = 1.0 / 60;  // fixed step of a headless run; the pace of a window
    // Checked after every frame; true ends the run (e.g. a number of games played).
    std::function<bool(Engine&)> done;
    // The next moment of game time at which `done` may change its answer although nothing else
    // happens (negative: none).
    std::function<double(const Engine&)> doneDue;
    // A headless run skips the frames in which nothing would happen (false: every frame runs).
    bool skipQuietFrames = true;
    // Asked before each headless frame: true makes the frame wait for the wall clock (work that
    // waits on the network, which has its own real-time limits).
    std::function<bool()> followWallClock;
    // Asked once the run has ended: the process exit code (none: 0).
    std::function<int()> exitCode;
};

// A run in a window, one frame at a time on the backend's real clock. The desktop loop of
// runFrames calls it; another host (a browser) may call frame() from its own loop instead.
class WindowedRun {
public:
    // Attaches the backend's sound and loads the first scene.
    WindowedRun(Engine& engine, const RunOptions& options, Backend& backend);
    ~WindowedRun();
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    // Takes the window's input and, when something moves or is due, runs one frame and draws it.
    // False once the run is over.
    bool frame();
    // Backend time at which the next frame is due: a frame time after the last one while anything
    // moves or input waits, else when the next timed routine wakes; infinity when only input or
    // work from another thread can change anything. Follows changes made between frames.
    double nextFrameDue() const;

private:
    bool finished();

    Engine& engine_;
    const RunOptions& options_;
    Backend& backend_;
    double lastFrame_;  // backend time of the last frame
    bool drawn_ = false;
    bool idle_ = false;  // nothing moved after the last frame
};

// Runs frames until the app quits, the window closes, `until` or `done` says so. Without a backend
// the frames run back to back on a fixed step, as fast as the machine allows; with one, they run
// on the real clock and the loop sleeps while nothing moves and no routine is due.
// Returns the process exit code.
int runFrames(Engine& engine, const RunOptions& options, Backend* backend);

}  // namespace platform
