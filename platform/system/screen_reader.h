#pragma once
#include <string>

namespace platform {

// The short text that a screen reader offers for the game's picture, read out politely whenever it
// changes (the page's live region); empty: none. A desktop window has no such text.
void tellScreenReader(const std::string& text);

}  // namespace platform
