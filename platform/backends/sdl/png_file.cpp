/*
 * Decodes PNG bytes from memory into a BGRA32 surface, which the caller then owns, and writes
 * surfaces to PNG files. An Emscripten build leaves the work to SDL_image; other builds drive
 * libpng directly. There, an error at any depth jumps back to the setjmp in decodePng or writePng,
 * which releases what was made so far and returns failure.
 */
#include "platform/backends/sdl/png_file.h"

#ifdef __EMSCRIPTEN__

#include <SDL_image.h>

namespace platform::sdl {

// A page's build has SDL_image (with its own PNG reader, and libwebp's) rather than libpng.
SDL_Surface* decodePng(std::string_view bytes, bool* opaque, std::string* why) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!loaded) {
        if (why) *why = IMG_GetError();
        return nullptr;
    }
    // Asked of the loaded surface, because after the conversion each picture has an alpha channel.
    if (opaque) *opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !SDL_HasColorKey(loaded);
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_BGRA32, 0);
    SDL_FreeSurface(loaded);
    if (!picture && why) *why = SDL_GetError();
    return picture;
}

bool writePng(const std::string& path, SDL_Surface* picture) {
    return IMG_SavePNG(picture, path.c_str()) == 0;
}

}  // namespace platform::sdl

#else

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/texture.h"

namespace platform::sdl {
namespace {

// What the decoder reads from and makes; kept off the stack frame that libpng's error jump returns to.
struct Reading {
    std::string_view bytes;
    size_t at = 0;
    SDL_Surface* picture = nullptr;
    // One pointer per row into the picture's pixels; png_read_image needs them all at once, as an
    // interlaced file visits the rows several times.
    std::vector<png_bytep> rows;
    std::string error;
};

// libpng requires that an error handler does not return, so the message is saved first and the
// jump follows.
[[noreturn]] void fail(png_structp png, png_const_charp message) {
    static_cast<Reading*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void ignore(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<Reading*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to at, so a huge count cannot overflow; at
    // never passes the end of the bytes.
    if (count > r->bytes.size() - r->at) png_error(png, "truncated");
    std::memcpy(out, r->bytes.data() + r->at, count);
    r->at += count;
}

}  // namespace

SDL_Surface* decodePng(std::string_view bytes, bool* opaque, std::string* why) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        if (why) *why = "not a PNG file";
        return nullptr;
    }
    auto reading = std::make_unique<Reading>();
    reading->bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reading.get(), fail, ignore);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Reached in two ways: when libpng could not make its structures, and again by a jump from any
    // error below. The second time, reading is still valid because the pointer was set before
    // setjmp and not changed since. An empty message means that the structures were never made.
    if (!info || setjmp(png_jmpbuf(png))) {
        if (reading->picture) SDL_FreeSurface(reading->picture);
        png_destroy_read_struct(&png, &info, nullptr);
        if (why) *why = reading->error.empty() ? "out of memory" : reading->error;
        return nullptr;
    }
    png_set_read_fn(png, reading.get(), readBytes);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    int type = png_get_color_type(png, info);
    // Judged by what the file declares, not by its pixels: an RGBA file whose pixels are all solid
    // still counts as transparent.
    bool transparent = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Checked before the surface is made, so the size of the allocation is bounded and the casts
    // to int below keep their values.
    if (width == 0 || height == 0 || width > png_uint_32(Texture::kMaxSide) ||
        height > png_uint_32(Texture::kMaxSide))
        png_error(png, "too large");
    // Whatever the file holds becomes 8-bit blue, green, red, alpha: ARGB8888 on a little-endian
    // machine, which SDL names BGRA32 everywhere.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Files without alpha get a solid fourth byte, so every row has four bytes per pixel: 1080
    // pixels make 4320 bytes, which the check below confirms.
    if (!transparent) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "layout");
    reading->picture = SDL_CreateRGBSurfaceWithFormat(0, int(width), int(height), 32, SDL_PIXELFORMAT_BGRA32);
    if (!reading->picture) png_error(png, "memory");
    for (png_uint_32 y = 0; y < height; ++y)
        reading->rows.push_back(static_cast<png_bytep>(reading->picture->pixels) +
                                y * reading->picture->pitch);
    png_read_image(png, reading->rows.data());
    // Reads the chunks after the pixels; an error there still discards the picture.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    if (opaque) *opaque = !transparent;
    // Reading holds a plain pointer, so its destruction here leaves the surface alive for the
    // caller.
    return reading->picture;
}

bool writePng(const std::string& path, SDL_Surface* picture) {
    bool rgb = picture->format->format == SDL_PIXELFORMAT_RGB24;
    // Only these two layouts are accepted, and the check comes before fopen, so a refused picture
    // does not touch an existing file.
    if (!rgb && picture->format->format != SDL_PIXELFORMAT_BGRA32) return false;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(picture->w), png_uint_32(picture->h), 8,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores red first, so BGRA rows are swapped while being written; RGB24 already has the
    // file's order.
    if (!rgb) png_set_bgr(png);
    for (int y = 0; y < picture->h; ++y)
        png_write_row(png, static_cast<png_const_bytep>(picture->pixels) + y * picture->pitch);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    return std::fclose(out) == 0;
}

}  // namespace platform::sdl

#endif
