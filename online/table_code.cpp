/*
 * Brings typed table codes to their stored form, spaces them for reading and puts them into links.
 */
#include "online/table_code.h"

namespace online {

std::optional<std::string> normalizeCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        // Letters are capitals by now, as the alphabet has no small ones. The length is tested
        // before adding, so a tenth symbol refuses the code.
        if (kCodeAlphabet.find(c) == std::string_view::npos || int(code.size()) == kCodeLength)
            return std::nullopt;
        code += c;
    }
    if (int(code.size()) != kCodeLength) return std::nullopt;
    return code;
}

std::string spacedCode(std::string_view code) {
    std::string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i && i % 3 == 0) out += ' ';
        out += code[i];
    }
    return out;
}

std::string tableLink(std::string_view pageAddress, std::string_view code) {
    // Without a query or fragment the search gives npos, and substr keeps the whole address.
    std::string_view page = pageAddress.substr(0, pageAddress.find_first_of("?#"));
    return std::string(page) + "?room=" + std::string(code);
}

}  // namespace online
