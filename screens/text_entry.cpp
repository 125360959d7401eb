/*
 * Splits typed UTF-8 into single characters, passes each through the line's admit function and
 * appends what that returns; backspace and the length limit count characters by their lead bytes,
 * not by raw bytes.
 */
#include "screens/text_entry.h"

#include "online/table_code.h"

namespace {

// The length of the UTF-8 sequence that begins with `lead`; 0 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xe0) == 0xc0) return 2;
    if ((lead & 0xf0) == 0xe0) return 3;
    if ((lead & 0xf8) == 0xf0) return 4;
    return 0;
}

}  // namespace

void TextEntry::type(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
        if (n == 0 || i + n > text.size()) return;  // not UTF-8: the rest is not taken
        std::string kept = admits_(text.substr(i, n));
        // The limit is tested before each character, so a long paste fills the line to maxChars_
        // and the surplus is dropped. Rejected characters use up no room.
        if (!kept.empty() && chars() < maxChars_) text_ += kept;
        i += n;
    }
}

void TextEntry::backspace() {
    while (!text_.empty()) {
        // Continuation bytes look like 10xxxxxx, so popping goes on until a lead byte is gone: for
        // c3 a9, a9 goes first, then c3 ends the loop.
        bool lead = (static_cast<unsigned char>(text_.back()) & 0xc0) != 0x80;
        text_.pop_back();
        if (lead) return;
    }
}

int TextEntry::chars() const {
    int n = 0;
    for (char c : text_) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}

std::string TextEntry::printable(std::string_view c) {
    auto first = static_cast<unsigned char>(c[0]);
    if (first < 0x20 || first == 0x7f) return "";
    // C1 controls, U+0080 to U+009F.
    if (first == 0xc2 && c.size() == 2 && static_cast<unsigned char>(c[1]) < 0xa0) return "";
    return std::string(c);
}

std::string TextEntry::codeSymbol(std::string_view c) {
    if (c.size() != 1) return "";
    char up = c[0] >= 'a' && c[0] <= 'z' ? char(c[0] - 'a' + 'A') : c[0];
    return online::kCodeAlphabet.find(up) == std::string_view::npos ? "" : std::string(1, up);
}
