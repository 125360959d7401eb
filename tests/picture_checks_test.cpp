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

TEST(PictureChecks, EveryPictureIsCheckedWholeAtLoadAndErrorsNameTheFile) {
    const std::string card = cardPicture();
    std::string damaged = card;
    damaged[card.size() / 2] ^= 0x40;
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
    const fs::path root = fs::temp_directory_path() / ("lomirka-pictures-" + std::to_string(::getpid()));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string resource = "cards/case" + std::to_string(n++);
        fs::create_directories(root / "cards");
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
    EXPECT_EQ(Texture::load("cards/102")->width, 168);
    fs::remove_all(root);
}
