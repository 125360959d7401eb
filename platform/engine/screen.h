#pragma once
#include "platform/engine/math.h"

namespace platform {

// The table's design shape in logical units: a 9:16 portrait phone. Input scripts and traces of a
// screen of that shape use these units.
inline constexpr float kScreenWidth = 1080;
inline constexpr float kScreenHeight = 1920;

// What the device's notches, rounded corners and bars cover at each edge, in logical units.
struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

// The logical screen as it is now: its size in logical units (origin at the lower left) and its
// safe area.
struct Screen {
    float width = kScreenWidth;
    float height = kScreenHeight;
    Insets safe;
    // A page's CSS pixels per logical unit; 0 elsewhere.
    float cssPerUnit = 0;

    bool landscape() const { return width > height; }
    Rect safeRect() const {
        return {safe.left, safe.bottom, width - safe.left - safe.right, height - safe.bottom - safe.top};
    }
    friend bool operator==(const Screen&, const Screen&) = default;
};

// The logical screen for an output of that shape: the design box, standing (1080 x 1920) or lying
// (1920 x 1080) as the output does, widened or heightened to the output's proportions, so that a
// 9:16 portrait output gets exactly 1080 x 1920. `safe` is in output units.
Screen screenFor(float outputWidth, float outputHeight, Insets safe = {});

// Logical units per output unit of a screen shown in an output that wide.
inline float unitsPerOutputUnit(const Screen& screen, float outputWidth) {
    return outputWidth > 0 ? screen.width / outputWidth : 1;
}

}  // namespace platform
