#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/engine/math.h"

namespace platform::sdl {

enum class LineAlign { Left, Center };

// A label laid out and drawn once into a texture: colour markup runs, bold runs, lines broken at
// spaces to fit a width, each line aligned. The colours are drawn into the pixels; opacity is
// left to the draw.
struct TextBlock {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

struct TextStyle {
    float pixelSize = 40;
    bool bold = false;
    LineAlign align = LineAlign::Center;
    float wrapWidth = 0;  // pixels; 0: no wrapping
    Color color;          // the base colour; its opacity is ignored
};

// DejaVu Sans (regular and bold) at any pixel size, and the blocks made from it, kept while used.
class TextPainter {
public:
    // Throws std::runtime_error naming a font file that cannot draw text.
    TextPainter(SDL_Renderer* renderer, std::string regularFont, std::string boldFont);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // None for an empty text or a font that cannot be opened.
    TextBlock block(const std::string& text, const TextStyle& style);
    // Frees the blocks that were not asked for during the last few hundred frames.
    void endFrame();

private:
    struct Cached {
        TextBlock block;
        uint64_t lastUsed;
    };
    TTF_Font* font(int pixelSize, bool bold);
    SDL_Surface* render(const std::string& text, const TextStyle& style);

    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Cached> blocks_;
    uint64_t frame_ = 0;
};

}  // namespace platform::sdl
