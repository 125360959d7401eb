// Pictures made for the window: a large one at the size it is shown (and again when it is shown
// larger), from the pixel cache on a later start; a small one always at its own size.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/backends/sdl/texture_cache.h"
#include "platform/system/resources.h"

namespace fs = std::filesystem;
using namespace platform::sdl;

namespace {

class SdlTextureCacheTest : public ::testing::Test {
protected:
    SdlTextureCacheTest() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    // Each test's cache is a local, gone before this runs, so no texture outlives the renderer;
    // the renderer goes before the surface it draws to.
    ~SdlTextureCacheTest() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        fs::remove_all(folder_);
    }
    // Each call makes a fresh cache with nothing in memory over the same folder, so a second call
    // stands for a later start of the program.
    std::unique_ptr<TextureCache> cache() {
        return std::make_unique<TextureCache>(renderer_, PixelCache(folder_.string(), LOMIRKA_RESOURCES));
    }
    // The request gives the full size, 1080x1920, and the scale it is shown at; felt(0) is used
    // just for its path.
    static PictureRequest felt(float scale) { return {LOMIRKA_RESOURCES "/ui/felt.png", 1080, 1920, scale}; }
    static std::pair<int, int> sizeOf(SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return {w, h};
    }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> found;
        for (auto& e : fs::directory_iterator(folder_)) found.push_back(e.path());
        return found;
    }

    fs::path folder_ = fs::temp_directory_path() / ("sdl_texture_cache_" + std::to_string(::getpid()));
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace

TEST_F(SdlTextureCacheTest, LargePictureIsMadeAtTheSizeShownAndAgainWhenShownLarger) {
    auto textures = cache();
    const std::string back = LOMIRKA_RESOURCES "/cards/back.png";
    // Both ask for a quarter: the felt comes out 1080 * 0.25 by 1920 * 0.25, 270x480, while the
    // card back keeps its 168x240.
    textures->startDecoding({felt(0.25f), {back, 168, 240, 0.25f}});
    textures->finishDecoding();
    SDL_Texture* small = textures->get(felt(0).filePath);
    EXPECT_EQ(sizeOf(small), std::make_pair(270, 480));
    EXPECT_EQ(sizeOf(textures->get(back)), std::make_pair(168, 240));
    EXPECT_TRUE(textures->known(felt(0.26f))) << "a little larger is not worth making again";
    EXPECT_FALSE(textures->known(felt(0.5f)));

    textures->startDecoding({felt(0.5f)});
    EXPECT_TRUE(textures->known(felt(0.5f)));
    EXPECT_EQ(textures->get(felt(0).filePath), small) << "drawn as it was until the larger one is made";
    textures->finishDecoding();
    EXPECT_EQ(sizeOf(textures->get(felt(0).filePath)), std::make_pair(540, 960));
    // The 540x960 entry has taken the place of the 270x480 one, and the card back leaves no entry
    // at all.
    ASSERT_EQ(entries().size(), 1u) << "one size kept";
    EXPECT_NE(entries()[0].filename().string().find("-540x960.argb"), std::string::npos);
}

TEST_F(SdlTextureCacheTest, LaterStartCopiesThePictureKeptOnDisk) {
    // The temporary cache is destroyed at the end of this statement, so the picture must be on
    // disk by then though finishDecoding is not called.
    cache()->startDecoding({felt(0.5f)});  // decoded, kept, and dropped with the cache
    ASSERT_EQ(entries().size(), 1u);
    // With a time a day old, a rewrite shows as a newer time.
    auto written = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(entries()[0], written);
    auto textures = cache();
    textures->startDecoding({felt(0.5f)});
    textures->finishDecoding();
    EXPECT_EQ(sizeOf(textures->get(felt(0).filePath)), std::make_pair(540, 960));
    EXPECT_EQ(fs::last_write_time(entries()[0]), written) << "read, not decoded and written again";
}
