#pragma once

namespace platform {

class Engine;
class AudioOutput;

// A window and sound card for the engine: feeds input, draws frames, plays sounds. The engine
// itself never needs one (headless runs and tests go without).
class Backend {
public:
    virtual ~Backend() = default;
    // Moves the window's pending input into the engine; false once the window was closed.
    virtual bool pollEvents(Engine& engine) = 0;
    // Draws the world as it stands after a frame.
    virtual void present(Engine& engine) = 0;
    virtual AudioOutput* audioOutput() = 0;
    // Real seconds since some fixed point.
    virtual double now() = 0;
    // Waits until `seconds` (from now()) or until input arrives.
    virtual void waitUntil(double seconds) = 0;
};

}  // namespace platform
