/*
 * Shapes here are closures that give a distance for a point, paired with a box computed when the
 * shape is built. Basic forms come from formulas or from lists of points, and combinators wrap the
 * distance functions of their operands and derive a new box from theirs. Operands are captured by
 * copy, so a result outlives the shapes it was made from. A new combinator must keep both halves
 * in step: the distance in pixels and a box that covers the shape.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float length(Vec v) {
    return std::hypot(v.x, v.y);
}
float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}

Box merge(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Clamping h to 0..1 measures to the nearer end when p lies beyond the segment. A segment of zero
// length would divide by zero, so it counts as a point.
float segmentDistance(Vec p, Vec a, Vec b) {
    Vec pa = p - a, ba = b - a;
    float len2 = dot(ba, ba);
    float h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return length(pa - ba * h);
}

// Points of a quadratic curve from a to b bending towards c, without the end point.
void curve(std::vector<Vec>& out, Vec a, Vec c, Vec b, int steps) {
    // The end point is left out so that chained curves do not repeat the point they share.
    for (int i = 0; i < steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        out.push_back(a * (u * u) + c * (2 * u * t) + b * (t * t));
    }
}

Shape heart(float flipY) {
    std::vector<Vec> pts;
    for (int i = 0; i < 160; ++i) {
        float t = 2 * kPi * i / 160, s = std::sin(t);
        // With flipY = 1 the point of the heart is at the bottom: t = kPi gives y = -17, which
        // maps to 14.5 / 31, about 0.47. A flipY of -1 puts it at the top for the spade.
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({16 * s * s * s / 33.0f, -(y + 2.5f) / 31.0f * flipY});
    }
    return polygon(pts);
}

Shape stem() {
    std::vector<Vec> pts;
    curve(pts, {-0.035f, 0.05f}, {-0.03f, 0.4f}, {-0.22f, 0.5f}, 12);
    // The flat foot is the polygon edge from the first curve's end to this curve's start.
    curve(pts, {0.22f, 0.5f}, {0.03f, 0.4f}, {0.035f, 0.05f}, 12);
    pts.push_back({0.0f, 0.0f});
    return polygon(pts);
}

}  // namespace

Shape rect(Box b) {
    return roundRect(b, 0);
}

Shape circle(Vec c, float r) {
    return {[=](Vec p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape roundRect(Box b, float r) {
    // half describes the box shrunk by r; the distance to it, less r, rounds the corners. In a box
    // 10 wide and high with r = 2, half is 3 and the centre gives -3 - 2 = -5, the distance to the
    // side.
    Vec c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}, half{(b.x1 - b.x0) / 2 - r, (b.y1 - b.y0) / 2 - r};
    return {[=](Vec p) {
                Vec q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
                return length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) +
                       std::min(std::max(q.x, q.y), 0.0f) - r;
            },
            b};
}

Shape capsule(Vec a, Vec b, float r) {
    return {[=](Vec p) { return segmentDistance(p, a, b) - r; },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape polygon(std::vector<Vec> v) {
    // At least one point is needed. The box is built before v is moved into the lambda.
    Box box{v[0].x, v[0].y, v[0].x, v[0].y};
    for (Vec p : v) box = merge(box, {p.x, p.y, p.x, p.y});
    return {[v = std::move(v)](Vec p) {
                float d = 1e9f;
                bool inside = false;
                // j trails i and starts at the last point, so the closing edge is included.
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    d = std::min(d, segmentDistance(p, v[j], v[i]));
                    // Counts the edges crossed by a ray to the right; an odd count means inside.
                    // An edge with both ends on the same side of p.y is skipped, which also rules
                    // out division by zero for level edges.
                    if ((v[i].y > p.y) != (v[j].y > p.y) &&
                        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            box};
}

Shape strokes(const std::vector<std::vector<Vec>>& lines, float width) {
    std::vector<std::pair<Vec, Vec>> segments;
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& line : lines)
        for (size_t i = 0; i < line.size(); ++i) {
            // A line of one point is paired with itself and becomes a round dot.
            if (i + 1 < line.size() || line.size() == 1)
                segments.push_back({line[i], line[std::min(i + 1, line.size() - 1)]});
            box = merge(box, {line[i].x, line[i].y, line[i].x, line[i].y});
        }
    float r = width / 2;
    return {[segments = std::move(segments), r](Vec p) {
                float d = 1e9f;
                for (const auto& [a, b] : segments) d = std::min(d, segmentDistance(p, a, b));
                return d - r;
            },
            {box.x0 - r, box.y0 - r, box.x1 + r, box.y1 + r}};
}

Shape ellipse(Vec c, float rx, float ry) {
    // A polygon of 72 points, 5 degrees apart, stands in for the curve.
    std::vector<Vec> pts;
    for (int i = 0; i < 72; ++i)
        pts.push_back({c.x + rx * std::cos(i * kPi / 36), c.y + ry * std::sin(i * kPi / 36)});
    return polygon(pts);
}

Shape arc(Vec c, float r, float thickness, float from, float to) {
    float mid = (from + to) / 2, half = (to - from) / 2;
    return {[=](Vec p) {
                Vec q = p - c;
                float a = std::atan2(q.y, q.x) - mid;
                // Wraps the angle from the arc's middle into -kPi..kPi, so an arc may cross the
                // jump of atan2. With mid = -1.62, a point at angle 3 gives 4.62, which becomes
                // -1.66: past the `from` end, not the `to` end.
                a = std::remainder(a, 2 * kPi);
                if (std::abs(a) <= half) return std::abs(length(q) - r) - thickness / 2;
                // Outside the sweep the distance is to a disc at the nearer end, which gives the
                // arc round caps.
                float end = mid + (a > 0 ? half : -half);
                Vec e{c.x + r * std::cos(end), c.y + r * std::sin(end)};
                return length(p - e) - thickness / 2;
            },
            {c.x - r - thickness, c.y - r - thickness, c.x + r + thickness, c.y + r + thickness}};
}

Shape unite(const Shape& a, const Shape& b) {
    return {[=](Vec p) { return std::min(a.distance(p), b.distance(p)); }, merge(a.box, b.box)};
}

Shape subtract(const Shape& a, const Shape& b) {
    // Cutting can only remove area, so the box of a still covers the result.
    return {[=](Vec p) { return std::max(a.distance(p), -b.distance(p)); }, a.box};
}

Shape intersect(const Shape& a, const Shape& b) {
    Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
            std::min(a.box.y1, b.box.y1)};
    return {[=](Vec p) { return std::max(a.distance(p), b.distance(p)); }, box};
}

Shape grow(const Shape& s, float by) {
    return {[=](Vec p) { return s.distance(p) - by; },
            {s.box.x0 - by, s.box.y0 - by, s.box.x1 + by, s.box.y1 + by}};
}

// The line straddles the edge, half inside and half outside: width 2 on a circle of radius 58
// covers 57 to 59.
Shape outline(const Shape& s, float width) {
    Shape g = grow(s, width / 2);
    return {[=](Vec p) { return std::abs(s.distance(p)) - width / 2; }, g.box};
}

Shape moved(const Shape& s, Vec by) {
    return {[=](Vec p) { return s.distance(p - by); },
            {s.box.x0 + by.x, s.box.y0 + by.y, s.box.x1 + by.x, s.box.y1 + by.y}};
}

Shape place(const Shape& unit, Vec centre, float size, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Box b = unit.box;
    Box out{1e9f, 1e9f, -1e9f, -1e9f};
    // All four corners are turned, since after a rotation any of them may be the outermost.
    for (Vec k : {Vec{b.x0, b.y0}, Vec{b.x1, b.y0}, Vec{b.x0, b.y1}, Vec{b.x1, b.y1}}) {
        Vec w{centre.x + size * (k.x * c - k.y * s), centre.y + size * (k.x * s + k.y * c)};
        out = merge(out, {w.x, w.y, w.x, w.y});
    }
    return {[=](Vec p) {
                // Takes p back to unit coordinates by undoing the move, the scale and then the
                // rotation. The unit distance is multiplied by size to be in pixels again: 0.1 at
                // size 30 is 3. The size must not be zero.
                Vec q = (p - centre) * (1 / size);
                return unit.distance({q.x * c + q.y * s, -q.x * s + q.y * c}) * size;
            },
            out};
}

Shape suitShape(int suit) {
    switch (suit) {
        case 1:
            return unite(place(heart(-1), {0, -0.1f}, 0.92f), place(stem(), {0, 0.05f}, 0.9f));
        case 2:
            return place(heart(1), {0, 0.02f}, 1.02f);
        case 3: {
            // The small middle disc closes the gap between the three leaves, which stop about
            // 0.035 short of the origin.
            Shape leaves = unite(unite(circle({0, -0.25f}, 0.215f), circle({-0.235f, 0.08f}, 0.215f)),
                                 unite(circle({0.235f, 0.08f}, 0.215f), circle({0, 0.0f}, 0.12f)));
            return unite(leaves, place(stem(), {0, 0.05f}, 0.9f));
        }
        // Any suit other than 1 to 3 ends up here. The control points lie inside the straight
        // edges, so the sides of the diamond curve inwards.
        default: {
            std::vector<Vec> pts;
            curve(pts, {0, -0.5f}, {0.14f, -0.18f}, {0.39f, 0}, 10);
            curve(pts, {0.39f, 0}, {0.14f, 0.18f}, {0, 0.5f}, 10);
            curve(pts, {0, 0.5f}, {-0.14f, 0.18f}, {-0.39f, 0}, 10);
            curve(pts, {-0.39f, 0}, {-0.14f, -0.18f}, {0, -0.5f}, 10);
            return polygon(pts);
        }
    }
}
