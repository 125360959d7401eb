#include "table/table_marks.h"

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

void TableMarks::attach(GameObject* frame, GameObject* focus) {
    frame_ = frame;
    focus_ = focus;
    framedSeat_ = -1;
}

// Drawn above every card, the held one too, so that it shows around the pile under the card.
void TableMarks::framePile(int seat, Vec3 place) {
    framedSeat_ = seat;
    if (!frame_) return;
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
