#include "table/key_play.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "table/game.h"
#include "table/key_focus.h"
#include "table/model/rules.h"

using namespace platform;

namespace {

Vec2 arrow(const Input& in) {
    if (in.GetKeyDown(KeyCode::Left)) return {-1, 0};
    if (in.GetKeyDown(KeyCode::Right)) return {1, 0};
    if (in.GetKeyDown(KeyCode::Up)) return {0, 1};
    if (in.GetKeyDown(KeyCode::Down)) return {0, -1};
    return {};
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void KeyPlay::follow() {
    const Input& in = Engine::current().input;
    Vec2 direction = arrow(in);
    bool moved = direction.x != 0 || direction.y != 0;
    bool act = in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::Space);
    if ((!moved && !act) || game_.hold_ == Game::Hold::Pointer) return;
    if (game_.hold_ == Game::Hold::Keys) {
        if (moved) moveSeatFocus(direction);
        if (act) game_.drop(game_.players[focusTarget().seat]);
        return;
    }
    if (!game_.humanMayAct()) return;
    std::vector<int> pickable = game_.pickableCards();
    if (pickable.empty()) return;
    // The first key only shows the focus, unless it picks up at once.
    if (!used_ || !contains(pickable, focusCard_))
        focusCard_ = firstCardToFocus(pickable);
    else if (moved)
        moveCardFocus(direction, pickable);
    used_ = true;
    if (act && game_.pickUp(game_.cardObject(focusCard_)->gameObject(), Game::Hold::Keys)) {
        focusSeat_ = tapTarget(game_.table_, focusCard_);
        carryToFocusedSeat();
    }
    game_.showPickable();
}

void KeyPlay::stopCarrying() {
    if (carry_) carry_->Kill(false);
}

std::optional<Vec2> KeyPlay::focusPlace(bool mayAct) {
    std::vector<int> pickable = game_.pickableCards();
    if (mayAct && used_ && !contains(pickable, focusCard_)) focusCard_ = firstCardToFocus(pickable);
    if (!mayAct || !used_ || focusCard_ == 0) return std::nullopt;
    return pilePlace(focusCard_);
}

// The card the focus starts on: the own top card when it fits somewhere (it goes first), else the
// drawn card.
int KeyPlay::firstCardToFocus(const std::vector<int>& pickable) const {
    if (pickable.empty()) return 0;
    const model::Table& table = game_.table_;
    int top = table.seats[game_.myPlayerNum].top();
    if (contains(pickable, top) && !model::targets(table, top).empty()) return top;
    return pickable.back();
}

// Where a pickable card lies: the pile it tops (a card landing there may still be on its way).
Vec2 KeyPlay::pilePlace(int card) const {
    Player* me = game_.players[game_.myPlayerNum];
    if (card == game_.table_.seats[game_.myPlayerNum].top()) return me->getDeck()->position().xy();
    if (!game_.isDeckEmpty()) return game_.superDeck->position().xy();
    return me->getDeck1()->position().xy();
}

void KeyPlay::moveCardFocus(Vec2 direction, const std::vector<int>& pickable) {
    std::vector<Vec2> places;
    for (int value : pickable) places.push_back(pilePlace(value));
    int from = int(std::find(pickable.begin(), pickable.end(), focusCard_) - pickable.begin());
    focusCard_ = pickable[focusStep(places, from, direction)];
}

// The seats in play, the centre pile among them, each at its own pile.
void KeyPlay::moveSeatFocus(Vec2 direction) {
    std::vector<int> seats;
    std::vector<Vec2> places;
    for (int k = 0; k < model::kSeatCount; ++k)
        if (game_.table_.seats[k].present) {
            seats.push_back(k);
            places.push_back(game_.players[k]->getDeck()->position().xy());
        }
    int from = int(std::find(seats.begin(), seats.end(), focusSeat_) - seats.begin());
    focusSeat_ = seats[focusStep(places, from, direction)];
    carryToFocusedSeat();
}

// The held card goes over the focused seat's pile; it lands there if the seat takes it, else home.
DropTarget KeyPlay::focusTarget() const {
    bool taken = takes(game_.table_, focusSeat_, game_.selectedCard->cardValue);
    return {taken ? focusSeat_ : game_.myPlayerNum, taken};
}

void KeyPlay::carryToFocusedSeat() {
    if (carry_) carry_->Kill(false);
    carry_ = DOMove(game_.obj.get(), game_.players[focusSeat_]->getDeck()->position(), 0.15f);
    game_.aimAt(focusTarget());
}
