#pragma once

namespace platform {

// A clock advanced by the frame loop (real time in a window, by hand in tests). `speed` scales every
// duration at once; a paused clock stands still until it is resumed.
class Clock {
public:
    double time() const { return time_; }
    float deltaTime() const { return delta_; }
    double speed = 1.0;

    bool paused() const { return paused_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }

    void advance(double realSeconds) { advanceGameTime(realSeconds * speed); }
    // Moves the clock on by `seconds`, whatever its speed; a paused clock stands still.
    void advanceGameTime(double seconds) {
        if (paused_) {
            delta_ = 0;
            return;
        }
        delta_ = static_cast<float>(seconds);
        time_ += seconds;
    }

private:
    double time_ = 0;
    float delta_ = 0;
    bool paused_ = false;
};

}  // namespace platform
