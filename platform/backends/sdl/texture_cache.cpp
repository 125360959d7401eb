#include "platform/backends/sdl/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/log.h"

namespace platform::sdl {

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (pixel) {
        SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
        white_ = SDL_CreateTextureFromSurface(renderer_, pixel);
        SDL_FreeSurface(pixel);
    }
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

TextureCache::~TextureCache() {
    for (auto& [path, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
    if (white_) SDL_DestroyTexture(white_);
}

namespace {

// Decoded straight into the renderers' common format, so that the upload is a plain copy.
SDL_Surface* decode(const std::string& filePath) {
    SDL_Surface* loaded = IMG_Load(filePath.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

}  // namespace

void TextureCache::add(const std::string& filePath, SDL_Surface* decoded) {
    SDL_Texture* texture = decoded ? SDL_CreateTextureFromSurface(renderer_, decoded) : nullptr;
    if (decoded) SDL_FreeSurface(decoded);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else
        log("cannot draw " + filePath + ": " + SDL_GetError());
    textures_.emplace(filePath, texture);
}

void TextureCache::prefetch(const std::vector<std::string>& filePaths) {
    std::vector<std::string> missing;
    for (auto& f : filePaths)
        if (!has(f) && std::find(missing.begin(), missing.end(), f) == missing.end()) missing.push_back(f);
    if (missing.size() < 2) return;
    std::vector<SDL_Surface*> decoded(missing.size(), nullptr);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < missing.size();) decoded[i] = decode(missing[i]);
    };
    size_t threads = std::min<size_t>(missing.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (size_t i = 0; i < missing.size(); ++i) add(missing[i], decoded[i]);
}

SDL_Texture* TextureCache::get(const std::string& filePath) {
    auto it = textures_.find(filePath);
    if (it != textures_.end()) return it->second;
    add(filePath, decode(filePath));
    return textures_[filePath];
}

}  // namespace platform::sdl
