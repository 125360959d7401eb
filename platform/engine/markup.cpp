/*
 * Turns label text with colour and bold tags into runs of evenly styled text. parseMarkup walks
 * the text once, asks readTag whether a tag starts at the current position, and keeps a stack of
 * colours and a count of open bold tags; plain characters gather in a buffer that becomes a run
 * when the style changes. stripMarkup joins the runs of that same parser, and escapeMarkup writes
 * noparse sections that the parser reads back as plain characters.
 */
#include "platform/engine/markup.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// Names match exactly, in lower case; out is written only on success.
bool parseColor(std::string_view text, Color& out) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named named[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}},    {"cyan", {0, 1, 1, 1}},
        {"lime", {0, 1, 0, 1}},          {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"magenta", {1, 0, 1, 1}},
    };
    for (auto& n : named)
        if (text == n.name) {
            out = n.color;
            return true;
        }
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    // Each pass reads two hex digits: "#ff8000" gives 1, 128/255 (about 0.5) and 0, and alpha
    // stays 1 unless a fourth pair follows.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        std::string hex(text.substr(1 + i * 2, 2));
        char* end = nullptr;
        long v = std::strtol(hex.c_str(), &end, 16);
        if (*end) return false;
        c[i] = v / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

namespace {

constexpr std::string_view kNoParse = "<noparse>", kNoParseEnd = "</noparse>";

struct Tag {
    bool closing = false;
    std::string name;
    std::string value;
    size_t length = 0;
};

// Accepts only tags parseMarkup can act on; at must lie inside the text. The length counts both
// brackets, so a color=red tag has length 11. tag may be overwritten even when the answer is
// false.
bool readTag(std::string_view text, size_t at, Tag& tag) {
    if (text[at] != '<') return false;
    size_t end = text.find('>', at);
    if (end == std::string_view::npos) return false;
    std::string_view body = text.substr(at + 1, end - at - 1);
    tag = {};
    tag.length = end - at + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    size_t eq = body.find('=');
    tag.name = std::string(body.substr(0, eq));
    if (eq != std::string_view::npos) tag.value = std::string(body.substr(eq + 1));
    if (tag.name == "b") return tag.value.empty();
    if (tag.name != "color") return false;
    if (tag.closing) return tag.value.empty();
    Color ignored;
    return parseColor(tag.value, ignored);
}

}  // namespace

std::vector<TextRun> parseMarkup(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> colors{base};
    int boldDepth = 0;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        runs.push_back({current, colors.back(), boldDepth > 0});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text.substr(i, kNoParse.size()) == kNoParse) {
            // Without an end marker find gives npos, and the clamps let the section run to the end
            // of the text.
            size_t from = i + kNoParse.size(), end = std::min(text.find(kNoParseEnd, from), text.size());
            current += text.substr(from, end - from);
            i = std::min(end + kNoParseEnd.size(), text.size());
            continue;
        }
        Tag tag;
        if (readTag(text, i, tag)) {
            bool applied = true;
            if (tag.name == "b") {
                if (tag.closing && boldDepth == 0)
                    applied = false;
                else {
                    // The gathered text still belongs to the old style, so it must become a run
                    // before the depth changes.
                    flush();
                    boldDepth += tag.closing ? -1 : 1;
                }
            } else if (tag.closing) {
                // The bottom entry is the base colour and is never popped, which keeps
                // colors.back() valid.
                if (colors.size() == 1)
                    applied = false;
                else {
                    flush();
                    colors.pop_back();
                }
            } else {
                flush();
                Color c;
                parseColor(tag.value, c);
                // Tagged text fades with the label: alpha 0.5 in the tag and 0.5 in the base give
                // 0.25.
                c.a *= base.a;
                colors.push_back(c);
            }
            if (applied) {
                i += tag.length;
                continue;
            }
        }
        // Only one character is taken, so a tag right behind a stray bracket is still found.
        current += text[i++];
    }
    flush();
    return runs;
}

std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each bracket gets its own section, so a noparse end tag inside the input cannot close
        // one early.
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

std::string stripMarkup(std::string_view text) {
    std::string out;
    for (auto& run : parseMarkup(text, Color::white())) out += run.text;
    return out;
}

}  // namespace platform
