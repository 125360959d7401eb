#include "online/table_code.h"

namespace online {

std::optional<std::string> normalizeCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (kCodeAlphabet.find(c) == std::string_view::npos || int(code.size()) == kCodeLength)
            return std::nullopt;
        code += c;
    }
    if (int(code.size()) != kCodeLength) return std::nullopt;
    return code;
}

}  // namespace online
