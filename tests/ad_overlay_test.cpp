// The ads stand-in on screen: scene objects above the game that take the taps meant for them.
#include "ads/sdk/ad_overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "ads/sdk/ad_request.h"
#include "ads/sdk/ad_screen.h"
#include "ads/sdk/ad_sdk.h"
#include "ads/sdk/banner_view.h"
#include "ads/sdk/interstitial_ad.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "support/engine_fixture.h"

using namespace platform;
using namespace platform::adsdk;

// Each test starts with the overlay in the scene and one frame already run.
class AdOverlayTest : public EngineTest {
protected:
    AdOverlayTest() {
        AdSdkSettings settings;
        // The tests call show() straight after loadAd(), so the ad has to be ready when that call
        // returns.
        settings.synchronousLoads = true;
        AdSdk::setSettings(settings);
        showAdOverlay();
        frames(1);
    }
    // The settings belong to the SDK and not to the test, so they are put back for whatever runs
    // next.
    ~AdOverlayTest() override { AdSdk::setSettings({}); }

    GameObject* overlay() const { return FindObject("AdOverlay"); }
    // Press and release fall into separate frames, so the overlay sees a whole tap in the order a
    // finger makes it.
    void tap(Vec2 at) {
        engine.input.queueTouch(0, TouchPhase::Began, at);
        frames(1);
        engine.input.queueTouch(0, TouchPhase::Ended, at);
        frames(1);
    }
    // A point 65 units in from the control's corner both ways, for the standard screen; other
    // shapes need it shifted.
    static constexpr Vec2 kCloseCentre{AdOverlay::kCloseControl.x + 65, AdOverlay::kCloseControl.y + 65};
};

TEST_F(AdOverlayTest, LiesAboveEveryCanvasAndFollowsTheAdsState) {
    EXPECT_GT(overlay()->GetComponent<Canvas>()->sortingOrder, 1000);
    // The parts exist from the start and are merely inactive, so Find() can reach them before an
    // ad shows.
    EXPECT_FALSE(overlay()->Find("banner")->activeSelf());
    EXPECT_FALSE(overlay()->Find("interstitial")->activeSelf());

    BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
    banner.loadAd(AdRequest::Builder().build());
    frames(1);
    GameObject* strip = overlay()->Find("banner");
    ASSERT_TRUE(strip->activeSelf());
    AdRect r = banner.rect();
    // The ad's rectangle is given by its corner and the strip by its centre, hence the half
    // height: a y of 0 and a height of 100 would put the strip at 50.
    EXPECT_FLOAT_EQ(strip->position().y, r.y + r.height / 2);
    EXPECT_FLOAT_EQ(strip->rectSize.x, r.width);

    InterstitialAd ad("unit-i");
    ad.loadAd(AdRequest::Builder().build());
    ad.show();
    frames(1);
    EXPECT_TRUE(overlay()->Find("interstitial")->activeSelf());
    ASSERT_TRUE(AdScreen::closeInterstitial());
    frames(1);
    EXPECT_FALSE(overlay()->Find("interstitial")->activeSelf());
}

TEST_F(AdOverlayTest, TheFullScreenAdTakesEveryTapAndKeyAndClosesFromItsControlOrEscape) {
    InterstitialAd ad("unit-i");
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself would go on.
    auto show = [&] {
        ad.loadAd(AdRequest::Builder().build());
        ad.show();
        ASSERT_TRUE(AdScreen::interstitialShowing());
    };
    show();
    // A point away from the close control, so the ad must swallow the touch and stay open.
    engine.input.queueTouch(0, TouchPhase::Began, {540, 960});
    frames(1);
    EXPECT_EQ(engine.input.touchCount(), 0);
    engine.input.queueTouch(0, TouchPhase::Ended, {540, 960});
    // The mouse press comes in the same frame as the touch's end, and neither they nor the
    // movement may be left in the queue for the game.
    engine.input.queueMouseButton(0, true, {540, 960});
    engine.input.queueMouseMove({600, 900});
    frames(1);
    EXPECT_TRUE(engine.input.events().empty());
    engine.input.queueMouseButton(0, false, {600, 900});
    frames(1);
    // The release is checked as well: a game that reacts to the button going up would otherwise
    // act on half a click.
    EXPECT_FALSE(engine.input.GetMouseButtonUp(0));
    EXPECT_TRUE(AdScreen::interstitialShowing());

    // Pressed on the control but let go beside it: no close, as with any button.
    engine.input.queueTouch(0, TouchPhase::Began, kCloseCentre);
    frames(1);
    engine.input.queueTouch(0, TouchPhase::Ended, {540, 960});
    frames(1);
    EXPECT_TRUE(AdScreen::interstitialShowing());

    tap(kCloseCentre);
    EXPECT_FALSE(AdScreen::interstitialShowing());
    // The tap that closes the ad belongs to the ad, so the game must not see it even though the ad
    // is gone by then.
    EXPECT_EQ(engine.input.touchCount(), 0);

    show();
    // Press and release are queued together; two frames give the overlay time to handle both
    // before the checks.
    engine.input.queueKey(KeyCode::Escape, true);
    engine.input.queueKey(KeyCode::Escape, false);
    frames(2);
    EXPECT_FALSE(AdScreen::interstitialShowing());
    // A release that got through could be read by the game as its own Escape, right after the ad
    // closed.
    EXPECT_FALSE(engine.input.GetKeyUp(KeyCode::Escape));

    // Closed, it takes nothing more.
    tap({540, 960});
    // The counterpart of the first check: the same touch now reaches the game.
    engine.input.queueTouch(0, TouchPhase::Began, {540, 960});
    frames(1);
    EXPECT_EQ(engine.input.touchCount(), 1);
}

TEST_F(AdOverlayTest, ATapOnTheBannerClicksItAndOthersReachTheGame) {
    BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
    // Carries the event from the SDK's thread to the test, which can wait on it without polling.
    std::promise<void> opened;
    banner.onAdOpening.subscribe([&](const AdEventArgs&) { opened.set_value(); });
    banner.loadAd(AdRequest::Builder().build());
    frames(1);
    AdRect r = banner.rect();
    Vec2 onBanner{r.x + r.width / 2, r.y + r.height / 2};

    engine.input.queueMouseButton(0, true, onBanner);
    frames(1);
    EXPECT_FALSE(engine.input.GetMouseButtonDown(0));
    engine.input.queueMouseButton(0, false, onBanner);
    frames(1);
    EXPECT_FALSE(engine.input.GetMouseButtonUp(0));
    // The click's events come on the SDK's own thread.
    EXPECT_EQ(opened.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // Well off the banner, so the press must arrive: the strip takes only what falls on it.
    engine.input.queueMouseButton(0, true, {540, 1500});
    frames(1);
    EXPECT_TRUE(engine.input.GetMouseButtonDown(0));
}

// On a taller or lying screen the full-screen ad still covers it all, the close control keeps to
// the upper edge where a tap finds it, and the banner to the bottom, centred.
TEST_F(AdOverlayTest, FollowsTheScreensShape) {
    // One tall and one lying screen, each with both kinds of ad showing at once.
    for (Screen screen : {screenFor(390, 844), screenFor(844, 390)}) {
        engine.setScreen(screen);
        InterstitialAd ad("unit-i");
        ad.loadAd(AdRequest::Builder().build());
        ad.show();
        BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
        banner.loadAd(AdRequest::Builder().build());
        frames(1);
        GameObject* full = overlay()->Find("interstitial");
        EXPECT_EQ(full->rectSize.x, screen.width);
        EXPECT_EQ(full->rectSize.y, screen.height);
        GameObject* strip = overlay()->Find("banner");
        EXPECT_FLOAT_EQ(strip->position().x, screen.width / 2);
        // Half its own height above the lower edge means that the strip rests on it.
        EXPECT_FLOAT_EQ(strip->position().y, banner.rect().height / 2);
        // The control stays centred in width but keeps to the top, so it shifts by half the extra
        // width and all the extra height. A screen 200 wider and 100 taller moves the tap by 100
        // both ways.
        tap(kCloseCentre + Vec2{(screen.width - kScreenWidth) / 2, screen.height - kScreenHeight});
        EXPECT_FALSE(AdScreen::interstitialShowing());
        banner.hide();
    }
}
