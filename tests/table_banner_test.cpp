// The table leaves an ad banner's strip free: everything of the table lies above it while it shows.
#include <gtest/gtest.h>

#include "ads/sdk/ad_sdk.h"
#include "ads/sdk/banner_view.h"
#include "table/canvas_extensions.h"
#include "table_fixture.h"

using namespace platform;
using namespace platform::adsdk;

namespace {

class BannerTest : public TableTest {
protected:
    BannerTest() {
        AdSdkSettings settings;
        // The test reads the banner's rectangle straight after loadAd(), with no frame in between,
        // so the load has to finish within the call.
        settings.synchronousLoads = true;
        AdSdk::setSettings(settings);
        load();
    }
    // The settings are static and would otherwise carry over into later tests in the same process.
    ~BannerTest() override { AdSdk::setSettings({}); }
    Rect screen(GameObject* o) { return CanvasExtensions::ScreenRect(o); }
    std::vector<GameObject*> tableObjects() {
        std::vector<GameObject*> v{game->stockPlace(), game->turnLine()->gameObject(),
                                   FindObject("btnPause")};
        for (int k = 0; k <= 4; ++k) {
            v.push_back(seat(k)->getDeck());
            v.push_back(seat(k)->goNameBg);
        }
        return v;
    }
};

// Strict comparisons let rectangles share an edge: one ending at x = 10 and one starting at 10
// don't overlap.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace

TEST_F(BannerTest, TheTableMovesClearOfTheBannerAndBackWhenItGoes) {
    untilDealt();
    std::map<GameObject*, Vec3> designed;
    for (GameObject* o : tableObjects()) designed[o] = o->position();
    Rect humansName = screen(seat(4)->goNameBg);

    BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
    banner.loadAd(AdRequest::Builder().build());
    AdRect strip = banner.rect();
    // Without this overlap at the start, the checks below could pass on a table that never moved.
    ASSERT_TRUE(overlap(humansName, {strip.x, strip.y, strip.width, strip.height}))
        << "the strip covers «Вы»";
    engine.runFor(1);  // once the centre's first card has landed
    for (GameObject* o : tableObjects()) {
        Rect r = screen(o);
        // y grows upwards, so the strip's upper edge is y + height and each object's lower edge
        // must not be below it.
        EXPECT_GE(r.y, strip.y + strip.height) << o->name;
        EXPECT_LE(r.yMax(), kScreenHeight) << o->name;
    }
    std::vector<GameObject*> piles{game->stockPlace()};
    for (int k = 0; k <= 4; ++k) piles.push_back(seat(k)->getDeck());
    // Compares each pair of the six piles once, so room for the strip can't come from pushing
    // piles onto each other.
    for (size_t i = 0; i < piles.size(); ++i)
        for (size_t j = i + 1; j < piles.size(); ++j)
            EXPECT_FALSE(overlap(screen(piles[i]), screen(piles[j])));
    // Cards have to move along with their piles, not just the places under them.
    for (int value : table().stock) EXPECT_EQ(where(value), game->stockPlace()->position().xy());
    EXPECT_EQ(where(table().seats[0].top()), anchor(0));

    // Play goes on where the table now lies.
    engine.runFor(30);
    model::Table t = laidOut({{113}, {104}, {213}, {313}, {105}}, {102, 110});
    humansTurn(t);
    EXPECT_EQ(where(110), game->stockPlace()->position().xy());
    // 105 from the person's pile goes onto seat 1's 104, which shows that a drag finds the shifted
    // piles.
    playCard(105, 1);
    EXPECT_EQ(table().seats[1].top(), 105);

    banner.hide();
    frames(40);
    // Compared exactly with the positions noted before the banner, so a leftover offset fails.
    for (GameObject* o : tableObjects()) EXPECT_EQ(o->position(), designed[o]) << o->name;
    EXPECT_EQ(where(110), game->stockPlace()->position().xy());
}
