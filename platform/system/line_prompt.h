#pragma once
#include <optional>
#include <string>

namespace platform {

// The host's own box for typing a line, for screens whose keyboard opens only for such a box (a
// phone's page): the line typed, or none when the host has no such box, the screen has a keyboard
// of its own or the person cancels.
std::optional<std::string> promptLine(const std::string& question, const std::string& current);

}  // namespace platform
