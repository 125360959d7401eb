#include "table/pointer_play.h"

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/ui.h"
#include "table/game.h"

using namespace platform;

void PointerPlay::began(Vec2 at) {
    game_.keys_.pointerTookOver();  // the pointer plays now: the keyboard's focus goes
    GameObject* hit = nullptr;
    if (!game_.obj)
        for (GameObject* o : RaycastAll(game_.pos.xy()))
            if (o->tag == Game::DRAGGED_TAG) {
                hit = o;
                break;
            }
    if (hit && game_.pickUp(hit, Game::Hold::Pointer)) {
        grab_ = hit->localPosition.xy() - at;
        byFinger_ = Engine::current().input.touchCount() > 0;
        pressedAt_ = game_.pos.xy();
        dragged_ = false;
    }
    game_.showPickable();
    game_.click = ClickState::None;
}

// The held card keeps the place where the mouse took it; a finger carries it a little above itself,
// so that its rank and the frame of the pile it would land on show. It stops at the canvas border.
void PointerPlay::moved(Vec2 at) {
    if (game_.hold_ != Game::Hold::Pointer || !game_.obj || !game_.selectedCard) return;
    if ((game_.pos.xy() - pressedAt_).length() >= Game::kTapSlop) dragged_ = true;
    GameObject* o = game_.obj.get();
    Vec2 to = at + (byFinger_ && dragged_ ? Vec2{0, Game::kFingerLift} : grab_);
    Rect r = o->rect();
    Vec2 s = o->localScale.xy();
    Vec2 low{to.x + r.x * s.x, to.y + r.y * s.y};
    Vec2 high{to.x + r.xMax() * s.x, to.y + r.yMax() * s.y};
    Rect room = game_.canvas->rect();
    if (room.contains(low) && room.contains(high)) o->localPosition = {to.x, to.y, 0};
    game_.aimAt(game_.heldCardTarget());
}

// A drag lands on the pile the card lies over, and goes back where it was taken, with no move made,
// when it lies over none; a tap sends the card to a seat that takes it.
void PointerPlay::ended() {
    if (game_.hold_ == Game::Hold::Pointer && game_.obj && game_.selectedCard) {
        DropTarget target = dragged_
                                ? game_.heldCardTarget()
                                : DropTarget{tapTarget(game_.table_, game_.selectedCard->cardValue), true};
        if (target.over)
            game_.drop(game_.players[target.seat]);
        else
            game_.putBack();
    }
    game_.click = ClickState::None;
}
