/*
 * Chooses the seat that gets a card the human drops or taps. A drop is measured against each
 * present seat's pile, by covered area and by distance between centres, and only then are the
 * rules asked, through takes. Both choices fall back to the human's own seat.
 */
#include "table/drop_target.h"

#include <algorithm>
#include <limits>

#include "table/model/rules.h"

using platform::Rect;
using platform::Vec2;

namespace {

float overlap(const Rect& a, const Rect& b) {
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    // Rectangles that are apart or only touch give a width or height of zero or less, hence no
    // area.
    return w > 0 && h > 0 ? w * h : 0;
}

Vec2 centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

bool takes(const model::Table& table, int seat, int card) {
    return seat == table.human || model::accepts(table, seat, card);
}

DropTarget dropTarget(const model::Table& table, int card, Rect held, const std::vector<PileArea>& piles,
                      float radius) {
    const PileArea* covered = nullptr;
    const PileArea* nearest = nullptr;
    float most = 0, nearestDistance = std::numeric_limits<float>::max();
    for (const PileArea& pile : piles) {
        if (!table.seats[pile.seat].present) continue;
        // Strictly more, so that a pile not covered at all is no candidate and the first of two
        // equal ones stays.
        if (float area = overlap(held, pile.rect); area > most) {
            most = area;
            covered = &pile;
        }
        float d = (centre(held) - centre(pile.rect)).length();
        if (d < radius && d < nearestDistance) {
            nearestDistance = d;
            nearest = &pile;
        }
    }
    // The most covered pile has the first say; if its seat refuses the card, the nearest one is
    // tried.
    for (const PileArea* pile : {covered, nearest})
        if (pile && takes(table, pile->seat, card)) return {pile->seat, true};
    return {table.human, false};
}

int tapTarget(const model::Table& table, int card) {
    std::vector<int> seats = model::targets(table, card);  // in seat order
    return seats.empty() ? table.human : seats.back();
}
