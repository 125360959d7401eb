#pragma once
#include <functional>
#include <string>

namespace platform {

class Backend;
class Engine;

struct RunOptions {
    std::string firstScene;     // loaded before the first frame; none: an empty world
    double until = -1;          // stop after this much game time (negative: no limit)
    double frameTime = 1.0 / 60;  // fixed step of a headless run
    // Checked after every frame; true ends the run (e.g. a number of games played).
    std::function<bool(Engine&)> done;
    // Asked before each headless frame: true makes the frame wait for the wall clock (work that
    // waits on the network, which has its own real-time limits).
    std::function<bool()> followWallClock;
    // Asked once the run has ended: the process exit code (none: 0).
    std::function<int()> exitCode;
};

// Runs frames until the app quits, the window closes, `until` or `done` says so. Without a backend
// the frames run back to back on a fixed step, as fast as the machine allows.
// Returns the process exit code.
int runFrames(Engine& engine, const RunOptions& options, Backend* backend);

}  // namespace platform
