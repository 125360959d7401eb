#pragma once
#include "platform/engine/math.h"

class Game;

// Play with the mouse or a finger: a press on a card the person may pick up takes it, a drag carries
// it (a finger a little above itself, so that its rank and the frame of the pile under it show), and
// the release lands it on the pile it lies over or, after a mere tap, on a seat that takes it. It
// plays through the table's own pick-up and drop, as the keys do.
class PointerPlay {
public:
    explicit PointerPlay(Game& game) : game_(game) {}

    // The pointer's phases as the table's GUI step recorded them; `at` is on the canvas.
    void began(platform::Vec2 at);
    void moved(platform::Vec2 at);
    void ended();

private:
    Game& game_;
    platform::Vec2 grab_;       // the held card's centre from the pointer, on the canvas
    platform::Vec2 pressedAt_;  // where the pointer took the card, on the screen
    bool dragged_ = false;      // the pointer has moved beyond a tap since
    bool byFinger_ = false;     // a touch holds the card, not the mouse
};
