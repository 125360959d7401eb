/*
 * Turns marked-up text into textures and keeps them for reuse. A request is looked up by its text
 * and style; on a miss the text is split into words, wrapped into lines, drawn onto one surface
 * with fonts opened as needed, and uploaded. Blocks and fonts belong to the painter, and endFrame,
 * called once a frame, destroys blocks that have gone unused for long. Alpha plays no part in the
 * cache, so the caller applies it when drawing.
 */
#include "platform/backends/sdl/text_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/engine/markup.h"
#include "platform/system/log.h"

namespace platform::sdl {
namespace {

constexpr uint64_t kKeepFrames = 300;

// A stretch of text in one colour and weight, so that one font call can draw it.
struct Piece {
    std::string text;
    SDL_Color color;
    bool bold;
};

// A word is the pieces between two spaces; a line is the pieces that fit the width.
struct Line {
    std::vector<Piece> pieces;
    int width = 0;
};

SDL_Color toSdl(Color c) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

bool sameStyle(const Piece& a, const Piece& b) {
    return a.bold == b.bold && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
}

// Joins neighbours of the same style so that they are drawn in one call. The line's width is left
// alone; the caller has to add it.
void append(Line& line, const Piece& piece) {
    if (!line.pieces.empty() && sameStyle(line.pieces.back(), piece))
        line.pieces.back().text += piece.text;
    else
        line.pieces.push_back(piece);
}

// Size and wrap width are rounded, so 24.2 and 24.4 share a block. A bold, centred white "Hi" at
// 24 wrapped at 200 ends in 24bc200#255,255,255 after the separator. Alpha is set to 1 and left
// out.
std::string key(const std::string& text, const TextStyle& s) {
    SDL_Color c = toSdl({s.color.r, s.color.g, s.color.b, 1});
    return text + '\x1f' + std::to_string(std::lround(s.pixelSize)) + (s.bold ? "b" : "r") +
           (s.align == LineAlign::Left ? "l" : "c") + std::to_string(std::lround(s.wrapWidth)) + '#' +
           std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b);
}

// Opens the font and draws a line of the game's letters with it: a file that is empty, cut short
// or no font at all is refused at once, with its path, rather than giving a game without text.
void checkFont(const std::string& path) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), 32);
    SDL_Surface* sample =
        font ? TTF_RenderUTF8_Blended(font, "Ломирка: Играть, Правила, 0123456789", {255, 255, 255, 255})
             : nullptr;
    // The reason is read before the clean-up calls, which might replace SDL's error text.
    std::string why = sample ? "" : TTF_GetError();
    if (sample) SDL_FreeSurface(sample);
    if (font) TTF_CloseFont(font);
    if (!sample)
        throw std::runtime_error("font " + path +
                                 " cannot be used: " + (why.empty() ? "no reason given" : why));
}

}  // namespace

// SDL_ttf must be initialised by now, since both fonts are tried here. An unusable one throws, so
// a painter that exists had two working fonts at its start.
TextPainter::TextPainter(SDL_Renderer* renderer, std::string regularFont, std::string boldFont)
    : renderer_(renderer), regularPath_(std::move(regularFont)), boldPath_(std::move(boldFont)) {
    checkFont(regularPath_);
    checkFont(boldPath_);
}

// Needs the renderer and SDL_ttf still running, as textures and fonts are released through them.
TextPainter::~TextPainter() {
    for (auto& [k, cached] : blocks_) SDL_DestroyTexture(cached.block.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextPainter::font(int pixelSize, bool bold) {
    auto k = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(k);
    if (it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) log("cannot open the font " + path + ": " + TTF_GetError());
    // A failure is stored as null as well, so it is logged once for each size and weight and not
    // tried again on later calls.
    fonts_.emplace(k, f);
    return f;
}

// Returns a surface the caller must free, or null when a font or the surface cannot be had. Both
// weights are opened even for plain text, because markup can switch to bold midway.
SDL_Surface* TextPainter::render(const std::string& text, const TextStyle& style) {
    int size = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
    TTF_Font* regular = font(size, false);
    TTF_Font* bold = font(size, true);
    if (!regular || !bold) return nullptr;
    auto width = [&](const Piece& p) {
        int w = 0, h = 0;
        TTF_SizeUTF8(p.bold ? bold : regular, p.text.c_str(), &w, &h);
        return w;
    };

    std::vector<Line> lines(1);
    std::vector<Piece> word;
    int wordWidth = 0;
    // Spaces wait here until the next word is placed. They are dropped when that word wraps,
    // before a line break and at the end of the text, so they don't push centred lines aside.
    std::vector<Piece> spaces;
    auto placeWord = [&] {
        if (word.empty()) return;
        Line& line = lines.back();
        int spaceWidth = 0;
        for (auto& s : spaces) spaceWidth += width(s);
        // A width of zero or less turns wrapping off, and a word too wide for an empty line stays
        // whole. With 120 used, a space of 8, a word of 75 and a wrap width of 200, 203 exceeds
        // 200.5 and the word starts a new line.
        bool fits = style.wrapWidth <= 0 || line.pieces.empty() ||
                    line.width + spaceWidth + wordWidth <= style.wrapWidth + 0.5f;
        if (!fits) {
            lines.emplace_back();
        } else {
            for (auto& s : spaces) append(line, s);
            line.width += spaceWidth;
        }
        for (auto& p : word) append(lines.back(), p);
        lines.back().width += wordWidth;
        word.clear();
        spaces.clear();
        wordWidth = 0;
    };
    // The end of a run does not end a word, so a word that changes colour midway is measured and
    // wrapped as one.
    for (const TextRun& run : parseMarkup(text, {style.color.r, style.color.g, style.color.b, 1})) {
        SDL_Color color = toSdl(run.color);
        bool isBold = run.bold || style.bold;
        size_t i = 0;
        while (i < run.text.size()) {
            char c = run.text[i];
            if (c == '\n') {
                placeWord();
                spaces.clear();
                // Each break opens a line even if the current one is empty, so two in a row leave
                // a blank line.
                lines.emplace_back();
                ++i;
            } else if (c == ' ') {
                placeWord();
                spaces.push_back({" ", color, isBold});
                ++i;
            } else {
                // Cutting at these bytes cannot split a letter, as neither occurs inside a
                // multi-byte UTF-8 character.
                size_t end = run.text.find_first_of(" \n", i);
                if (end == std::string::npos) end = run.text.size();
                Piece p{run.text.substr(i, end - i), color, isBold};
                wordWidth += width(p);
                word.push_back(std::move(p));
                i = end;
            }
        }
    }
    placeWord();

    int lineSkip = TTF_FontLineSkip(regular);
    // Starts at 1 so that a text of spaces alone, whose line is empty, still gives a valid
    // surface.
    int blockWidth = 1;
    for (auto& l : lines) blockWidth = std::max(blockWidth, l.width);
    int blockHeight = lineSkip * static_cast<int>(lines.size());
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, blockWidth, blockHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        // Lines are centred in the widest line, not in the wrap width: 120 in a block of 200
        // starts at 40.
        int x = style.align == LineAlign::Center ? (blockWidth - line.width) / 2 : 0;
        for (const Piece& p : line.pieces) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.bold ? bold : regular, p.text.c_str(), p.color);
            if (!glyphs) continue;
            // Without blending, the glyphs' own alpha is copied into the transparent surface, and
            // blending happens once, when the block is drawn.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            SDL_Rect at{x, static_cast<int>(n) * lineSkip, glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, out, &at);
            x += width(p);
            SDL_FreeSurface(glyphs);
        }
    }
    return out;
}

// The texture stays the cache's own and must not be destroyed by the caller or held across many
// frames. Empty text and failures give a block without a texture; a failure is not stored, so the
// next call tries again.
TextBlock TextPainter::block(const std::string& text, const TextStyle& style) {
    if (text.empty()) return {};
    std::string k = key(text, style);
    auto it = blocks_.find(k);
    if (it == blocks_.end()) {
        TextBlock made;
        if (SDL_Surface* surface = render(text, style)) {
            made = {SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
            SDL_FreeSurface(surface);
            if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        }
        if (!made.texture) return {};
        it = blocks_.emplace(k, Cached{made, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.block;
}

void TextPainter::endFrame() {
    ++frame_;
    std::erase_if(blocks_, [&](auto& entry) {
        // A block last used in frame 10 is kept while the counter is at most 310 and destroyed at
        // 311.
        if (frame_ - entry.second.lastUsed <= kKeepFrames) return false;
        SDL_DestroyTexture(entry.second.block.texture);
        return true;
    });
}

}  // namespace platform::sdl
