/*
 * Builds a shape for a short text from pen paths. Each character becomes a set of polylines in
 * glyph units, made of straight runs, arcs and curves; lettering lays these side by side, measures
 * the whole, maps it to pixels around the centre and hands all the lines to strokes at once.
 * Widths are measured from the points themselves, so a glyph can be redrawn without a table of
 * advances to update.
 */
#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Line = std::vector<Vec>;

constexpr float kPi = std::numbers::pi_v<float>;
// Glyph paths are drawn on a body 100 units tall (y down) with a pen this wide.
constexpr float kPen = 19;
// Clear space between the ink of neighbours. Half a pen sticks out on either side, so the paths
// themselves stand kPen + kGap = 28 apart.
constexpr float kGap = 9;

// Angles in half-turns, clockwise from +x.
Line arc(Vec c, float rx, float ry, float from, float to, int steps = 28) {
    Line out;
    // Both ends are included, giving steps + 1 points, so a joined line starts exactly where the
    // arc stops.
    for (int i = 0; i <= steps; ++i) {
        float a = kPi * (from + (to - from) * i / steps);
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return out;
}

Line ring(Vec c, float rx, float ry) {
    return arc(c, rx, ry, 0, 2, 48);
}

Line bend(Vec a, Vec control, Vec b, int steps = 16) {
    Line out;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        out.push_back(a * (u * u) + control * (2 * u * t) + b * (t * t));
    }
    return out;
}

// Strokes link consecutive points of a line, so the end of a and the start of b get a straight
// segment between them.
Line join(Line a, const Line& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Line> turned(std::vector<Line> lines, float width) {
    for (Line& l : lines)
        for (Vec& p : l) p = {width - p.x, 100 - p.y};
    return lines;
}

std::vector<Line> glyph(char ch) {
    switch (ch) {
        case '0':
            return {ring({28, 50}, 28, 50)};
        case '1':
            return {{{2, 22}, {24, 0}, {24, 100}}};
        case '2':
            // The arc stops at 0.2 half-turns, near (51, 45), and the join draws the diagonal from
            // there to (0, 100).
            return {join(arc({28, 28}, 28, 28, -0.92f, 0.2f), {{0, 100}, {58, 100}})};
        case '3':
            return {arc({27, 24}, 25, 24, -0.88f, 0.5f),
                    arc({28, 73}, 28, 27, -0.5f, 0.86f),
                    {{12, 48}, {27, 48}}};
        case '4':
            return {{{42, 100}, {42, 0}, {0, 68}, {58, 68}}};
        case '5':
            return {join({{52, 0}, {10, 0}, {6, 47}}, arc({28, 70}, 30, 30, -0.78f, 0.82f))};
        case '6':
            return {ring({29, 71}, 29, 29), bend({52, 3}, {2, 10}, {0, 71})};
        case '7':
            return {{{0, 0}, {56, 0}, {18, 100}}};
        case '8':
            return {ring({28, 24}, 23, 24), ring({28, 73}, 28, 27)};
        case '9':
            // The width 58 is that of the ring in '6', so the turned glyph keeps its place.
            return turned(glyph('6'), 58);
        case 'J':
            return {join({{18, 0}, {46, 0}}, arc({24, 74}, 22, 26, 0, 0.95f))};
        case 'Q':
            return {ring({32, 50}, 32, 50), {{38, 72}, {64, 100}}};
        case 'K':
            return {{{0, 0}, {0, 100}}, {{54, 0}, {0, 62}}, {{20, 41}, {58, 100}}};
        case 'A':
            return {{{0, 100}, {31, 0}, {62, 100}}, {{13, 66}, {49, 66}}};
        default:
            // With no points there is no width to measure, so lettering's text must hold only the
            // characters above.
            return {};
    }
}

}  // namespace

Shape lettering(std::string_view text, Vec centre, float height, float squeeze) {
    std::vector<Line> lines;
    float pen = 0;
    for (char ch : text) {
        std::vector<Line> g = glyph(ch);
        float left = 1e9f, right = -1e9f;
        for (const Line& l : g)
            for (Vec p : l) left = std::min(left, p.x), right = std::max(right, p.x);
        for (Line& l : g) {
            for (Vec& p : l) p.x += pen - left;
            lines.push_back(std::move(l));
        }
        pen += right - left + kPen + kGap;
    }
    // Drops the pen and gap added after the last glyph. For "10" the paths are 22 and 56 wide, so
    // pen ends at 134 and width is 106. The scale counts the pen, as half of it sticks out above
    // and below the 100-unit body.
    float width = pen - kPen - kGap, k = height / (100 + kPen);
    for (Line& l : lines)
        for (Vec& p : l) p = {centre.x + (p.x - width / 2) * k * squeeze, centre.y + (p.y - 50) * k};
    return strokes(lines, kPen * k);
}
