#pragma once
#include <vector>

#include "platform/engine/math.h"
#include "table/model/table.h"

// Which seat a card the human lets go of, or taps, goes to: pure functions of the table and, for a
// drop, of where the card and the piles lie on the screen.

// A seat's own pile as it lies on the screen.
struct PileArea {
    int seat = 0;
    platform::Rect rect;
};

struct DropTarget {
    int seat = 0;       // the seat that takes the card
    bool over = false;  // the card lies over that seat's pile; else it goes home for want of a pile
    friend bool operator==(const DropTarget&, const DropTarget&) = default;
};

// A seat takes one of the human's cards onto its own pile: the human's own seat always does, another
// seat when the card fits its top card.
bool takes(const model::Table& table, int seat, int card);

// The card at `held` goes to the seat in play whose pile it covers most, when that seat takes it;
// else to the seat whose pile lies nearest the card's centre, less than `radius` away, when that seat
// takes it; else to the human's own seat.
DropTarget dropTarget(const model::Table& table, int card, platform::Rect held,
                      const std::vector<PileArea>& piles, float radius);

// A tapped card goes to the first seat that accepts it in the order the missed-move message names
// seats (the highest seat first), else to the human's own seat.
int tapTarget(const model::Table& table, int card);
