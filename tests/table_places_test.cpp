// The table's layout as a pure function of the screen's shape.
#include "table/layout/table_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A device as the page sees it: its width and height in CSS pixels.
struct Viewport {
    // More than a label: a name containing "notch" gives the shape its insets and takes the banner
    // case away.
    const char* name;
    float width, height;
};

// The 844 x 390 shape stands here twice, once plain and once with a notch.
const Viewport kViewports[] = {
    {"a common phone 390 x 844", 390, 844}, {"a phone 360 x 780", 360, 780},
    {"a phone 412 x 915", 412, 915},        {"a small phone 320 x 568", 320, 568},
    {"a tablet 820 x 1180", 820, 1180},     {"a phone lying 844 x 390", 844, 390},
    {"a tall phone 1:2.4", 360, 864},       {"a tablet 3:4", 768, 1024},
    {"a desktop screen 16:9", 1920, 1080},  {"a lying phone with a notch", 844, 390},
};

// The name is also a key: mayOverlap() and the lobby test sort places by its beginning and its
// ending, so a renamed place changes what they compare.
struct Named {
    std::string name;
    Rect rect;
};

// Strict comparisons, so places that merely touch do not overlap: spans 0 to 10 and 10 to 20 fail
// at 10 < 10.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Edges may coincide; the hundredth of a unit forgives float rounding.
bool inside(const Rect& r, const Rect& area) {
    return r.x >= area.x - 0.01f && r.y >= area.y - 0.01f && r.xMax() <= area.xMax() + 0.01f &&
           r.yMax() <= area.yMax() + 0.01f;
}

// Every place that shows at the same time as the others; the message is laid over the table.
std::vector<Named> shownTogether(const TablePlaces& t) {
    // Piles are kept as points, so each is widened to a card's rectangle before it is compared;
    // counters, plates and controls are rectangles already.
    std::vector<Named> v{{"stock", around(t.stock, TablePlaces::kCard)},
                         {"stock count", t.stockCount},
                         {"turn line", t.turnLine},
                         {"pause", t.pause},
                         {"rotate", t.rotate}};
    for (int k = 0; k < model::kSeatCount; ++k) {
        const SeatPlaces& s = t.seats[k];
        std::string seat = "seat " + std::to_string(k);
        v.push_back({seat + " pile", around(s.pile, TablePlaces::kCard)});
        v.push_back({seat + " count", s.pileCount});
        v.push_back({seat + " plate", s.plate});
        if (k == model::kCentre) continue;  // the centre never turns its pile over
        v.push_back({seat + " reserve", around(s.reserve, TablePlaces::kCard)});
        v.push_back({seat + " reserve count", s.reserveCount});
    }
    return v;
}

// A counter lies half over its own pile; the person's turned-over pile comes only once the stock
// has run out, and with it its counter.
bool mayOverlap(const std::string& a, const std::string& b) {
    // Cuts the ending off a counter's name: "seat 3 reserve count" gives "seat 3 reserve". A name
    // without that ending gives an empty string, which own() takes as "not a counter".
    auto pileOf = [](const std::string& count) {
        auto at = count.rfind(" count");
        return at == std::string::npos ? std::string() : count.substr(0, at);
    };
    // A stock or reserve counter names its pile directly. An own pile's counter does not: "seat 3
    // count" gives "seat 3", which matches only after " pile" is added.
    auto own = [&](const std::string& x, const std::string& y) {
        std::string p = pileOf(x);
        return !p.empty() && (p == y || p + " pile" == y);
    };
    // Compared by beginning, so the exception covers the stock and its counter against seat 4's
    // reserve and that one's counter, in either order.
    bool stockAndReserve = (a.rfind("stock", 0) == 0 && b.rfind("seat 4 reserve", 0) == 0) ||
                           (b.rfind("stock", 0) == 0 && a.rfind("seat 4 reserve", 0) == 0);
    return own(a, b) || own(b, a) || stockAndReserve;
}

}  // namespace

TEST(TablePlaces, TheDesignShapeKeepsThePlacesInputScriptsUse) {
    // The default shape gives whole numbers, so the places are compared exactly. Seat 0's reserve
    // place coincides with its pile, as that pile is never turned over.
    TablePlaces t = layOutTable({});
    struct Seat {
        Vec2 pile, reserve, plate;
    } const expected[] = {
        {{540, 1060}, {540, 1060}, {540, 900}},  {{160, 1060}, {160, 780}, {160, 1235}},
        {{540, 1480}, {800, 1480}, {540, 1650}}, {{920, 1060}, {920, 780}, {920, 1235}},
        {{390, 340}, {940, 340}, {540, 150}},
    };
    for (int k = 0; k < model::kSeatCount; ++k) {
        SCOPED_TRACE("seat " + std::to_string(k));
        EXPECT_EQ(t.seats[k].pile, expected[k].pile);
        EXPECT_EQ(t.seats[k].reserve, expected[k].reserve);
        EXPECT_EQ(centreOf(t.seats[k].plate), expected[k].plate);
    }
    EXPECT_EQ(t.stock, (Vec2{690, 340}));
    EXPECT_EQ(centreOf(t.rotate), (Vec2{120, 340}));
    EXPECT_EQ(centreOf(t.pause), (Vec2{980, 1820}));
    EXPECT_EQ(centreOf(t.turnLine), (Vec2{500, 1820}));
    EXPECT_EQ(centreOf(t.message), (Vec2{540, 660}));
    // Both counters sit 100 below the card's centre and 132 to the side, away from each other: 690
    // + 132 = 822 for the stock, 390 - 132 = 258 for seat 4's pile.
    EXPECT_EQ(centreOf(t.stockCount), (Vec2{822, 240}));
    EXPECT_EQ(centreOf(t.seats[4].pileCount), (Vec2{258, 240}));
}

TEST(TablePlaces, EveryShapeKeepsEachPlaceApartInsideTheSafeAreaAndLargeEnoughForAFinger) {
    for (const Viewport& v : kViewports) {
        bool notched = std::string(v.name).find("notch") != std::string::npos;
        // A lying phone with a notch has no room left for a banner's strip as well.
        for (bool banner : {false, !notched}) {
            SCOPED_TRACE(std::string(v.name) + (banner ? ", a banner below" : ""));
            Insets notch = notched ? Insets{47, 47, 0, 21} : Insets{};
            TableShape shape{screenFor(v.width, v.height, notch), std::nullopt};
            // Turns table units back into CSS pixels, in which a finger's size is given. Were a
            // 360 pixel wide screen 1080 units wide, this would be 3, and a control of 132 units
            // would just reach 44 pixels.
            float unitsPerPixel = shape.screen.width / v.width;
            // Centred on the lower safe edge: on a screen 1080 units wide it would start at (1080
            // - 960) / 2 = 60.
            if (banner)
                shape.banner = Rect{(shape.screen.width - 960) / 2, shape.screen.safe.bottom, 960, 150};
            TablePlaces t = layOutTable(shape);
            // Checked first, because the places below are measured against this area and not
            // against the safe rectangle itself.
            ASSERT_TRUE(inside(t.area, shape.screen.safeRect()));
            std::vector<Named> places = shownTogether(t);
            places.push_back({"message", t.message});
            for (const Named& p : places)
                EXPECT_TRUE(inside(p.rect, t.area)) << p.name << " leaves the table";
            // The message had to lie inside the table, but it may cover other places, so it leaves
            // the list before the pairs are compared. This relies on it having been added last.
            places.pop_back();
            for (size_t i = 0; i < places.size(); ++i) {
                for (size_t j = i + 1; j < places.size(); ++j) {
                    if (mayOverlap(places[i].name, places[j].name)) continue;
                    EXPECT_FALSE(overlap(places[i].rect, places[j].rect))
                        << places[i].name << " and " << places[j].name;
                }
            }
            for (const Rect& control : {t.pause, t.rotate}) {
                EXPECT_GE(control.width / unitsPerPixel, 44);
                EXPECT_GE(control.height / unitsPerPixel, 44);
            }
            EXPECT_GE(TablePlaces::kCard.x / unitsPerPixel, 44) << "a card is too narrow for a finger";
        }
    }
}

TEST(TablePlaces, ALyingScreenSeatsThePlayersAroundAWideTable) {
    TablePlaces t = layOutTable({screenFor(1920, 1080), std::nullopt});
    EXPECT_LT(t.seats[1].pile.x, t.seats[4].pile.x);
    EXPECT_GT(t.seats[3].pile.x, t.stock.x);
    // Heights grow upwards: seat 2 lies above the centre and the human's seat 4 below it.
    EXPECT_GT(t.seats[2].pile.y, t.seats[0].pile.y);
    EXPECT_GT(t.seats[0].pile.y, t.seats[4].pile.y);
    EXPECT_NEAR(t.seats[0].pile.x, 960, 1) << "the centre pile lies in the middle";
}

// At an online table: in the lobby (the other seats show nobody) its lines and controls keep apart
// from what shows then; in play its two lines keep apart from everything.
TEST(TablePlaces, AnOnlineTablesLinesAndLobbyControlsKeepApartFromWhatShowsWithThem) {
    for (const Viewport& v : kViewports) {
        SCOPED_TRACE(v.name);
        TablePlaces t = layOutTable({screenFor(v.width, v.height), std::nullopt});
        std::vector<Named> lobby{
            {"lines", t.onlineLines}, {"start", t.onlineStart}, {"leave", t.onlineLeave}};
        for (const Named& p : shownTogether(t)) {
            // Another player's places, by name. Seat 0 is the centre, and of seat 4 just the pile
            // and the plate stay in the comparison; its counter and its reserve drop out with the
            // other seats.
            bool otherSeat = p.name.rfind("seat ", 0) == 0 && p.name.rfind("seat 0", 0) != 0 &&
                             p.name.rfind("seat 4 pile", 0) != 0 && p.name.rfind("seat 4 plate", 0) != 0;
            if (!otherSeat && p.name != "rotate") lobby.push_back(p);
        }
        // The first three entries are the online ones. Each is compared with all that follow it,
        // so also with one another; pairs of ordinary places are left to the test above.
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(inside(lobby[i].rect, t.area)) << lobby[i].name << " leaves the table";
            for (size_t j = i + 1; j < lobby.size(); ++j)
                EXPECT_FALSE(overlap(lobby[i].rect, lobby[j].rect))
                    << lobby[i].name << " and " << lobby[j].name;
        }
        const Rect& l = t.onlineLines;
        Rect inPlay{l.x, l.yMax() - 2 * TablePlaces::kOnlineLine, l.width, 2 * TablePlaces::kOnlineLine};
        for (const Named& p : shownTogether(t))
            EXPECT_FALSE(overlap(inPlay, p.rect)) << "the lines in play and " << p.name;
    }
}
