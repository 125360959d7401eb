/*
 * Fits a logical screen of a given size into an output and maps points both ways with the same
 * scale and offsets.
 */
#include "platform/backends/sdl/output_fit.h"

#include <algorithm>

namespace platform::sdl {

OutputFit OutputFit::fit(float outputWidth, float outputHeight, const Screen& screen) {
    OutputFit box;
    // The lower bound keeps scale above zero for an empty output, because toLogical divides by it.
    box.scale = std::max(std::min(outputWidth / screen.width, outputHeight / screen.height), 1e-6f);
    box.left = (outputWidth - screen.width * box.scale) / 2;
    box.top = (outputHeight - screen.height * box.scale) / 2;
    box.screenHeight = screen.height;
    return box;
}

Vec2 OutputFit::toOutput(Vec2 logical) const {
    return {left + logical.x * scale, top + (screenHeight - logical.y) * scale};
}

Vec2 OutputFit::toLogical(Vec2 output) const {
    return {(output.x - left) / scale, screenHeight - (output.y - top) / scale};
}

}  // namespace platform::sdl
