#pragma once
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "table/card.h"
#include "table/model/table.h"
#include "table/player.h"

// The marks the table puts on itself for the person: the glow under the cards he may pick up, the
// frame around the pile the held card would land on, the keyboard's focus around the pile of a card
// he may pick up, and each pile's counter. They show what the table says; they decide nothing.
class TableMarks {
public:
    // A soft glow under each card `pickable` answers for while the person may act, under none
    // otherwise.
    void glow(const std::unordered_map<int, platform::Ref<Card>>& cards, bool mayAct,
              const std::function<bool(const Card*)>& pickable);

    // Each pile's counter (an object "count" with a text "label", hidden while the pile is empty):
    // the stock's, which counts only the `landed` cards while they are dealt, and each seat's own and
    // reserve pile.
    void showCounts(const model::Table& table, platform::GameObject* stock, const std::vector<Player*>& seats,
                    int landed);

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
