/*
 * Cuts a banner's strip off the screen and squeezes canvas heights into the band that remains.
 */
#include "table/banner_band.h"

#include "platform/engine/ui.h"

using platform::kScreenHeight;

Band freeBand(std::optional<platform::Rect> banner) {
    // A banner centred exactly mid-screen counts as upper.
    if (!banner || banner->height <= 0) return {};
    if (banner->y + banner->height / 2 < kScreenHeight / 2) return {banner->yMax(), kScreenHeight};
    return {0, banner->y};
}

float bandY(float canvasY, Band band) {
    float middle = (band.bottom + band.top) / 2 - kScreenHeight / 2;
    return middle + canvasY * (band.top - band.bottom) / kScreenHeight;
}
