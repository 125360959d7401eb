/*
 * Scales an output's size and safe area by one common factor into logical units, so the
 * proportions are kept.
 */
#include "platform/engine/screen.h"

#include <algorithm>

namespace platform {

Screen screenFor(float outputWidth, float outputHeight, Insets safe) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    bool lying = outputWidth > outputHeight;
    float boxWidth = lying ? kScreenHeight : kScreenWidth, boxHeight = lying ? kScreenWidth : kScreenHeight;
    // The larger ratio lets the design box fit both ways: an output of 1080 x 2400 gives max(1,
    // 0.8) = 1, hence a screen of 1080 x 2400.
    float units = std::max(boxWidth / outputWidth, boxHeight / outputHeight);
    Screen s;
    s.width = outputWidth * units;
    s.height = outputHeight * units;
    // A shape within a rounding of the box is the box.
    if (std::abs(s.width - boxWidth) < 1) s.width = boxWidth;
    if (std::abs(s.height - boxHeight) < 1) s.height = boxHeight;
    s.safe = {safe.left * units, safe.right * units, safe.top * units, safe.bottom * units};
    return s;
}

}  // namespace platform
