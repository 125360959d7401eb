/*
 * Cuts the text first, then decodes it and escapes its control characters, so the result can be
 * longer than `limit`.
 */
#include "platform/system/log_line.h"

#include <cstdio>

#include "platform/system/utf8.h"

namespace platform {

std::string oneLogLine(std::string_view text, size_t limit) {
    // With limit 2, "aé" (bytes 61 C3 A9) is first cut to 61 C3; the next byte, A9, continues a
    // sequence, so C3 goes too and "a... [cut, 3 bytes]" comes out.
    std::string_view shown = text.substr(0, limit);
    // Never end inside a UTF-8 sequence.
    if (shown.size() < text.size())
        while (!shown.empty() && (static_cast<unsigned char>(text[shown.size()]) & 0xC0) == 0x80)
            shown.remove_suffix(1);
    std::string out;
    out.reserve(shown.size() + 32);
    for (char c : decodeUtf8(shown)) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            // Room for four characters, such as \x1F, and the closing null.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (shown.size() < text.size()) out += "... [cut, " + std::to_string(text.size()) + " bytes]";
    return out;
}

}  // namespace platform
