#include "platform/backends/sdl/texture_cache.h"

#include <SDL_image.h>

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

SDL_Texture* TextureCache::get(const std::string& filePath) {
    auto it = textures_.find(filePath);
    if (it != textures_.end()) return it->second;
    SDL_Texture* texture = IMG_LoadTexture(renderer_, filePath.c_str());
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else
        log("cannot draw " + filePath + ": " + IMG_GetError());
    textures_.emplace(filePath, texture);
    return texture;
}

}  // namespace platform::sdl
