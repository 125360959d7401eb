/*
 * Writes picture files, whole and broken, into a temporary folder, points Resources at that folder
 * and loads each file through Texture::load. A good picture must come back with its size, and a
 * bad one must throw an error that names the reason. The first test covers PNG and the second
 * WebP. The resource root is shared by the whole program, so both tests set it back before they
 * remove their folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/texture.h"
#include "platform/system/resources.h"
#include "support/picture_bytes.h"

namespace fs = std::filesystem;
using picture_bytes::cardPicture;
using picture_bytes::withSize;
using platform::Texture;
using namespace std::string_literals;

TEST(PictureChecks, EveryPictureIsCheckedWholeAtLoadAndErrorsNameTheFile) {
    const std::string card = cardPicture();
    std::string damaged = card;
    // Flips one bit in the middle of the file and leaves the length alone, so only the chunk's
    // checksum can tell.
    damaged[card.size() / 2] ^= 0x40;
    // The cuts follow the PNG layout: 33 bytes are the signature (8) and the whole header chunk
    // (25), and the last 12 are the empty end chunk. A side of 4096 still loads, and 4097 is
    // refused.
    const struct {
        const char* name;
        std::string bytes;
        std::string error;  // empty: loads
    } cases[] = {
        {"a whole picture", card, ""},
        {"no bytes at all", "", "not a PNG picture"},
        {"something else", "GIF89a and more", "not a PNG picture"},
        {"cut in the pixel data, header intact", card.substr(0, card.size() / 2), "truncated"},
        {"cut right after the header", card.substr(0, 33), "truncated"},
        {"no end chunk", card.substr(0, card.size() - 12), "truncated"},
        {"one byte changed", damaged, "damaged (a IDAT chunk fails its checksum)"},
        {"16384 x 16384 declared", withSize(card, 16384, 16384),
         "16384 x 16384 pixels, larger than 4096 on a side"},
        {"one pixel too wide", withSize(card, 4097, 240), "4097 x 240 pixels, larger than 4096 on a side"},
        {"as wide as allowed", withSize(card, 4096, 240), ""},
    };
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("lomirka-pictures-" + std::to_string(::getpid()));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a name of its own, so none can be answered with a picture loaded earlier.
        const std::string resource = "cards/case" + std::to_string(n++);
        fs::create_directories(root / "cards");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before it is loaded.
        std::ofstream(root / (resource + ".png"), std::ios::binary) << c.bytes;
        platform::Resources::setRoot(root.string());
        try {
            auto texture = Texture::load(resource);
            EXPECT_EQ(c.error, "") << "loaded";
            EXPECT_GT(texture->width, 0);
        } catch (const std::runtime_error& e) {
            std::string message = e.what();
            EXPECT_NE(c.error, "") << message;
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
            EXPECT_NE(message.find((root / (resource + ".png")).string()), std::string::npos) << message;
        }
    }
    platform::Resources::setRoot(LOMIRKA_RESOURCES);
    // Loading a real card shows that the program's own pictures are found again.
    EXPECT_EQ(Texture::load("cards/102")->width, 168);
    fs::remove_all(root);
}

// The page packs its pictures as WebP: the container and the size from its first chunk.
TEST(PictureChecks, AWebPPictureGivesItsSizeAndABrokenOneIsRefused) {
    // Writes the lowest byte first, as the container wants it: le(10, 4) gives 10, 0, 0, 0.
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
        return out;
    };
    auto riff = [&](const std::string& body) {
        // The size in the header counts the four letters "WEBP" and the body, but not the first
        // eight bytes.
        return "RIFF" + le(uint32_t(body.size() + 4), 4) + "WEBP" + body;
    };
    // The format stores each side less one, in three bytes: 167 and 239 mean 168 x 240.
    const std::string extended = riff("VP8X" + le(10, 4) + le(0x10, 4) + le(167, 3) + le(239, 3));
    // Here both sides, again less one, share one number: 4999 in the low 14 bits means 5000 wide,
    // and 9 in the next 14 means 10 high.
    const std::string lossless =
        riff("VP8L" + le(6, 4) + "\x2f" + le(4999 | (9u << 14), 4) + std::string(9, '\0'));
    const struct {
        const char* name;
        std::string bytes;
        int width;  // 0: refused
        std::string error;
    } cases[] = {
        {"an extended picture", extended, 168, ""},
        {"a lossless one too wide", lossless, 0, "5000 x 10 pixels, larger than 4096 on a side"},
        {"cut short", extended.substr(0, extended.size() - 1), 0, "truncated"},
        {"a sound in the same container", "RIFF" + le(22, 4) + "WAVEfmt " + std::string(18, '\0'), 0,
         "not a WebP picture"},
    };
    const fs::path root = fs::temp_directory_path() / ("lomirka-webp-" + std::to_string(::getpid()));
    fs::create_directories(root / "ui");
    platform::Resources::setRoot(root.string());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string resource = "ui/case" + std::to_string(n++);
        std::ofstream(root / (resource + ".webp"), std::ios::binary) << c.bytes;
        try {
            auto texture = Texture::load(resource);
            EXPECT_EQ(texture->width, c.width);
            EXPECT_EQ(texture->height, 240);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(c.width, 0) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    platform::Resources::setRoot(LOMIRKA_RESOURCES);
    fs::remove_all(root);
}
