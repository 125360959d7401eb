/*
 * Fits the fixed logical screen into an output with one scale and two offsets, and maps points
 * both ways, flipping y.
 */
#include "platform/backends/sdl/letterbox.h"

#include <algorithm>

#include "platform/engine/ui.h"

namespace platform::sdl {

Letterbox Letterbox::fit(float outputWidth, float outputHeight) {
    Letterbox box;
    // An output of 2160 x 1920 gives min(2, 1) = 1 and left 540.
    box.scale = std::max(std::min(outputWidth / kScreenWidth, outputHeight / kScreenHeight), 1e-6f);
    box.left = (outputWidth - kScreenWidth * box.scale) / 2;
    box.top = (outputHeight - kScreenHeight * box.scale) / 2;
    return box;
}

Vec2 Letterbox::toOutput(Vec2 logical) const {
    return {left + logical.x * scale, top + (kScreenHeight - logical.y) * scale};
}

Vec2 Letterbox::toLogical(Vec2 output) const {
    return {(output.x - left) / scale, kScreenHeight - (output.y - top) / scale};
}

}  // namespace platform::sdl
