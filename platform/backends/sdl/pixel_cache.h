#pragma once
#include <SDL.h>

#include <string>

namespace platform::sdl {

// Large pictures kept decoded on disk (ARGB8888 after a small header), so that later starts copy
// them instead of decoding the PNG again: the full-screen felt takes tens of milliseconds to
// decode. An entry is valid for the source file's path, size and modification time. Safe to use
// from several threads for different files.
class PixelCache {
public:
    // Pictures below this many pixels decode quickly enough.
    static constexpr int kMinPixels = 512 * 512;

    // No folder: no cache.
    explicit PixelCache(std::string folder = "") : folder_(std::move(folder)) {}
    // $XDG_CACHE_HOME/lomirka/pictures, or ~/.cache/lomirka/pictures; empty without either.
    static std::string defaultFolder();

    // The decoded picture of a source file, or none when absent or stale.
    SDL_Surface* load(const std::string& sourcePath) const;
    // Keeps a picture of a source file, which must be ARGB8888; failures only cost the next start
    // its time.
    void store(const std::string& sourcePath, SDL_Surface* picture) const;

private:
    std::string entryPath(const std::string& sourcePath) const;
    std::string folder_;
};

}  // namespace platform::sdl
