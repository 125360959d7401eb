/*
 * Formats both number types through one template, with fixed words for non-finite values.
 */
#include "platform/system/text_format.h"

#include <charconv>
#include <cmath>

namespace platform {

template <typename T>
static std::string shortest(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string numberText(double v) {
    return shortest(v);
}
// Not widened to double: 0.1f gives "0.1", not "0.10000000149011612".
std::string numberText(float v) {
    return shortest(v);
}

}  // namespace platform
