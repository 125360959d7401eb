#pragma once
#include <string>
#include <string_view>

namespace platform {

// The bytes as UTF-8 text. Each ill-formed sequence (a stray byte, or the longest start of a
// sequence that breaks off) becomes one U+FFFD replacement character.
std::string decodeUtf8(std::string_view bytes);

}  // namespace platform
