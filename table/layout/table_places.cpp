#include "table/layout/table_places.h"

#include <algorithm>
#include <cmath>

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::Rect;
using platform::Vec2;

namespace {

constexpr Vec2 kCentrePlate{200, 52};
constexpr Vec2 kSeatPlate{240, 60};
constexpr Vec2 kOwnPlate{300, 64};
constexpr Vec2 kTurnLine{760, 90};
constexpr Vec2 kRoundControl{160, 160};
constexpr Vec2 kMessage{940, 340};
constexpr float kOnlineLinesHeight = 340;
constexpr Vec2 kOnlineStart{460, 140};
constexpr Vec2 kOnlineLeave{460, 110};
// A counter lies at a lower corner of its pile, half over the felt beside it.
constexpr float kCountAside = 132, kCountBelow = 100;

// How places of the design lie in the table's area. Each place keeps to an edge (or to the middle)
// of the area; in an area smaller than the design, the distances draw together.
struct Frame {
    Rect area;
    Vec2 design;  // the design's size
    float sx = 1, sy = 1;

    Frame(Rect a, Vec2 d) : area(a), design(d) {
        sx = std::min(1.0f, a.width / d.x);
        sy = std::min(1.0f, a.height / d.y);
    }
    float left(float x) const { return area.x + x * sx; }
    float right(float x) const { return area.xMax() - (design.x - x) * sx; }
    float middleX(float x) const { return area.x + area.width / 2 + (x - design.x / 2) * sx; }
    float bottom(float y) const { return area.y + y * sy; }
    float top(float y) const { return area.yMax() - (design.y - y) * sy; }
    float middleY(float y) const { return area.y + area.height / 2 + (y - design.y / 2) * sy; }
};

Vec2 rounded(Vec2 p) {
    return {std::round(p.x), std::round(p.y)};
}

Rect countBeside(Vec2 pile, float side) {
    return around({pile.x + side * kCountAside, pile.y - kCountBelow}, TablePlaces::kCount);
}

// One seat: its pile, its reserve and plate at fixed offsets from the pile, each counter on its side.
SeatPlaces seat(Vec2 pile, Vec2 reserveOffset, Vec2 plateOffset, Vec2 plateSize, float pileSide,
                float reserveSide) {
    SeatPlaces s;
    s.pile = rounded(pile);
    s.reserve = s.pile + reserveOffset;
    s.plate = around(s.pile + plateOffset, plateSize);
    s.pileCount = countBeside(s.pile, pileSide);
    s.reserveCount = countBeside(s.reserve, reserveSide);
    return s;
}

// The design: a 1080 x 1920 portrait. The person's row keeps to the bottom, the turn line and the
// pause control to the top, the centre and the other seats to the middle; the side seats keep to
// their edges. A taller screen spreads the middle: the seat across the table rises by a fifth of the
// height to spare, the centre row sinks by a tenth.
TablePlaces portrait(Rect area) {
    Frame f(area, {kScreenWidth, kScreenHeight});
    TablePlaces t;
    t.area = area;
    float spare = std::max(0.0f, area.height - kScreenHeight);
    float row = f.middleY(1060) - spare / 10;
    t.seats[0] = seat({f.middleX(540), row}, {0, 0}, {0, -160}, kCentrePlate, 1, 1);
    t.seats[1] = seat({f.left(160), row}, {0, -280}, {0, 175}, kSeatPlate, 1, 1);
    t.seats[2] = seat({f.middleX(540), f.middleY(1480) + spare / 5}, {260, 0}, {0, 170}, kSeatPlate, -1, 1);
    t.seats[3] = seat({f.right(920), row}, {0, -280}, {0, 175}, kSeatPlate, -1, -1);
    t.seats[4] = seat({f.middleX(390), f.bottom(340)}, {550, 0}, {150, -190}, kOwnPlate, -1, -1);
    t.stock = rounded({f.middleX(690), f.bottom(340)});
    t.rotate = around(rounded({f.middleX(120), f.bottom(340)}), kRoundControl);
    t.turnLine = around(rounded({f.middleX(500), f.top(1820)}), kTurnLine);
    t.pause = around(rounded({f.right(980), f.top(1820)}), kRoundControl);
    t.message = around(rounded({f.middleX(540), f.middleY(660)}), kMessage);
    t.stockCount = countBeside(t.stock, 1);
    // Centred under the turn line, clear of the pause control beside it.
    float linesHalf = t.pause.x - 10 - centreOf(t.turnLine).x;
    t.onlineLines = {centreOf(t.turnLine).x - linesHalf, t.turnLine.y - kOnlineLinesHeight, 2 * linesHalf,
                     kOnlineLinesHeight};
    t.onlineStart = around(rounded({f.middleX(540), f.bottom(660)}), kOnlineStart);
    t.onlineLeave = around(rounded({f.middleX(540), f.bottom(520)}), kOnlineLeave);
    return t;
}

// A lying screen: 1920 x 1080 at least. The centre column holds the seat across the table, the
// centre pile and the person's row, the first two with their plates beside them; the other two
// seats sit at the side edges; the turn line lies at the upper left, the pause control at the upper
// right.
TablePlaces landscape(Rect area) {
    Frame f(area, {kScreenHeight, kScreenWidth});
    TablePlaces t;
    t.area = area;
    float cx = area.x + area.width / 2;
    auto x = [&](float offset) { return cx + offset * f.sx; };
    t.seats[0] = seat({x(0), f.middleY(550)}, {0, 0}, {-204, 0}, kCentrePlate, 1, 1);
    t.seats[1] = seat({f.left(180), f.middleY(600)}, {0, -280}, {0, 175}, kSeatPlate, 1, 1);
    t.seats[2] = seat({x(0), f.top(840)}, {260, 0}, {-224, 0}, kSeatPlate, 1, 1);
    t.seats[3] = seat({f.right(1740), f.middleY(600)}, {0, -280}, {0, 175}, kSeatPlate, -1, -1);
    t.seats[4] = seat({x(-150), f.bottom(260)}, {550, 0}, {150, -190}, kOwnPlate, -1, -1);
    t.stock = rounded({x(150), f.bottom(260)});
    t.rotate = around(rounded({x(-420), f.bottom(260)}), kRoundControl);
    float lineLeft = area.x + 30 * f.sx, lineRight = t.seats[2].pile.x - TablePlaces::kCard.x / 2 - 20;
    float lineWidth = std::min(kTurnLine.x, lineRight - lineLeft);
    t.turnLine = {std::round(lineLeft), std::round(f.top(1010) - kTurnLine.y / 2), std::round(lineWidth),
                  kTurnLine.y};
    t.pause = around(rounded({f.right(1820), f.top(980)}), kRoundControl);
    t.message = around(rounded({x(0), f.middleY(400)}), kMessage);
    t.stockCount = countBeside(t.stock, 1);
    // The lines from the turn line's left to the centre column; the controls right of the centre.
    float linesRight = t.seats[0].pile.x - TablePlaces::kCard.x / 2 - 20;
    t.onlineLines = {std::round(lineLeft), t.turnLine.y - kOnlineLinesHeight,
                     std::round(linesRight - lineLeft), kOnlineLinesHeight};
    t.onlineStart = around(rounded({x(480), f.middleY(620)}), kOnlineStart);
    t.onlineLeave = around(rounded({x(480), f.middleY(460)}), kOnlineLeave);
    return t;
}

}  // namespace

Rect around(Vec2 c, Vec2 size) {
    return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

Vec2 centreOf(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

Rect tableArea(const TableShape& shape) {
    Rect a = shape.screen.safeRect();
    if (!shape.banner || shape.banner->height <= 0) return a;
    const Rect& b = *shape.banner;
    if (b.y + b.height / 2 < shape.screen.height / 2) {
        float bottom = std::max(a.y, b.yMax());
        return {a.x, bottom, a.width, a.yMax() - bottom};
    }
    return {a.x, a.y, a.width, std::min(a.yMax(), b.y) - a.y};
}

TablePlaces layOutTable(const TableShape& shape) {
    Rect area = tableArea(shape);
    return shape.screen.landscape() ? landscape(area) : portrait(area);
}
