#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/tween.h"
#include "table/game.h"
#include "table/key_focus.h"
#include "table/model/rules.h"

using namespace platform;

// Keyboard play, for those who cannot drag: the arrow keys move a focus over the cards the human may
// pick up and, while he holds one, over the seats; Enter or Space picks the card up and puts it down
// where the focus is. Back puts a held card back (OnGUI).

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

// The cards the human may pick up now: his own top card and the top card of the pile he draws from.
std::vector<int> Game::pickableCards() const {
    std::vector<int> cards;
    for (int value : model::pickableCards(table_))
        if (value && mayPickUp(value)) cards.push_back(value);
    return cards;
}

// The card the focus starts on: the own top card when it fits somewhere (it goes first), else the
// drawn card.
int Game::firstCardToFocus(const std::vector<int>& pickable) const {
    if (pickable.empty()) return 0;
    int top = table_.seats[myPlayerNum].top();
    if (contains(pickable, top) && !model::targets(table_, top).empty()) return top;
    return pickable.back();
}

void Game::followKeys() {
    const Input& in = Engine::current().input;
    Vec2 direction = arrow(in);
    bool moved = direction.x != 0 || direction.y != 0;
    bool act = in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::Space);
    if ((!moved && !act) || hold_ == Hold::Pointer) return;
    if (hold_ == Hold::Keys) {
        if (moved) moveSeatFocus(direction);
        if (act) drop(players[focusTarget().seat]);
        return;
    }
    if (!humanMayAct()) return;
    std::vector<int> pickable = pickableCards();
    if (pickable.empty()) return;
    // The first key only shows the focus, unless it picks up at once.
    if (!keysUsed_ || !contains(pickable, focusCard_))
        focusCard_ = firstCardToFocus(pickable);
    else if (moved)
        moveCardFocus(direction, pickable);
    keysUsed_ = true;
    if (act && pickUp(cardObject(focusCard_)->gameObject(), Hold::Keys)) {
        focusSeat_ = tapTarget(table_, focusCard_);
        carryToFocusedSeat();
    }
    showPickable();
}

// Where a pickable card lies: the pile it tops (a card landing there may still be on its way).
Vec2 Game::pilePlace(int card) const {
    if (card == table_.seats[myPlayerNum].top()) return players[myPlayerNum]->getDeck()->position().xy();
    if (!isDeckEmpty()) return superDeck->position().xy();
    return players[myPlayerNum]->getDeck1()->position().xy();
}

void Game::moveCardFocus(Vec2 direction, const std::vector<int>& pickable) {
    std::vector<Vec2> places;
    for (int value : pickable) places.push_back(pilePlace(value));
    int from = int(std::find(pickable.begin(), pickable.end(), focusCard_) - pickable.begin());
    focusCard_ = pickable[focusStep(places, from, direction)];
}

// The seats in play, the centre pile among them, each at its own pile.
void Game::moveSeatFocus(Vec2 direction) {
    std::vector<int> seats;
    std::vector<Vec2> places;
    for (int k = 0; k < model::kSeatCount; ++k)
        if (table_.seats[k].present) {
            seats.push_back(k);
            places.push_back(players[k]->getDeck()->position().xy());
        }
    int from = int(std::find(seats.begin(), seats.end(), focusSeat_) - seats.begin());
    focusSeat_ = seats[focusStep(places, from, direction)];
    carryToFocusedSeat();
}

// The held card goes over the focused seat's pile; it lands there if the seat takes it, else home.
DropTarget Game::focusTarget() const {
    bool taken = takes(table_, focusSeat_, selectedCard->cardValue);
    return {taken ? focusSeat_ : myPlayerNum, taken};
}

void Game::carryToFocusedSeat() {
    if (carry_) carry_->Kill(false);
    carry_ = DOMove(obj.get(), players[focusSeat_]->getDeck()->position(), 0.15f);
    aimAt(focusTarget());
}
