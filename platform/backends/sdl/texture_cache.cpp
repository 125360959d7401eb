#include "platform/backends/sdl/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>

#include "platform/log.h"

namespace platform::sdl {

TextureCache::TextureCache(SDL_Renderer* renderer, PixelCache pixels)
    : renderer_(renderer), pixels_(std::move(pixels)) {
    SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (pixel) {
        SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
        white_ = SDL_CreateTextureFromSurface(renderer_, pixel);
        SDL_FreeSurface(pixel);
    }
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

TextureCache::~TextureCache() {
    for (auto& batch : takeFinishedBatches())
        for (SDL_Surface* decoded : batch->decoded)
            if (decoded) SDL_FreeSurface(decoded);
    for (auto& [path, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
    if (white_) SDL_DestroyTexture(white_);
}

namespace {

// Decoded straight into the renderers' common format, so that the upload is a plain copy. SDL keeps
// its error text per thread: a failure's reason is taken here.
SDL_Surface* decode(const std::string& filePath, const PixelCache& pixels, std::string& failure) {
    if (SDL_Surface* kept = pixels.load(filePath)) return kept;
    SDL_Surface* loaded = IMG_Load(filePath.c_str());
    if (!loaded) {
        failure = IMG_GetError();
        if (failure.empty()) failure = "the decoder gave no reason";
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) failure = SDL_GetError();
    if (converted && converted->w * converted->h >= PixelCache::kMinPixels) pixels.store(filePath, converted);
    return converted;
}

}  // namespace

void TextureCache::add(const std::string& filePath, SDL_Surface* decoded) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, decoded);
    SDL_FreeSurface(decoded);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else
        log("cannot draw " + filePath + ": " + SDL_GetError());
    textures_.emplace(filePath, texture);
}

void TextureCache::Batch::work() {
    for (size_t i; (i = next++) < files.size();) decoded[i] = decode(files[i], *pixels, failures[i]);
    SDL_TLSCleanup();
}

bool TextureCache::known(const std::string& filePath) const {
    if (textures_.count(filePath)) return true;
    return std::any_of(batches_.begin(), batches_.end(), [&](auto& b) {
        return std::find(b->files.begin(), b->files.end(), filePath) != b->files.end();
    });
}

void TextureCache::startDecoding(const std::vector<std::string>& filePaths) {
    std::vector<std::string> missing;
    for (auto& f : filePaths)
        if (!known(f) && std::find(missing.begin(), missing.end(), f) == missing.end()) missing.push_back(f);
    if (missing.empty()) return;
#ifdef __EMSCRIPTEN__
    return;  // a page has no threads: each picture is decoded when first drawn
#endif
    auto& batch = batches_.emplace_back(std::make_unique<Batch>());
    batch->files = std::move(missing);
    batch->decoded.assign(batch->files.size(), nullptr);
    batch->failures.assign(batch->files.size(), "");
    batch->pixels = &pixels_;
    size_t threads = std::min<size_t>(batch->files.size(), std::max(1u, std::thread::hardware_concurrency()));
    for (size_t t = 0; t < threads; ++t) batch->workers.emplace_back([b = batch.get()] { b->work(); });
}

std::vector<std::unique_ptr<TextureCache::Batch>> TextureCache::takeFinishedBatches() {
    auto batches = std::move(batches_);
    batches_.clear();
    for (auto& batch : batches)
        for (auto& t : batch->workers) t.join();
    return batches;
}

void TextureCache::finishDecoding() {
    std::string failure;
    for (auto& batch : takeFinishedBatches())
        for (size_t i = 0; i < batch->files.size(); ++i) {
            if (!batch->decoded[i] && failure.empty())
                failure = "picture " + batch->files[i] + " cannot be decoded: " + batch->failures[i];
            if (batch->decoded[i]) add(batch->files[i], batch->decoded[i]);
        }
    if (!failure.empty()) throw std::runtime_error(failure);
}

SDL_Texture* TextureCache::get(const std::string& filePath) {
    auto it = textures_.find(filePath);
    if (it != textures_.end()) return it->second;
    if (known(filePath)) {
        finishDecoding();
    } else {
        std::string failure;
        SDL_Surface* decoded = decode(filePath, pixels_, failure);
        if (!decoded) throw std::runtime_error("picture " + filePath + " cannot be decoded: " + failure);
        add(filePath, decoded);
    }
    return textures_[filePath];
}

}  // namespace platform::sdl
