#pragma once
#include "platform/engine/math.h"
#include "platform/engine/screen.h"

namespace platform::sdl {

// The logical screen (y up) fitted into an output of w x h units (y down). The screen takes the
// output's shape, so it fills it; only in the moment before it follows a new shape does it show
// centred, with bars where the proportions differ.
struct OutputFit {
    float scale = 1;  // output units per logical unit
    float left = 0;   // offset of the logical screen inside the output
    float top = 0;
    float screenHeight = kScreenHeight;

    static OutputFit fit(float outputWidth, float outputHeight, const Screen& screen);
    Vec2 toOutput(Vec2 logical) const;
    Vec2 toLogical(Vec2 output) const;
};

}  // namespace platform::sdl
