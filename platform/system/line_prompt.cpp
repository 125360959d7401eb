#include "platform/system/line_prompt.h"

namespace platform {

// A desktop window has a keyboard: its typing reaches the game.
std::optional<std::string> promptLine(const std::string&, const std::string&) {
    return std::nullopt;
}

}  // namespace platform
