#include "platform/system/line_prompt.h"

#include <emscripten.h>

#include <cstdlib>

namespace platform {
namespace {

// Only where the pointer is a finger: there the canvas gets no on-screen keyboard, the browser's
// own box does. The answer is a new UTF-8 string, or 0 when the box was not shown or was cancelled.
// clang-format off
EM_JS(char*, lomirka_prompt_line, (const char* question, const char* current), {
    if (typeof window == "undefined" || !window.matchMedia || !window.matchMedia("(pointer: coarse)").matches)
        return 0;
    const answer = window.prompt(UTF8ToString(question), UTF8ToString(current));
    return answer === null ? 0 : allocateUTF8(answer);
});
// clang-format on

}  // namespace

std::optional<std::string> promptLine(const std::string& question, const std::string& current) {
    char* answer = lomirka_prompt_line(question.c_str(), current.c_str());
    if (!answer) return std::nullopt;
    std::string line(answer);
    std::free(answer);
    return line;
}

}  // namespace platform
