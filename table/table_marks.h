#pragma once
#include <optional>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

// Two marks the table puts on itself for the person: the frame around the pile the held card would
// land on and the keyboard's focus around the pile of a card he may pick up. They show what the
// table says; they decide nothing.
class TableMarks {
public:
    // The frame and the focus as the scene has them; either may be absent, and then never shows.
    void attach(platform::GameObject* frame, platform::GameObject* focus);

    // The frame around the pile of `seat`, which lies at `place`; seat -1: no frame.
    void framePile(int seat, platform::Vec3 place);
    void hideFrame() { framePile(-1, {}); }
    // The seat whose pile is framed; -1: none.
    int framedSeat() const { return framedSeat_; }
    // Where the frame shows; none while it is hidden or absent.
    std::optional<platform::Vec3> frameAt() const;

    // The focus around `place`; none: hidden.
    void showFocus(std::optional<platform::Vec2> place);
    bool hasFocus() const { return focus_ != nullptr; }
    // Where the focus shows; none while it is hidden or absent.
    std::optional<platform::Vec3> focusAt() const;

private:
    platform::GameObject* frame_ = nullptr;
    platform::GameObject* focus_ = nullptr;
    int framedSeat_ = -1;
};
