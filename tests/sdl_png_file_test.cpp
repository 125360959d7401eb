// PNG pictures of every kind decode to the same blue, green, red, alpha bytes; damaged ones to none.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backends/sdl/png_file.h"

using platform::sdl::decodePng;
using platform::sdl::writePng;

namespace {

// Two pixels: opaque red and, where the kind has transparency, see-through green.
struct Kind {
    const char* name;
    int colorType;
    // Bits for each channel, or for each palette index: at depth 4 both palette pixels share one
    // byte.
    int bitDepth;
    bool interlaced;
    // Tells encode() whether to add a transparency table to a palette picture, and gives the test
    // the opposite of the opaque flag it expects. For the RGBA kinds the alpha comes from the row
    // bytes instead.
    bool transparent;
};

// Called by libpng whenever it has bytes to write, often many times for one picture. The pieces
// arrive in file order, so appending them to the string behind the io pointer builds the whole
// file.
void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<char*>(data), n);
}

std::string encode(const Kind& k) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng keeps this address and writes through it until png_write_end, so the string has to
    // outlive those calls.
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, 2, 1, k.bitDepth, k.colorType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_byte> row;
    if (k.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{255, 0, 0}, {0, 255, 0}};
        png_set_PLTE(png, info, palette, 2);
        // One alpha for each palette entry: index 0, red, is opaque and index 1, green, is clear.
        png_byte alpha[2] = {255, 0};
        if (k.transparent) png_set_tRNS(png, info, alpha, 2, nullptr);
        row = {png_byte(0 << 4 | 1)};  // two 4-bit indices, the first in the high half
    } else if (k.colorType == PNG_COLOR_TYPE_GRAY) {
        row = {255, 0};  // white, black
    } else if (k.colorType == PNG_COLOR_TYPE_RGB && k.bitDepth == 16) {
        // Two bytes for each channel, 12 for the two pixels. Both bytes of a channel are equal, so
        // 255, 255 is full strength whichever byte comes first.
        row = {255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0};
    } else {
        // The clear pixel keeps its green, so the test also sees whether a decoder drops or
        // premultiplies the colour under zero alpha.
        row = {255, 0, 0, 255, 0, 255, 0, 0};
    }
    png_write_info(png, info);
    // Seven passes for Adam7, one otherwise. The same full row is given each time, and libpng
    // picks out the pixels that belong to the pass.
    int passes = png_set_interlace_handling(png);
    for (int p = 0; p < passes; ++p) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Copies the first row of a picture two pixels wide with four bytes to the pixel, hence 8 bytes. A
// smaller surface would be read past its end.
std::array<Uint8, 8> pixels(SDL_Surface* s) {
    std::array<Uint8, 8> bytes{};
    std::memcpy(bytes.data(), s->pixels, 8);
    return bytes;
}

}  // namespace

TEST(SdlPngFileTest, EveryKindDecodesToBlueGreenRedAlpha) {
    const Kind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, true},
        {"rgba interlaced", PNG_COLOR_TYPE_RGBA, 8, true, true},
        {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"gray", PNG_COLOR_TYPE_GRAY, 8, false, false},
    };
    // ARGB8888 names the channels of a 32-bit number from the top down, so on a little-endian
    // machine memory holds blue first: opaque red is 0, 0, 255, 255.
    const std::array<Uint8, 8> redAndClearGreen{0, 0, 255, 255, 0, 255, 0, 0},
        redAndGreen{0, 0, 255, 255, 0, 255, 0, 255}, whiteAndBlack{255, 255, 255, 255, 0, 0, 0, 255};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Starts as true, so the transparent kinds pass only if decodePng really writes false
        // here.
        bool opaque = true;
        SDL_Surface* s = decodePng(encode(k), &opaque);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 2);
        EXPECT_EQ(s->h, 1);
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(opaque, !k.transparent);
        if (k.colorType == PNG_COLOR_TYPE_GRAY)
            EXPECT_EQ(pixels(s), whiteAndBlack);
        else
            EXPECT_EQ(pixels(s), k.transparent ? redAndClearGreen : redAndGreen);
        SDL_FreeSurface(s);
    }
}

TEST(SdlPngFileTest, DamagedOrForeignBytesDecodeToNone) {
    std::string good = encode({"rgba", PNG_COLOR_TYPE_RGBA, 8, false, true});
    // Four ways to fail: no bytes, another format's signature, a valid beginning cut off half way,
    // and a real 8-byte PNG signature followed by junk where the first chunk belongs.
    for (const std::string& bad : {std::string(), std::string("GIF89a"), good.substr(0, good.size() / 2),
                                   good.substr(0, 8) + std::string(40, 'x')}) {
        std::string why;
        EXPECT_EQ(decodePng(bad, nullptr, &why), nullptr) << bad.size() << " bytes";
        EXPECT_FALSE(why.empty()) << bad.size() << " bytes";
    }
}

TEST(SdlPngFileTest, WrittenPictureReadsBack) {
    auto path = std::filesystem::temp_directory_path() / ("sdl_png_" + std::to_string(::getpid()) + ".png");
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows may be padded: three pixels take 9 bytes, but the next row starts a pitch
            // further on.
            Uint8* p = static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch + x * 3;
            p[0] = Uint8(x * 100), p[1] = Uint8(y * 200), p[2] = 7;
        }
    ASSERT_TRUE(writePng(path.string(), rgb));
    EXPECT_FALSE(writePng("/nonexistent-folder/x.png", rgb));
    std::ifstream in(path, std::ios::binary);
    SDL_Surface* back =
        decodePng(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    ASSERT_NE(back, nullptr);
    // The last pixel, x = 2 and y = 1, was written as red 2 * 100 = 200, green 1 * 200 = 200 and
    // blue 7. It reads back as 7, 200, 200 with a full alpha that the 24-bit source never had.
    // Being off the first row and column, it also shows up a wrong pitch.
    const Uint8* last = static_cast<const Uint8*>(back->pixels) + back->pitch + 2 * 4;
    EXPECT_EQ((std::array<Uint8, 4>{last[0], last[1], last[2], last[3]}),
              (std::array<Uint8, 4>{7, 200, 200, 255}));
    SDL_FreeSurface(back);
    SDL_FreeSurface(rgb);
    std::filesystem::remove(path);
}
