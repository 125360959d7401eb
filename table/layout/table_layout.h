#pragma once
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "table/layout/table_places.h"

// Puts the table scene's objects where the layout has them for the screen's shape, and again at
// once whenever the shape changes (a phone turned, a window resized, an ad banner come or gone).
class TableLayout {
public:
    // The objects it places, found by their names in the table scene.
    struct Objects {
        platform::GameObject* canvas = nullptr;
        platform::GameObject* stock = nullptr;
        std::array<platform::GameObject*, model::kSeatCount> seats{};
        platform::GameObject* turnLine = nullptr;
        platform::GameObject* pause = nullptr;
        platform::GameObject* rotate = nullptr;
        platform::GameObject* message = nullptr;
    };

    // Where each pile lay before a new layout and lies now, in screen units: the cards that lie on a
    // pile or fly to it follow it.
    struct Moves {
        platform::Vec2 canvasBefore;  // the canvas's centre before (cards lying on it moved with it)
        std::vector<std::pair<platform::Vec2, platform::Vec2>> piles;
        // The place a card at `before` goes to: the new place of the pile it lay on, if it did.
        std::optional<platform::Vec2> follow(platform::Vec2 before) const;
    };

    void attach(const Objects& objects);
    // Lays the table out for the shape when it differs from the last one; what moved.
    std::optional<Moves> follow(const TableShape& shape);
    const TablePlaces& places() const { return places_; }

private:
    std::vector<platform::GameObject*> piles() const;
    void apply();

    Objects objects_;
    std::optional<TableShape> shape_;
    TablePlaces places_;
    std::vector<platform::Vec2> pilesLaid_;  // each pile's place as laid out last
    platform::Vec2 canvasLaid_;
};
