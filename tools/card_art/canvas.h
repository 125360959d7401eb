// An RGBA picture that shapes are painted onto, anti-aliased by their distance fields.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shapes.h"

struct Color {
    float r, g, b, a = 1;
};
Color rgb(int r, int g, int b, float a = 1);
Color mix(Color a, Color b, float t);
Color withAlpha(Color c, float a);

using Paint = std::function<Color(Vec)>;

// Where drawing coordinates land on the canvas: rotated (radians, clockwise), scaled, then moved.
struct Placement {
    Vec offset{};
    float scale = 1, angle = 0;

    Vec toCanvas(Vec p) const;
    Vec fromCanvas(Vec q) const;
    // This placement applied inside `outer`.
    Placement within(const Placement& outer) const;
};

class Canvas {
public:
    Canvas(int width, int height);
    const Placement& placement() const { return placement_; }
    void setPlacement(const Placement& p) { placement_ = p; }

    // `feather` is the width in pixels of the soft edge: 1 gives a crisp anti-aliased edge.
    void fill(const Shape& shape, const Paint& paint, float feather = 1);
    void fill(const Shape& shape, Color color, float feather = 1);
    // Written as RGB when every pixel is opaque, else RGBA.
    bool save(const std::string& path) const;

private:
    void blend(int x, int y, Color c, float coverage);

    int width_, height_;
    Placement placement_;
    std::vector<Color> pixels_;  // premultiplied alpha
};

// Draws in a placement nested in the canvas's current one until it goes out of scope.
class Placed {
public:
    Placed(Canvas& canvas, const Placement& inner) : canvas_(canvas), saved_(canvas.placement()) {
        canvas.setPlacement(inner.within(saved_));
    }
    ~Placed() { canvas_.setPlacement(saved_); }
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;

private:
    Canvas& canvas_;
    Placement saved_;
};

// Deterministic noise in [-1, 1] for a pixel.
float pixelNoise(int x, int y, unsigned seed = 0);
