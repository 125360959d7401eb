/*
 * Exercises the ad SDK's banner and interstitial classes directly, without the manager. A test
 * creates an ad, subscribes the recorder to its events, loads it, and plays the user's part
 * through AdScreen by clicking or closing. Events normally arrive on other threads, so the
 * recorder stores them under a lock and tests wait for a total before comparing. The SDK settings
 * are static, and the fixture sets them before each test and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "ads/sdk/ad_request.h"
#include "ads/sdk/ad_screen.h"
#include "ads/sdk/ad_sdk.h"
#include "ads/sdk/banner_view.h"
#include "ads/sdk/interstitial_ad.h"

using namespace std::chrono_literals;
using namespace platform::adsdk;

namespace {

// Collects event names as the SDK raises them, with the raising thread.
class Recorder {
public:
    // The generic parameter lets one handler serve events with different argument types. It keeps
    // a pointer to the recorder, which therefore has to outlive the ads; as a fixture member it
    // outlives those local to a test.
    auto on(std::string name) {
        return [this, name](const auto&) { add(name); };
    }
    // Both lists grow under the same lock, so entries with the same index describe the same event.
    void add(const std::string& name) {
        std::lock_guard lock(mutex_);
        events_.push_back(name);
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    // `count` is the total since the test began, not the number of new events. Returns false if it
    // is not reached within 10 s.
    bool waitFor(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return events_.size() >= count; });
    }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Also true when nothing has been recorded, so it says something only after events have been
    // waited for.
    bool allOffThread(std::thread::id id) {
        std::lock_guard lock(mutex_);
        return std::find(threads_.begin(), threads_.end(), id) == threads_.end();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

class AdSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        configure([](AdSdkSettings&) {});
    }
    void TearDown() override { AdSdk::setSettings({}); }

    template <typename Change>
    void configure(Change change) {
        // Starts from the defaults each time, which undoes earlier changes. Loads stay
        // asynchronous but have no delay unless the change says otherwise.
        AdSdkSettings settings;
        settings.loadDelay = 0ms;
        change(settings);
        AdSdk::setSettings(settings);
    }

    void subscribeAll(BannerView& view) {
        view.onAdLoaded.subscribe(recorder.on("loaded"));
        // The message becomes part of the recorded name, so a comparison of events checks it as
        // well.
        view.onAdFailedToLoad.subscribe(
            [this](const AdFailedToLoadEventArgs& args) { recorder.add("failed: " + args.message); });
        view.onAdOpening.subscribe(recorder.on("opening"));
        view.onAdClosed.subscribe(recorder.on("closed"));
        view.onAdLeavingApplication.subscribe(recorder.on("leaving"));
    }
    void subscribeAll(InterstitialAd& ad) {
        ad.onAdLoaded.subscribe(recorder.on("loaded"));
        ad.onAdOpening.subscribe(recorder.on("opening"));
        ad.onAdClosed.subscribe(recorder.on("closed"));
    }

    Recorder recorder;
};

// A banner is on the screen's list from construction, but it cannot be seen or clicked until an ad
// has loaded, and then it shows without a call to show().
TEST_F(AdSdkTest, BannerShowsAtTheBottomOnceLoadedAndReportsClicks) {
    BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
    subscribeAll(banner);
    ASSERT_EQ(AdScreen::banners().size(), 1u);
    EXPECT_FALSE(AdScreen::banners()[0].loaded);
    EXPECT_FALSE(AdScreen::visibleBanner());
    banner.hide();  // a banner without an ad has no visibility to toggle
    EXPECT_FALSE(AdScreen::clickBanner());

    banner.loadAd(AdRequest::Builder().build());
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_TRUE(banner.isVisible());
    auto rect = AdScreen::visibleBanner();
    ASSERT_TRUE(rect);
    // A 320 by 50 dp banner at 3 units per dp is 960 by 150, and y 0 is the bottom edge.
    EXPECT_EQ((std::array{rect->x, rect->y, rect->width, rect->height}),
              (std::array{60.f, 0.f, 960.f, 150.f}));

    banner.hide();
    EXPECT_FALSE(AdScreen::visibleBanner());
    EXPECT_FALSE(AdScreen::clickBanner());
    banner.show();
    EXPECT_TRUE(AdScreen::clickBanner());
    // One loaded event plus three from the click. Hiding and showing add none, as the comparison
    // below confirms.
    ASSERT_TRUE(recorder.waitFor(4));
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
    EXPECT_TRUE(recorder.allOffThread(std::this_thread::get_id()));
}

TEST_F(AdSdkTest, FailedBannerLoadStaysHidden) {
    configure([](AdSdkSettings& s) {
        s.loadSucceeds = false;
        s.failureMessage = "No fill";
    });
    BannerView banner("unit-b", AdSize::banner(), AdPosition::Top);
    subscribeAll(banner);
    banner.loadAd(AdRequest::Builder().build());
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"failed: No fill"});
    // Asking to show a banner that has no ad leaves it hidden.
    banner.show();
    EXPECT_FALSE(banner.isLoaded());
    EXPECT_FALSE(AdScreen::visibleBanner());
    // Positions are measured from the bottom, so a banner at the top starts its own height of 150
    // below the screen height. The place is known even though nothing loaded.
    EXPECT_EQ(banner.rect().y, AdScreen::kScreenHeight - 150);
}

TEST_F(AdSdkTest, InterstitialLoadsShowsOnceAndCloses) {
    InterstitialAd ad("unit-i");
    subscribeAll(ad);
    EXPECT_EQ(ad.toString(), "InterstitialAd(unit-i)");
    ad.show();  // nothing loaded: nothing happens
    EXPECT_FALSE(AdScreen::interstitialShowing());

    ad.loadAd(AdRequest::Builder().build());
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_TRUE(ad.isLoaded());
    ad.show();
    // The first call used up the loaded ad, so this one has no effect and raises no second opening
    // event.
    ad.show();
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_TRUE(AdScreen::interstitialShowing());
    ASSERT_TRUE(recorder.waitFor(2));

    EXPECT_TRUE(AdScreen::closeInterstitial());
    // Reports false because no ad is left on screen to close.
    EXPECT_FALSE(AdScreen::closeInterstitial());
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_FALSE(AdScreen::interstitialShowing());
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_TRUE(recorder.allOffThread(std::this_thread::get_id()));
}

// Silence cannot be waited for, so a second load that succeeds provides an event to wait on; a
// loaded event from the failed load would have come before it and shown up in the list.
TEST_F(AdSdkTest, FailedInterstitialLoadRaisesNothing) {
    InterstitialAd ad("unit-i");
    subscribeAll(ad);
    configure([](AdSdkSettings& s) { s.loadSucceeds = false; });
    ad.loadAd(AdRequest::Builder().build());
    EXPECT_FALSE(ad.isLoaded());
    configure([](AdSdkSettings&) {});
    ad.loadAd(AdRequest::Builder().build());
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"loaded"});  // events come in order
}

// No wait is needed before the comparison, because the events have been raised by the time loadAd
// returns, on the calling thread.
TEST_F(AdSdkTest, SynchronousLoadsRaiseInsideTheCall) {
    configure([](AdSdkSettings& s) { s.synchronousLoads = true; });
    BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
    InterstitialAd ad("unit-i");
    subscribeAll(banner);
    subscribeAll(ad);
    banner.loadAd(AdRequest::Builder().build());
    ad.loadAd(AdRequest::Builder().build());
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"loaded", "loaded"}));
    EXPECT_FALSE(recorder.allOffThread(std::this_thread::get_id()));
}

// Leaving the block destroys both ads in the middle of a 60 s load. Finishing within 20 s shows
// that the destructors cancel the load instead of sitting it out, and both ads also leave the
// screen's lists.
TEST_F(AdSdkTest, DestroyedAdsRaiseNothingMore) {
    configure([](AdSdkSettings& s) { s.loadDelay = 60s; });
    auto started = std::chrono::steady_clock::now();
    {
        BannerView banner("unit-b", AdSize::banner(), AdPosition::Bottom);
        InterstitialAd ad("unit-i");
        subscribeAll(banner);
        subscribeAll(ad);
        banner.loadAd(AdRequest::Builder().build());
        ad.loadAd(AdRequest::Builder().build());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_TRUE(AdScreen::banners().empty());
    EXPECT_TRUE(AdScreen::interstitials().empty());
    EXPECT_TRUE(recorder.events().empty());
}

// The handler runs on a thread of the ad it destroys. A destructor that simply joined that thread
// would wait for itself, so this case has to be handled without a deadlock.
TEST_F(AdSdkTest, ClosedHandlerMayReplaceItsOwnAd) {
    std::unique_ptr<InterstitialAd> ad;
    // Held in a std::function because the closed handler calls it again by name, which a plain
    // lambda cannot do from within itself.
    std::function<void()> request = [&] {
        ad = std::make_unique<InterstitialAd>("unit-i");
        ad->onAdLoaded.subscribe(recorder.on("loaded"));
        ad->onAdClosed.subscribe([&](const AdEventArgs&) {
            recorder.add("closed");
            request();  // destroys the ad raising this event, on its own thread
        });
        // Loading comes after the subscriptions, so that the loaded event cannot be raised before
        // there is a handler for it.
        ad->loadAd(AdRequest::Builder().build());
    };
    request();
    ASSERT_TRUE(recorder.waitFor(1));
    ad->show();
    ASSERT_TRUE(AdScreen::closeInterstitial());
    // The first load, the close, and the replacement's load make three events.
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"loaded", "closed", "loaded"}));
    // Only the replacement is left; the closed ad has been taken off the list.
    EXPECT_EQ(AdScreen::interstitials().size(), 1u);
    EXPECT_TRUE(ad->isLoaded());
}

// Uses neither the fixture nor SDK settings, since building a request involves no loading. A
// builder given nothing yields no test devices and no child tag.
TEST(AdSdkRequestTest, BuilderKeepsTestDevicesInOrderAndTheChildTag) {
    auto plain = AdRequest::Builder().build();
    EXPECT_TRUE(plain.testDevices().empty());
    EXPECT_FALSE(plain.childDirected());
    auto request = AdRequest::Builder()
                       .addTestDevice(AdRequest::kTestDeviceSimulator)
                       .addTestDevice("device-1")
                       .tagForChildDirectedTreatment(true)
                       .build();
    EXPECT_EQ(request.testDevices(), (std::vector<std::string>{"SIMULATOR", "device-1"}));
    EXPECT_TRUE(request.childDirected());
}

}  // namespace
