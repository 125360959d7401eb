#pragma once

namespace platform {

// The game clock: advanced by the frame loop (real time in a window, by hand in tests).
// `speed` scales every duration of the game at once.
class Clock {
public:
    double time() const { return time_; }
    float deltaTime() const { return delta_; }
    double speed = 1.0;

    void advance(double realSeconds) { advanceGameTime(realSeconds * speed); }
    void advanceGameTime(double seconds) {
        delta_ = static_cast<float>(seconds);
        time_ += seconds;
    }

private:
    double time_ = 0;
    float delta_ = 0;
};

}  // namespace platform
