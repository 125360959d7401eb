#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>

namespace platform::sdl {

// Pictures decoded once per file for one renderer, and a white pixel for plain rectangles.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // None when the file cannot be decoded (reported once).
    SDL_Texture* get(const std::string& filePath);
    SDL_Texture* white() const { return white_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace platform::sdl
