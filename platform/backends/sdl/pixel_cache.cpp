/*
 * Keeps decoded pictures as files whose names hold the source's hash and the picture's size. A
 * caller hashes the PNG bytes with Source::of, tries load, and after a miss can decode the picture
 * itself and pass it to store. Storing writes the entry first and then prunes the folder, which is
 * the only time old entries are removed. The objects hold just two folder names, so what is shared
 * between calls lies on disk.
 */
#include "platform/backends/sdl/pixel_cache.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "platform/engine/texture.h"
#include "platform/system/atomic_file.h"

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

// Written and read as raw memory, so the fields, their order and the machine's byte order are the
// file format. A change to them needs a different magic, or old entries would be misread.
struct Header {
    char magic[4] = {'L', 'M', 'K', '2'};
    uint32_t width = 0, height = 0;
    uint32_t opaque = 0;
    uint64_t sourceHash = 0, sourceSize = 0;
};

// Each step can be undone on 64 bits, so two different inputs never give the same output.
uint64_t mix(uint64_t h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

// "<hash>-<width>x<height>.argb": the hash of the source a name stands for.
bool hashOfEntry(const std::string& name, uint64_t& hash) {
    unsigned long long h = 0;
    unsigned w = 0, height = 0;
    char tail[8] = {};
    // The tail may take up to seven characters, more than ".argb" has, so that a longer ending
    // such as ".argbx" is seen and refused below.
    if (name.size() < 24 || std::sscanf(name.c_str(), "%16llx-%ux%u%7s", &h, &w, &height, tail) != 4)
        return false;
    hash = h;
    return std::strcmp(tail, ".argb") == 0;
}

std::set<uint64_t> hashesOfPictures(const std::string& folder) {
    std::set<uint64_t> hashes;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Reads every PNG in full, since entries are matched by content and not by file name. The
        // cost falls on storing a picture, not on loading one.
        if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        hashes.insert(PixelCache::Source::of(bytes).hash);
    }
    return hashes;
}

}  // namespace

// Takes the bytes eight at a time and pads the rest with zeros: 20 bytes make two words and a last
// one holding 4 bytes. The length is part of the starting value, so that padding and real zero
// bytes at the end start from different values.
PixelCache::Source PixelCache::Source::of(std::string_view bytes) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ mix(word)) * 0x9e3779b97f4a7c15ull;
    }
    uint64_t last = 0;
    if (i < bytes.size()) std::memcpy(&last, bytes.data() + i, bytes.size() - i);
    return {mix(h ^ mix(last ^ 0xff)), bytes.size()};
}

std::string PixelCache::defaultFolder() {
    if (const char* xdg = SDL_getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/lomirka/pictures";
    if (const char* home = SDL_getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/lomirka/pictures";
    return "";
}

// The hash is padded to 16 digits, which hashOfEntry relies on when it reads names back: hash 0xab
// at 1080 x 1920 gives "00000000000000ab-1080x1920.argb".
std::string PixelCache::entryPath(const Source& source, int width, int height) const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.argb", static_cast<unsigned long long>(source.hash),
                  width, height);
    return folder_ + "/" + name;
}

SDL_Surface* PixelCache::load(const Source& source, int width, int height, bool* opaque) const {
    if (folder_.empty() || width <= 0 || height <= 0) return nullptr;
    FILE* in = std::fopen(entryPath(source, width, height).c_str(), "rb");
    if (!in) return nullptr;
    Header expected, h;
    // The name has already matched, but the header must agree too, including the source's length,
    // which the name does not hold. A mismatch counts as a miss.
    bool valid = std::fread(&h, sizeof h, 1, in) == 1 && std::memcmp(h.magic, expected.magic, 4) == 0 &&
                 h.width == uint32_t(width) && h.height == uint32_t(height) && h.sourceHash == source.hash &&
                 h.sourceSize == source.size && width <= Texture::kMaxSide && height <= Texture::kMaxSide;
    SDL_Surface* picture =
        valid ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    for (int y = 0; picture && y < picture->h; ++y) {
        // Rows lie in the file without padding, while the surface may have some, hence the step by
        // pitch. A file that ends early yields null, which also ends the loop.
        if (std::fread(static_cast<Uint8*>(picture->pixels) + y * picture->pitch, 4, h.width, in) !=
            h.width) {
            SDL_FreeSurface(picture);
            picture = nullptr;
        }
    }
    std::fclose(in);
    if (picture && opaque) *opaque = h.opaque != 0;
    return picture;
}

void PixelCache::store(const Source& source, SDL_Surface* picture, bool opaque) const {
    if (folder_.empty() || !picture) return;
    Header h;
    h.width = uint32_t(picture->w);
    h.height = uint32_t(picture->h);
    h.sourceHash = source.hash;
    h.sourceSize = source.size;
    h.opaque = opaque;
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes.reserve(sizeof h + size_t(h.width) * h.height * 4);
    for (int y = 0; y < picture->h; ++y)
        bytes.append(static_cast<const char*>(picture->pixels) + y * picture->pitch, size_t(h.width) * 4);
    // Copies of the game starting at once may store the same entry; each write is whole.
    std::string entry = entryPath(source, picture->w, picture->h), ignored;
    // Pruning waits for a successful write, so a failed one leaves the picture's earlier sizes in
    // place.
    if (replaceFile(entry, bytes, false, ignored)) prune(source, entry);
}

void PixelCache::prune(const Source& kept, const std::string& keptEntry) const {
    std::set<uint64_t> current;
    if (!pictures_.empty()) current = hashesOfPictures(pictures_);
    auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        uint64_t hash = 0;
        bool stale;
        if (name.find(".argb.tmp") != std::string::npos) {
            // Left by a start that stopped while writing; one being written now is younger.
            std::error_code timeError;
            stale = now - fs::last_write_time(it->path(), timeError) > std::chrono::minutes(10) && !timeError;
        } else if (hashOfEntry(name, hash)) {
            // After a picture is stored at 1080 x 1920, its entry at 540 x 960 goes. Entries of
            // other sources go only when a pictures folder was given and no PNG there has their
            // hash.
            stale = hash == kept.hash ? it->path().string() != keptEntry
                                      : !pictures_.empty() && !current.count(hash);
        } else {
            stale = it->path().extension() == ".argb";  // kept by an older version of the game
        }
        std::error_code removeError;
        if (stale) fs::remove(it->path(), removeError);
    }
}

}  // namespace platform::sdl
