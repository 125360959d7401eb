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

// A picture to decode, with the share of its pixels the window shows: a large picture (at least
// PixelCache::kMinPixels) is made at that share of its size, a small one always at its own.
struct PictureRequest {
    std::string filePath;
    int width = 0, height = 0;  // the picture's own size
    float scale = 1;
};

// Pictures decoded once per file for one renderer, and a white pixel for plain rectangles.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer, PixelCache pixels = PixelCache());
    // Without a renderer yet: pictures can be decoded before the window opens.
    explicit TextureCache(PixelCache pixels) : TextureCache(nullptr, std::move(pixels)) {}
    // Textures are made for this renderer from now on; only once.
    void attach(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts decoding the pictures that are not in the cache, or that the window now shows larger
    // than they were made, side by side on worker threads, so that a new scene's first frame waits
    // for its largest picture rather than for all of them. The pictures already on the way keep
    // decoding meanwhile.
    void startDecoding(const std::vector<PictureRequest>& pictures);
    // Makes textures of the pictures decoded so far. Throws std::runtime_error naming the file and
    // the decoder's reason when one cannot be decoded, as finishDecoding() and get() do.
    void takeDecoded();
    // Waits for every picture on the way and makes textures of them.
    void finishDecoding();
    // In the cache, or on the way, at least at this scale.
    bool known(const PictureRequest& picture) const;
    // None when the renderer cannot take the picture (reported once); waits for a picture on the
    // way that has no texture yet. A picture made again larger is drawn at its former size until
    // takeDecoded() finds the new one ready. `opaque`: it has no transparent pixel.
    SDL_Texture* get(const std::string& filePath, bool* opaque = nullptr);
    SDL_Texture* white() const { return white_; }

    // A picture decoded on a worker thread.
    struct Decoded {
        SDL_Surface* surface = nullptr;
        bool opaque = false;  // no transparent pixel
        std::string failure;  // why there is no surface, from the thread that decoded
    };

private:
    struct Batch {
        explicit Batch(std::vector<PictureRequest> list)
            : pictures(std::move(list)),
              decoded(pictures.size()),
              ready(pictures.size()),
              taken(pictures.size()) {}
        std::vector<PictureRequest> pictures;
        std::vector<Decoded> decoded;
        std::vector<std::atomic<bool>> ready;  // decoded[i] is there
        std::vector<bool> taken;               // and made a texture
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        const PixelCache* pixels = nullptr;
        void work();
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        float scale = 1;
        bool opaque = false;
    };
    void add(const PictureRequest& picture, const Decoded& decoded);
    // Makes a texture of the i-th picture of a batch, waiting for it if need be.
    void take(Batch& batch, size_t i);
    void dropFinishedBatches();

    SDL_Renderer* renderer_ = nullptr;
    PixelCache pixels_;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<std::string, Entry> textures_;
    std::vector<std::unique_ptr<Batch>> batches_;
};

}  // namespace platform::sdl
