#include "platform/system/screen_reader.h"

#include <emscripten.h>

namespace platform {
namespace {

// The page's live region ("table-state"), when there is a page and it has one.
EM_JS(void, lomirka_tell_screen_reader, (const char* text), {
    const region = typeof document != "undefined" && document.getElementById("table-state");
    if (region) region.textContent = UTF8ToString(text);
});

}  // namespace

void tellScreenReader(const std::string& text) {
    lomirka_tell_screen_reader(text.c_str());
}

}  // namespace platform
