#pragma once
#include <array>
#include <optional>

#include "platform/engine/math.h"
#include "platform/engine/screen.h"
#include "table/model/table.h"

// Where everything of the table lies for a shape of the screen: a pure function, in screen units
// (origin at the lower left). A 9:16 portrait gives the places the table was designed with; a taller
// or wider portrait spreads them, a lying screen has a layout of its own (the seats around a wide
// table, the person's seat at the bottom). The part of the screen used leaves out the unsafe edges
// and an ad banner's strip; when it is smaller than the design, the places draw together and the
// sizes stay.

struct TableShape {
    platform::Screen screen;
    std::optional<platform::Rect> banner;  // the ad banner's strip while one shows
    friend bool operator==(const TableShape&, const TableShape&) = default;
};

struct SeatPlaces {
    platform::Vec2 pile;     // the centre of the seat's own pile
    platform::Vec2 reserve;  // the centre of its turned-over pile
    platform::Rect plate;    // the name plate
    platform::Rect pileCount;
    platform::Rect reserveCount;
};

struct TablePlaces {
    static constexpr platform::Vec2 kCard{168, 240};
    static constexpr platform::Vec2 kCount{80, 52};

    platform::Rect area;                              // the part of the screen the table lies in
    std::array<SeatPlaces, model::kSeatCount> seats;  // seat 0 the centre, 4 the person
    platform::Vec2 stock;
    platform::Rect stockCount;
    platform::Rect turnLine;
    platform::Rect pause;
    platform::Rect rotate;
    platform::Rect message;  // the missed-move message, laid over the table
    // At an online table: the lines under the turn line (the lobby's code and seats; in play the
    // turn's time and who is away, two lines of kOnlineLine) and the lobby's controls, which lie
    // where the other seats show nobody yet.
    static constexpr float kOnlineLine = 47;
    platform::Rect onlineLines;
    platform::Rect onlineStart;
    platform::Rect onlineLeave;
};

// The part of the screen the table may use: the safe area without the banner's strip (a banner in
// the lower half leaves what is above it, one in the upper half what is below it).
platform::Rect tableArea(const TableShape& shape);
TablePlaces layOutTable(const TableShape& shape);

// The rectangle of that size centred on a point.
platform::Rect around(platform::Vec2 centre, platform::Vec2 size);
platform::Vec2 centreOf(const platform::Rect& r);
