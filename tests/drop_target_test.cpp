#include "table/drop_target.h"

#include <gtest/gtest.h>

using platform::Rect;

namespace {

// Piles 168 x 240 in a row 200 apart: seats 0 to 3 at x 0, 200, 400, 600; the human's (4) below.
std::vector<PileArea> row() {
    std::vector<PileArea> piles;
    for (int k = 0; k <= 3; ++k) piles.push_back({k, {k * 200.0f, 1000, 168, 240}});
    piles.push_back({4, {200, 200, 168, 240}});
    return piles;
}

Rect cardAt(float x, float y) {
    return {x, y, 168, 240};
}

}  // namespace

TEST(DropTarget, TheMostCoveredPileTakesTheCardWhenItMayElseTheNearestElseHome) {
    model::Table t;
    t.deck = 36;
    t.human = t.active = 4;
    t.seats[0].own = {113};
    t.seats[1].own = {106};  // takes a 7
    t.seats[2].own = {306};  // takes a 7
    t.seats[3].own = {310};
    t.seats[4].own = {107};
    struct Case {
        const char* what;
        Rect held;
        DropTarget expected;
    } cases[] = {
        {"squarely over seat 1", cardAt(200, 1000), {1, true}},
        {"by its lower edge over seat 1", cardAt(200, 1200), {1, true}},
        {"between 1 and 2, more over 2", cardAt(320, 1000), {2, true}},
        {"between 1 and 2, more over 1", cardAt(260, 1000), {1, true}},
        {"over a refusing pile only", cardAt(600, 1000), {4, false}},
        {"over the own pile", cardAt(220, 230), {4, true}},
        {"over nothing", cardAt(200, 600), {4, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(dropTarget(t, 107, c.held, row(), 150), c.expected) << c.what;

    // Mostly over seat 0's pile, which refuses it, and nearer the centre of seat 1's.
    std::vector<PileArea> close{{0, {0, 0, 168, 240}}, {1, {120, 140, 168, 240}}};
    EXPECT_EQ(dropTarget(t, 107, cardAt(0, 140), close, 150), (DropTarget{1, true}));

    t.seats[2].present = false;  // a seat out of the game takes nothing, even over its place
    EXPECT_EQ(dropTarget(t, 107, cardAt(320, 1000), row(), 150), (DropTarget{1, true}));
}

TEST(DropTarget, ATapTriesTheSeatsInTheOrderOfTheMissedMoveMessage) {
    model::Table t;
    t.deck = 36;
    t.human = t.active = 4;
    t.seats[0].own = {106};
    t.seats[1].own = {206};
    t.seats[2].own = {113};
    t.seats[3].own = {306};
    EXPECT_EQ(tapTarget(t, 107), 3);
    t.seats[3].own = {310};
    EXPECT_EQ(tapTarget(t, 107), 1);
    t.seats[1].own.clear();
    EXPECT_EQ(tapTarget(t, 107), 0);
    EXPECT_EQ(tapTarget(t, 112), 4) << "a card that fits nowhere goes home";
}
