/*
 * Draws antialiased shapes into a buffer of float pixels and saves it as an 8-bit PNG. A fill
 * carries the shape's box onto the canvas through the current placement, maps each pixel centre in
 * that area back to shape coordinates and turns the distance from the edge into coverage for
 * blend. Stored pixels have their colour multiplied by alpha, while colours passed in do not; save
 * divides the alpha out again.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Every row is filtered by the row above: such pictures decode about a third faster than with
// libpng's adaptive filters, at about the same size.
bool writePng(FILE* out, int width, int height, int colorType, const png_byte* rows, size_t rowBytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so a failure in any call below also
    // ends here, frees both structures and returns false. The file stays open for the caller to
    // close.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rows + size_t(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Color rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color withAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Rotates, scales, then shifts. With a quarter turn, scale 2 and offset (10, 10), the point (1, 0)
// goes to (10, 12).
Vec Placement::toCanvas(Vec p) const {
    float c = std::cos(angle), s = std::sin(angle);
    return {offset.x + scale * (p.x * c - p.y * s), offset.y + scale * (p.x * s + p.y * c)};
}

// Undoes toCanvas in reverse order, so (10, 12) gives (1, 0) again. The scale must not be zero.
Vec Placement::fromCanvas(Vec q) const {
    float c = std::cos(angle), s = std::sin(angle);
    Vec d = (q - offset) * (1 / scale);
    return {d.x * c + d.y * s, -d.x * s + d.y * c};
}

// Combines two placements: the result maps a point as this one followed by outer would.
Placement Placement::within(const Placement& outer) const {
    return {outer.toCanvas(offset), scale * outer.scale, angle + outer.angle};
}

// Hashes the position with wrapping 32-bit arithmetic, so the same pixel and seed give the same
// value on every run. The result lies between -1 and 1.
float pixelNoise(int x, int y, unsigned seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h / 2147483647.5f - 1;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * height, Color{0, 0, 0, 0}) {}

// Paints c over the pixel. An opaque red at half coverage on an empty pixel is stored as (0.5, 0,
// 0, 0.5). The position is not checked, so callers must clip it first.
void Canvas::blend(int x, int y, Color c, float coverage) {
    float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
    Color& d = pixels_[size_t(y) * width_ + x];
    d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a), a + d.a * (1 - a)};
}

void Canvas::fill(const Shape& shape, const Paint& paint, float feather) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const Box& b = shape.box;
    // All four corners are needed, since under rotation any of them may be the outermost.
    for (Vec corner : {Vec{b.x0, b.y0}, Vec{b.x1, b.y0}, Vec{b.x0, b.y1}, Vec{b.x1, b.y1}}) {
        Vec q = placement_.toCanvas(corner);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    // The soft edge reaches half the feather beyond the shape and would be cut off without this
    // margin.
    float margin = feather / 2 + 1;
    int px0 = std::max(0, int(std::floor(x0 - margin))), py0 = std::max(0, int(std::floor(y0 - margin)));
    int px1 = std::min(width_, int(std::ceil(x1 + margin))),
        py1 = std::min(height_, int(std::ceil(y1 + margin)));
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) {
            Vec p = placement_.fromCanvas({x + 0.5f, y + 0.5f});
            // Distance is negative inside and is scaled to canvas pixels, the unit of feather,
            // which must be above zero. On the edge coverage is 0.5; with feather 4, one pixel
            // outside gives 0.25.
            float coverage = std::clamp(0.5f - shape.distance(p) * placement_.scale / feather, 0.0f, 1.0f);
            if (coverage > 0) blend(x, y, paint(p), coverage);
        }
}

void Canvas::fill(const Shape& shape, Color color, float feather) {
    fill(
        shape, [color](Vec) { return color; }, feather);
}

bool Canvas::save(const std::string& path) const {
    auto byte = [](float v) { return png_byte(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // Alpha is tested after rounding, as it would be written; if every pixel comes to 255 the
    // alpha channel is left out.
    bool opaque =
        std::all_of(pixels_.begin(), pixels_.end(), [&](const Color& c) { return byte(c.a) == 255; });
    const int channels = opaque ? 3 : 4;
    std::vector<png_byte> data(size_t(width_) * height_ * channels);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Color& c = pixels_[i];
        // Fully transparent pixels are written as black instead of dividing by zero. A stored
        // (0.5, 0, 0, 0.5) becomes 255, 0, 0, 128.
        float inv = c.a > 0 ? 1 / c.a : 0;
        png_byte* p = &data[i * channels];
        p[0] = byte(c.r * inv), p[1] = byte(c.g * inv), p[2] = byte(c.b * inv);
        if (!opaque) p[3] = byte(c.a);
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = writePng(out, width_, height_, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, data.data(),
                       size_t(width_) * channels);
    // The file is closed even if writing failed, and a failed close counts too, since buffered
    // data may only be written then.
    return std::fclose(out) == 0 && ok;
}
