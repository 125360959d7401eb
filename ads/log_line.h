#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Outside text made fit for one log line: line breaks and other control characters escaped
// (\n, \r, \t, \xHH), and a text longer than `limit` bytes cut there with its full length noted.
std::string oneLogLine(std::string_view text, size_t limit = 4096);
