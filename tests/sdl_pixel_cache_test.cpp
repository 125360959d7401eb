// Decoded pictures kept on disk: read back as written, and never once the source has changed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/backends/sdl/pixel_cache.h"

namespace fs = std::filesystem;
using platform::sdl::PixelCache;

namespace {

class SdlPixelCacheTest : public ::testing::Test {
protected:
    SdlPixelCacheTest() {
        fs::create_directories(dir);
        std::ofstream(source) << "a picture";
        picture = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int i = 0; i < 6; ++i) static_cast<Uint32*>(picture->pixels)[i] = 0xff000000u + i * 0x010203u;
    }
    ~SdlPixelCacheTest() override {
        SDL_FreeSurface(picture);
        fs::remove_all(dir);
    }
    fs::path dir = fs::temp_directory_path() / ("sdl_pixel_cache_" + std::to_string(::getpid()));
    std::string source = (dir / "felt.png").string();
    PixelCache cache{(dir / "cache").string()};
    SDL_Surface* picture;
};

}  // namespace

TEST_F(SdlPixelCacheTest, ReadsBackWhatItKept) {
    EXPECT_EQ(cache.load(source), nullptr);
    cache.store(source, picture);
    SDL_Surface* back = cache.load(source);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 3);
    EXPECT_EQ(back->h, 2);
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch,
                              static_cast<Uint8*>(picture->pixels) + y * picture->pitch, 12),
                  0);
    SDL_FreeSurface(back);
}

TEST_F(SdlPixelCacheTest, ChangedSourceOrDamagedEntryIsNotUsed) {
    cache.store(source, picture);
    std::ofstream(source) << "another, longer picture";
    EXPECT_EQ(cache.load(source), nullptr);

    cache.store(source, picture);
    for (auto& entry : fs::directory_iterator(dir / "cache")) fs::resize_file(entry.path(), 40);
    EXPECT_EQ(cache.load(source), nullptr);
    EXPECT_EQ(PixelCache().load(source), nullptr);  // no folder, no cache
}
