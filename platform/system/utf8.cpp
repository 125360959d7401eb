#include "platform/system/utf8.h"

namespace platform {
namespace {

struct Sequence {
    std::size_t length;
    bool wellFormed;
};

// The sequence at the start of `s`: a well-formed one, or else the ill-formed bytes that make one
// replacement (at least one).
Sequence sequenceAt(std::string_view s) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return {1, true};
    if (lead < 0xC2 || lead > 0xF4) return {1, false};
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size() || byte(i) < low || byte(i) > high) return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

}  // namespace

std::string decodeUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        auto sequence = sequenceAt(bytes);
        if (sequence.wellFormed)
            text.append(bytes.substr(0, sequence.length));
        else
            text += "\xEF\xBF\xBD";
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

}  // namespace platform
