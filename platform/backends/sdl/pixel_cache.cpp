#include "platform/backends/sdl/pixel_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/atomic_file.h"
#include "platform/texture.h"

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

struct Header {
    char magic[4] = {'L', 'M', 'K', 'P'};
    uint32_t width = 0, height = 0;
    uint64_t sourceSize = 0;
    int64_t sourceTime = 0;
};

bool describe(const std::string& sourcePath, Header& h) {
    std::error_code ec;
    auto size = fs::file_size(sourcePath, ec);
    if (ec) return false;
    auto time = fs::last_write_time(sourcePath, ec);
    if (ec) return false;
    h.sourceSize = size;
    h.sourceTime = time.time_since_epoch().count();
    return true;
}

}  // namespace

std::string PixelCache::defaultFolder() {
    if (const char* xdg = SDL_getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/lomirka/pictures";
    if (const char* home = SDL_getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/lomirka/pictures";
    return "";
}

std::string PixelCache::entryPath(const std::string& sourcePath) const {
    std::error_code ec;
    std::string absolute = fs::absolute(sourcePath, ec).string();
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.argb", std::hash<std::string>{}(absolute));
    return folder_ + "/" + name;
}

SDL_Surface* PixelCache::load(const std::string& sourcePath) const {
    Header expected;
    if (folder_.empty() || !describe(sourcePath, expected)) return nullptr;
    FILE* in = std::fopen(entryPath(sourcePath).c_str(), "rb");
    if (!in) return nullptr;
    Header h;
    SDL_Surface* picture = nullptr;
    bool valid = std::fread(&h, sizeof h, 1, in) == 1 && std::memcmp(h.magic, expected.magic, 4) == 0 &&
                 h.sourceSize == expected.sourceSize && h.sourceTime == expected.sourceTime && h.width > 0 &&
                 h.height > 0 && h.width <= uint32_t(Texture::kMaxSide) &&
                 h.height <= uint32_t(Texture::kMaxSide);
    if (valid)
        picture =
            SDL_CreateRGBSurfaceWithFormat(0, int(h.width), int(h.height), 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; picture && y < picture->h; ++y) {
        if (std::fread(static_cast<Uint8*>(picture->pixels) + y * picture->pitch, 4, h.width, in) !=
            h.width) {
            SDL_FreeSurface(picture);
            picture = nullptr;
        }
    }
    std::fclose(in);
    return picture;
}

void PixelCache::store(const std::string& sourcePath, SDL_Surface* picture) const {
    Header h;
    if (folder_.empty() || !picture || !describe(sourcePath, h)) return;
    h.width = uint32_t(picture->w);
    h.height = uint32_t(picture->h);
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.reserve(sizeof h + size_t(h.width) * h.height * 4);
    for (int y = 0; y < picture->h; ++y)
        bytes.append(static_cast<const char*>(picture->pixels) + y * picture->pitch, size_t(h.width) * 4);
    // Copies of the game starting at once may store the same entry; each write is whole.
    std::string entry = entryPath(sourcePath), ignored;
    replaceFile(entry, bytes, false, ignored);
    removeStaleTemporaries(entry, std::chrono::minutes(10));
}

}  // namespace platform::sdl
