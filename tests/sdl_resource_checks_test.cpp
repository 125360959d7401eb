// Pictures that pass the file check but not the decoder, and fonts that cannot draw: refused with
// the path and the reason.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/text_painter.h"
#include "platform/backends/sdl/texture_cache.h"
#include "platform/engine/texture.h"
#include "platform/system/resources.h"
#include "support/picture_bytes.h"

namespace fs = std::filesystem;
using namespace platform::sdl;

namespace {

// Writes damaged pictures and fonts into a scratch folder and expects the texture cache and the
// text painter to throw, with a message that starts with the file's path and goes on to a reason.
// The fixture supplies a small software renderer, which both need, and points the resource root at
// the real resources. A test may move that root, so the destructor sets it back before it deletes
// the folder.
class SdlResourceChecks : public ::testing::Test {
protected:
    SdlResourceChecks() {
        TTF_Init();
        platform::Resources::setRoot(LOMIRKA_RESOURCES);
        fs::create_directories(dir);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SdlResourceChecks() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
        platform::Resources::setRoot(LOMIRKA_RESOURCES);
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("sdl_resource_checks_" + std::to_string(::getpid()));
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST_F(SdlResourceChecks, APictureTheDecoderRefusesStopsTheLoadWithItsPathAndReason) {
    const std::string file =
        write("bad.png", picture_bytes::withUndecodablePixels(picture_bytes::cardPicture()));
    const std::string good = std::string(LOMIRKA_RESOURCES) + "/cards/back.png";
    platform::Resources::setRoot(dir.string());
    // Shows that the file check alone lets the picture through, so the failure below comes from
    // decoding.
    ASSERT_EQ(platform::Texture::load("bad")->width, 168);  // whole as a file
    for (bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "decoded with the scene's batch" : "decoded when first drawn");
        TextureCache cache(renderer);
        try {
            if (batch) {
                // A good picture goes along in the batch; the error must still name the bad one.
                cache.startDecoding({{file, 168, 240, 1}, {good, 168, 240, 1}});
                cache.finishDecoding();
            } else {
                cache.get(file);
            }
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            // rfind from position 0 matches only at the start. The length check after it proves
            // that some reason follows the path.
            EXPECT_EQ(message.rfind("picture " + file + " cannot be decoded: ", 0), 0u) << message;
            EXPECT_GT(message.size(), ("picture " + file + " cannot be decoded: ").size()) << "no reason";
        }
    }
}

TEST_F(SdlResourceChecks, AFontThatCannotDrawTextIsRefusedWithItsPath) {
    const std::string good = *platform::Resources::find("fonts/DejaVuSans", {".ttf"});
    const std::string font = fileBytes(good);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no bytes at all", ""},
        {"cut short", font.substr(0, font.size() / 20)},
        {"not a font", "a text, not a font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write("font.ttf", c.bytes);
        for (bool bold : {false, true}) {
            try {
                // The bad file takes the regular place, then the bold one. The other place holds a
                // good font, so the message must name the right file of the two.
                TextPainter painter(renderer, bold ? good : file, bold ? file : good);
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()).rfind("font " + file + " cannot be used: ", 0), 0u)
                    << e.what();
            }
        }
    }
    // The good font passes in both places, so the refusals above are due to the bad files.
    EXPECT_NO_THROW(TextPainter(renderer, good, good));
}
