/*
 * Turns resource text into a JSON tree and comma-separated text into floats. A tree that cannot be
 * had falls back to an empty object, while a bad number list throws, so callers meet two kinds of
 * failure.
 */
#include "config/cfg_text.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "platform/system/resources.h"

namespace cfgtext {

platform::JsonNode readTree(std::string_view path, void (*report)(std::string_view)) {
    std::string text = "{}";
    if (!path.empty()) {
        if (auto loaded = platform::Resources::loadText(path)) text = std::move(*loaded);
    }
    auto parse = platform::JsonParse::of(text);
    if (parse.root) return parse.root;
    report("Config " + std::string(path) + " is not JSON, using {}: " + parse.error);
    return platform::JsonParse::of("{}").root;
}

std::vector<float> parseFloats(std::string_view s, std::string_view drop, size_t count) {
    std::string kept;
    for (char c : s)
        if (drop.find(c) == std::string_view::npos) kept += c;
    std::vector<float> out;
    size_t start = 0;
    while (out.size() < count) {
        if (start > kept.size())
            throw std::invalid_argument("expected " + std::to_string(count) + " numbers: \"" +
                                        std::string(s) + "\"");
        // The last piece has no comma and ends with the text, which leaves start one past the end:
        // for "1,2" and a count of 3, start goes 0, 2, 4, and 4 > 3 throws. "1,2," instead yields
        // an empty third piece, refused below.
        size_t comma = std::min(kept.find(',', start), kept.size());
        const char* first = kept.data() + start;
        const char* last = kept.data() + comma;
        float value = 0;
        auto [end, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || end != last || first == last)
            throw std::invalid_argument("not a number: \"" + std::string(first, last) + "\"");
        out.push_back(value);
        start = comma + 1;
    }
    return out;
}

}  // namespace cfgtext
