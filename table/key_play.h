#pragma once
#include <optional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "table/drop_target.h"

class Game;

// Keyboard play, for those who cannot drag: the arrow keys move a focus over the cards the person
// may pick up and, while he holds one, over the seats; Enter or Space picks the card up and puts it
// down where the focus is. Back puts a held card back (the table's GUI step). It plays through the
// table's own pick-up and drop, as the pointer does.
class KeyPlay {
public:
    explicit KeyPlay(Game& game) : game_(game) {}

    // The keys of this frame, in the person's turn.
    void follow();
    // The pointer plays now: the focus goes.
    void pointerTookOver() { used_ = false; }
    // The held card was let go of: a carry under way stops.
    void stopCarrying();
    // Where the focus shows now, once the keys have played (it moves on to another card the person
    // may pick up when its own went); none: it does not show.
    std::optional<platform::Vec2> focusPlace(bool mayAct);
    int focusedCard() const { return focusCard_; }
    int focusedSeat() const { return focusSeat_; }

private:
    int firstCardToFocus(const std::vector<int>& pickable) const;
    platform::Vec2 pilePlace(int card) const;
    void moveCardFocus(platform::Vec2 direction, const std::vector<int>& pickable);
    void moveSeatFocus(platform::Vec2 direction);
    DropTarget focusTarget() const;
    void carryToFocusedSeat();

    Game& game_;
    bool used_ = false;  // the keyboard plays: its focus shows
    int focusCard_ = 0;
    int focusSeat_ = -1;
    platform::TweenPtr carry_;  // the keys carry the held card to the focused seat
};
