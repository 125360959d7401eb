/*
 * Turns the query of a page's address into the command-line words that parseOptions reads, letting
 * only listed names through. optionsFromQuery cuts the query at each '&', decodes the name and
 * sorts the pair: a room goes to its own field, flags and valued options become "--name" words,
 * and other names are returned in ignored for the caller to report.
 */
#include "app/web/query_options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lomirka {
namespace {

// These need a '=': "seed" alone lands in ignored, so an option is not passed on without a word
// for its value.
constexpr std::array<std::string_view, 7> kValued{"seed",  "players", "deck", "bot-miss",
                                                  "games", "speed",   "scene"};
constexpr std::array<std::string_view, 4> kFlags{"bot", "trace-state", "trace-ui", "new-game"};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte; a broken escape stays as written.
std::string decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, which is '/'.
            out += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

template <size_t N>
bool listed(const std::array<std::string_view, N>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

QueryOptions optionsFromQuery(const std::string& query) {
    QueryOptions out;
    std::string_view rest = query;
    if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        // Decoding comes after the cuts at '&' and '=', so an encoded "%26" inside a value stays
        // part of it. Without '=' the name is the whole pair.
        std::string name = decode(pair.substr(0, eq));
        bool hasValue = eq != std::string_view::npos;
        if (name == "room" && hasValue) {
            out.room = decode(pair.substr(eq + 1));
        } else if (listed(kFlags, name)) {
            out.words.push_back("--" + name);
        } else if (listed(kValued, name) && hasValue) {
            out.words.push_back("--" + name);
            out.words.push_back(decode(pair.substr(eq + 1)));
        } else {
            out.ignored.push_back(name);
        }
    }
    return out;
}

}  // namespace lomirka
