#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Outside text (a server's, a peer's) made fit for one log line: line breaks and other control
// characters escaped (\n, \r, \t, \xHH), bytes that are not UTF-8 replaced by U+FFFD, and a text
// longer than `limit` bytes cut there with its full length noted.
std::string oneLogLine(std::string_view text, size_t limit = 4096);

}  // namespace platform
