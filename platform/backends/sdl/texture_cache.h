#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

// Pictures decoded once per file for one renderer, and a white pixel for plain rectangles.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Decodes the pictures not yet in the cache side by side on worker threads, so that a new
    // scene's first frame waits for its largest picture rather than for all of them.
    void prefetch(const std::vector<std::string>& filePaths);
    bool has(const std::string& filePath) const { return textures_.count(filePath) != 0; }
    // None when the file cannot be decoded (reported once).
    SDL_Texture* get(const std::string& filePath);
    SDL_Texture* white() const { return white_; }

private:
    void add(const std::string& filePath, SDL_Surface* decoded);

    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace platform::sdl
