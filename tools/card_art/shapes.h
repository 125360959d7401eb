// Shapes as signed distance functions (negative inside, in pixels) with a bounding box.
#pragma once
#include <functional>
#include <vector>

struct Vec {
    float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, float s) {
    return {a.x * s, a.y * s};
}

struct Box {
    float x0, y0, x1, y1;
};

struct Shape {
    std::function<float(Vec)> distance;
    Box box;
};

Shape rect(Box box);
Shape circle(Vec centre, float radius);
Shape roundRect(Box box, float radius);
Shape capsule(Vec a, Vec b, float radius);
Shape polygon(std::vector<Vec> points);
// Polylines drawn with a round pen of the given width.
Shape strokes(const std::vector<std::vector<Vec>>& lines, float width);
Shape ellipse(Vec centre, float rx, float ry);
// A ring of the given radius and thickness, limited to the angles [from, to] (radians, clockwise from +x).
Shape arc(Vec centre, float radius, float thickness, float from, float to);

Shape unite(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape grow(const Shape& s, float by);
Shape outline(const Shape& s, float width);
Shape moved(const Shape& s, Vec by);
// Scales a shape drawn in a unit box around the origin, rotates it and moves it to `centre`.
Shape place(const Shape& unit, Vec centre, float size, float angle = 0);

// Suit symbols in the unit box [-0.5, 0.5]^2; suit: 1 spades, 2 hearts, 3 clubs, 4 diamonds.
Shape suitShape(int suit);
