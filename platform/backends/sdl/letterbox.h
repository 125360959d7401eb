#pragma once
#include "platform/engine/math.h"

namespace platform::sdl {

// The logical screen (1080 x 1920, y up) fitted into an output of w x h units (y down), centred,
// with bars where the proportions differ.
struct Letterbox {
    float scale = 1;  // output units per logical unit
    float left = 0;   // offset of the logical screen inside the output
    float top = 0;

    static Letterbox fit(float outputWidth, float outputHeight);
    Vec2 toOutput(Vec2 logical) const;
    Vec2 toLogical(Vec2 output) const;
};

}  // namespace platform::sdl
