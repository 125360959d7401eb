#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::sdl {

// Large pictures kept decoded on disk (ARGB8888 after a small header) at the size they are drawn,
// so that later starts copy them instead of decoding and scaling the PNG again: the full-screen
// felt takes tens of milliseconds to decode. An entry is found by the content of its source file
// and its size, wherever the file lies; each picture keeps one size, and storing a picture
// removes the entries that no picture of the current resources has. Safe to use from several
// threads for different pictures.
class PixelCache {
public:
    // Pictures below this many pixels decode quickly enough.
    static constexpr int kMinPixels = 512 * 512;

    // What identifies a source file: a hash of its bytes, and their number.
    struct Source {
        uint64_t hash = 0;
        uint64_t size = 0;
        static Source of(std::string_view bytes);
    };

    // No folder: no cache. Entries of pictures not under `pictures` are removed as stale.
    explicit PixelCache(std::string folder = "", std::string pictures = "")
        : folder_(std::move(folder)), pictures_(std::move(pictures)) {}
    // $XDG_CACHE_HOME/lomirka/pictures, or ~/.cache/lomirka/pictures; empty without either.
    static std::string defaultFolder();

    // The picture of a source at width x height, or none when it was not kept; `opaque` tells
    // whether it was kept as a picture without transparency.
    SDL_Surface* load(const Source& source, int width, int height, bool* opaque = nullptr) const;
    // Keeps a picture of a source, which must be ARGB8888, in place of its other sizes, and removes
    // the entries of pictures that are gone; failures only cost a later start its time.
    void store(const Source& source, SDL_Surface* picture, bool opaque = false) const;

private:
    std::string entryPath(const Source& source, int width, int height) const;
    void prune(const Source& kept, const std::string& keptEntry) const;
    std::string folder_;
    std::string pictures_;
};

}  // namespace platform::sdl
