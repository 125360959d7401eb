// Decoded pictures kept on disk: found by their source's content at the size they were kept,
// never for another content or a damaged entry, one size a picture, none of pictures now gone.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/backends/sdl/pixel_cache.h"

namespace fs = std::filesystem;
using platform::sdl::PixelCache;

namespace {

// Works in a temporary folder with pictures and cache side by side. The process id in its name
// keeps test runs going on at once apart, and the destructor removes it all.
class SdlPixelCacheTest : public ::testing::Test {
protected:
    SdlPixelCacheTest() {
        fs::create_directories(dir / "pictures");
        write("pictures/felt.png", "a picture");
        write("pictures/logo.png", "another picture");
    }
    ~SdlPixelCacheTest() override {
        // Owns the pictures made and those loaded. A failed load may be in the list as well, since
        // SDL_FreeSurface ignores null.
        for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir / name) << bytes; }
    SDL_Surface* picture(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Gives each pixel a colour of its own at full alpha, so swapped or shifted pixels would
        // show up in the comparison.
        for (int i = 0; i < w * h; ++i) static_cast<Uint32*>(s->pixels)[i] = 0xff000000u + i * 0x010203u;
        surfaces.push_back(s);
        return s;
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(dir / "cache")) names.insert(e.path().filename().string());
        return names;
    }
    static bool samePixels(SDL_Surface* a, SDL_Surface* b) {
        if (!a || !b || a->w != b->w || a->h != b->h) return false;
        // Compares row by row, four bytes a pixel, because rows may end in padding and the two
        // pitches may differ.
        for (int y = 0; y < a->h; ++y)
            if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                            static_cast<Uint8*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
                return false;
        return true;
    }

    fs::path dir = fs::temp_directory_path() / ("sdl_pixel_cache_" + std::to_string(::getpid()));
    PixelCache cache{(dir / "cache").string(), (dir / "pictures").string()};
    // Made from the same bytes the constructor writes to the files, which is how an entry is
    // matched to a picture that still exists.
    PixelCache::Source felt = PixelCache::Source::of("a picture"),
                       logo = PixelCache::Source::of("another picture");
    std::vector<SDL_Surface*> surfaces;
};

}  // namespace

TEST_F(SdlPixelCacheTest, ReadsBackWhatItKeptForTheSameContentAndSize) {
    EXPECT_EQ(cache.load(felt, 3, 2), nullptr);
    SDL_Surface* kept = picture(3, 2);
    cache.store(felt, kept);
    surfaces.push_back(cache.load(felt, 3, 2));
    EXPECT_TRUE(samePixels(surfaces.back(), kept));
    // The content decides, not where the file lies: a copy elsewhere finds the same entry.
    PixelCache elsewhere{(dir / "cache").string()};
    // The text is put together anew, so equal content is all it shares with the first source.
    surfaces.push_back(elsewhere.load(PixelCache::Source::of(std::string("a ") + "picture"), 3, 2));
    EXPECT_TRUE(samePixels(surfaces.back(), kept));
    // An entry serves its own size only; it is not scaled to fit another.
    EXPECT_EQ(cache.load(felt, 6, 4), nullptr);
    EXPECT_EQ(cache.load(logo, 3, 2), nullptr);
}

TEST_F(SdlPixelCacheTest, DamagedEntryOrNoFolderFindsNothing) {
    cache.store(felt, picture(3, 2));
    // Cuts the entry short, as a damaged file would be; the load must return null and not a
    // partial picture.
    for (auto& entry : fs::directory_iterator(dir / "cache")) fs::resize_file(entry.path(), 40);
    EXPECT_EQ(cache.load(felt, 3, 2), nullptr);
    // A cache made without a folder finds nothing either.
    EXPECT_EQ(PixelCache().load(felt, 3, 2), nullptr);
    EXPECT_NE(PixelCache::Source::of("a picture").hash, PixelCache::Source::of("a pictur").hash);
    EXPECT_NE(PixelCache::Source::of("").hash, PixelCache::Source::of(std::string(1, '\0')).hash);
}

TEST_F(SdlPixelCacheTest, KeepsOneSizeOfEachPictureAndDropsThoseOfPicturesGone) {
    cache.store(felt, picture(3, 2));
    cache.store(logo, picture(2, 2));
    cache.store(felt, picture(6, 4));  // the window grew
    // Storing 6 x 4 replaced the 3 x 2 entry of the same picture.
    EXPECT_EQ(cache.load(felt, 3, 2), nullptr);
    surfaces.push_back(cache.load(felt, 6, 4));
    EXPECT_NE(surfaces.back(), nullptr);

    // The logo is drawn anew; left-overs of an older version and of a write that stopped go too,
    // a write of another copy of the game under way stays.
    write("cache/0123456789abcdef.argb", "old");
    write("cache/stopped.argb.tmp1", "half");
    // Age tells the two unfinished writes apart: this one is an hour old and goes, the one written
    // just below is fresh and stays.
    fs::last_write_time(dir / "cache/stopped.argb.tmp1",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    write("cache/writing.argb.tmp2", "half");
    // With the file overwritten, no picture has the old logo's content any more, so its entry is
    // due to go.
    write("pictures/logo.png", "the new logo");
    PixelCache::Source newLogo = PixelCache::Source::of("the new logo");
    cache.store(newLogo, picture(2, 2));
    EXPECT_EQ(cache.load(logo, 2, 2), nullptr);
    std::set<std::string> names = entries();
    // What remains is felt at 6 x 4, the new logo and the fresh unfinished write.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(names.count("writing.argb.tmp2"));
    surfaces.push_back(cache.load(newLogo, 2, 2));
    EXPECT_NE(surfaces.back(), nullptr);
    surfaces.push_back(cache.load(felt, 6, 4));
    EXPECT_NE(surfaces.back(), nullptr);
}
