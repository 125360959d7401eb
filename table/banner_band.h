#pragma once
#include <optional>

#include "platform/engine/math.h"

// The part of the screen the table may use while an ad banner shows, and how the table's places
// are drawn together into it: pure functions of the banner's rectangle (screen units).
struct Band {
    float bottom = 0;
    float top = 1920;
    friend bool operator==(const Band&, const Band&) = default;
};

// The whole screen without the banner's strip: a banner in the lower half leaves what is above it,
// one in the upper half what is below it.
Band freeBand(std::optional<platform::Rect> banner);
// A canvas height laid out for the whole screen, moved so that the whole screen's layout fits the
// band: heights are drawn together by the band's share of the screen, sizes stay as they are.
float bandY(float canvasY, Band band);
