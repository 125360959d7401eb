/*
 * Shows and hides the table's marks by moving and switching scene objects it does not own. Every
 * call compares the wanted state with the present one and switches an object only when they
 * differ.
 */
#include "table/table_marks.h"

#include <algorithm>
#include <string>

#include "platform/engine/ui.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

void TableMarks::attach(GameObject* frame, GameObject* focus) {
    frame_ = frame;
    focus_ = focus;
    // A frame of another scene starts with no seat framed.
    framedSeat_ = -1;
}

// Drawn above every card, the held one too, so that it shows around the pile under the card.
void TableMarks::framePile(int seat, Vec3 place) {
    // Kept even when the scene has no frame, so framedSeat() still answers.
    framedSeat_ = seat;
    if (!frame_) return;
    // Placed before it is switched on, so it does not show at its old pile.
    if (seat >= 0) frame_->setPosition(place);
    if (frame_->activeSelf() != (seat >= 0)) frame_->SetActive(seat >= 0);
}

std::optional<Vec3> TableMarks::frameAt() const {
    if (!frame_ || !frame_->activeSelf()) return std::nullopt;
    return frame_->position();
}

void TableMarks::showFocus(std::optional<Vec2> place) {
    if (!focus_) return;
    if (place) focus_->setPosition({place->x, place->y, 0});
    if (focus_->activeSelf() != place.has_value()) focus_->SetActive(place.has_value());
}

std::optional<Vec3> TableMarks::focusAt() const {
    if (!focus_ || !focus_->activeSelf()) return std::nullopt;
    return focus_->position();
}

void TableMarks::glow(const std::unordered_map<int, platform::Ref<Card>>& cards, bool mayAct,
                      const std::function<bool(const Card*)>& pickable) {
    // Visits every card, so that those no longer pickable lose their glow. `pickable` is not asked
    // while the person may not act.
    for (const auto& [value, card] : cards)
        if (card) card->showGlow(mayAct && pickable(card.get()));
}

namespace {

void showPileCount(GameObject* pile, int cards) {
    GameObject* badge = pile ? pile->Find("count") : nullptr;
    if (!badge) return;
    if (badge->activeSelf() != (cards > 0)) badge->SetActive(cards > 0);
    if (cards > 0) badge->Find("label")->GetComponent<platform::Text>()->text = std::to_string(cards);
}

}  // namespace

void TableMarks::showCounts(const model::Table& table, GameObject* stock, const std::vector<Player*>& seats,
                            int landed) {
    int left = int(table.stock.size());
    // With 30 cards in the stock and 10 landed the counter shows 10; the smaller number keeps it
    // from exceeding the stock.
    showPileCount(stock, table.phase == model::Phase::Dealing ? std::min(landed, left) : left);
    for (Player* p : seats) {
        const model::Seat& seat = table.seats[p->num];
        showPileCount(p->getDeck(), int(seat.own.size()));
        showPileCount(p->getDeck1(), int(seat.reserve.size()));
    }
}
