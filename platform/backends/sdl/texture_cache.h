#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/backends/sdl/pixel_cache.h"

namespace platform::sdl {

// Pictures decoded once per file for one renderer, and a white pixel for plain rectangles.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer, PixelCache pixels = PixelCache());
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts decoding the pictures not yet in the cache side by side on worker threads, so that
    // a new scene's first frame waits for its largest picture rather than for all of them. The
    // pictures already on the way keep decoding meanwhile.
    void startDecoding(const std::vector<std::string>& filePaths);
    // Waits for the pictures on the way and makes textures of them. Throws std::runtime_error
    // naming the file and the decoder's reason when one cannot be decoded.
    void finishDecoding();
    // In the cache or on the way.
    bool known(const std::string& filePath) const;
    // Throws as finishDecoding does; none when the renderer cannot take the picture (reported once).
    SDL_Texture* get(const std::string& filePath);
    SDL_Texture* white() const { return white_; }

private:
    struct Batch {
        std::vector<std::string> files;
        std::vector<SDL_Surface*> decoded;
        std::vector<std::string> failures;  // the decoder's reason, from the thread that decoded
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        const PixelCache* pixels;
        void work();
    };
    std::vector<std::unique_ptr<Batch>> takeFinishedBatches();
    void add(const std::string& filePath, SDL_Surface* decoded);

    SDL_Renderer* renderer_;
    PixelCache pixels_;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    std::vector<std::unique_ptr<Batch>> batches_;
};

}  // namespace platform::sdl
