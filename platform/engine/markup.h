#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace platform {

// A stretch of label text with one colour and weight.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
};

// Splits text with <color=NAME|#rrggbb[aa]>...</color> and <b>...</b> into runs; unknown or
// unbalanced tags stay as plain text, and so does everything inside <noparse>...</noparse>.
std::vector<TextRun> parseMarkup(std::string_view text, Color base);
// Outside text made to show as it is inside a label's markup: no tag in it takes effect.
std::string escapeMarkup(std::string_view text);
// The text without its tags.
std::string stripMarkup(std::string_view text);
bool parseColor(std::string_view text, Color& out);

}  // namespace platform
