/*
 * Runs the ads manager against a local HTTP server that serves its remote configuration, and
 * checks what it logs, stores and puts on the ad screen. A test sets a route, instantiates the
 * manager prefab, waits for the request thread to post to the main thread, then runs frames until
 * the document is applied. Log, stored preferences, SDK settings and the configuration address are
 * shared state, so tests that loop over cases clear or restore what the next case depends on. They
 * also destroy the manager and run a frame before starting another, because a second live manager
 * removes itself.
 */
#include "ads/ads_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ads/register.h"
#include "ads/sdk/ad_screen.h"
#include "ads/sdk/ad_sdk.h"
#include "config/config.h"
#include "platform/engine/application.h"
#include "platform/engine/runner.h"
#include "platform/engine/scene_loader.h"
#include "platform/system/json.h"
#include "platform/system/main_thread.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

using namespace std::chrono_literals;
using platform::PlayerPrefs;
using platform::adsdk::AdScreen;
using platform::adsdk::AdSdk;
using platform::adsdk::AdSdkSettings;
using testsupport::Response;

namespace {

// Counts notifications from any thread; the test thread waits on it with a time limit.
class Signal {
public:
    // The count changes under the mutex, so a waiter that has just found its condition false
    // cannot miss the wake-up between that check and going to sleep.
    void notify() {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // Notifications wake the wait early; state changed by threads that do not notify is
    // looked at again every few milliseconds.
    bool waitUntil(const std::function<bool()>& done) {
        // The condition is tested before the deadline, so one that already holds succeeds at once.
        // It runs with mutex_ held: a condition passed in here must not call count() or notify()
        // on the same Signal, because std::mutex cannot be locked twice by one thread.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        std::unique_lock lock(mutex_);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The result is ignored because the loop tests the condition again after a
            // notification, a timeout or a spurious wake-up alike.
            changed_.wait_for(lock, 5ms);
        }
        return true;
    }
    // The count runs from construction and is not reset, so n is a total, not a number of further
    // notifications. count_ is read directly because waitUntil already holds the lock; calling
    // count() here would deadlock.
    bool waitForCount(int n) {
        return waitUntil([&] { return count_ >= n; });
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// Has no "enabled" at the root, and its adCounter of 3 differs from the 2 in force without a
// document, so a test can tell whether it was applied. The mixed-case scene names exercise the
// lower-casing.
const std::string kFull = R"({"testDeviceID": "dev1", "adCounter": 3, "tagForChildrenUse": true,
  "banner": {"enabled": true, "adMobId": "B1", "disabled": "Start"},
  "interstitial": {"enabled": true, "adMobId": "I1", "showOnLoad": false, "disabled": "Menu,Restart"}})";

// The banner is off, so only the interstitial part has an effect. `top` is pasted in as raw text
// and needs its own trailing comma: "adCounter": 5, as `top` puts that member directly before
// "banner".
std::string withInterstitial(const std::string& interstitialPart, const std::string& top = "") {
    return "{" + top + R"("banner": {"enabled": false}, "interstitial": )" + interstitialPart + "}";
}

// Each test gets a fresh server and fresh signals, while the hook, the address override and the
// SDK settings are static state that the constructor sets and the destructor puts back.
class AdsTest : public EngineTest {
protected:
    AdsTest() {
        registerAdsComponents();
        // The hook runs on whichever thread posts work to the main thread, which is how the test
        // thread learns that a request has finished. It has to be in place before a manager
        // starts, or the first post would go uncounted.
        platform::setMainThreadWakeHook([this] { posted.notify(); });
        configureSdk([](AdSdkSettings&) {});
        AdsManager::cfgUrlOverride = server.url("/ads.json");
    }
    ~AdsTest() override {
        // Frees the live manager first: it waits for the request's and the ads' threads, which
        // notify the signals below.
        if (AdsManager::instance) {
            // Destroying takes effect in the following frame, so that frame is run here, while the
            // signals and the server still exist.
            platform::Destroy(AdsManager::instance->gameObject());
            frames(1);
        }
        // The hook holds a pointer to this fixture, so it is removed before `posted` goes away
        // with the other members.
        platform::setMainThreadWakeHook({});
        AdsManager::cfgUrlOverride.clear();
        AdSdk::setSettings({});
    }

    // Loads complete inside the load call unless a test says otherwise.
    template <typename Change>
    void configureSdk(Change change) {
        // Starts from default settings on every call, so nothing from an earlier call carries
        // over. The change is applied last and can override both values set here.
        AdSdkSettings settings;
        settings.synchronousLoads = true;
        settings.loadDelay = 0ms;
        change(settings);
        AdSdk::setSettings(settings);
    }

    // The route has to exist before the prefab is instantiated, because the request already starts
    // during Instantiate.
    AdsManager* startWith(const Response& response) {
        server.route("/ads.json", response);
        return start();
    }
    // A failed ASSERT in awaitConfig leaves only that function, so this one still returns whatever
    // instance there is, possibly null. Callers that go on to use the pointer can check it with
    // ASSERT_TRUE. It stays valid until the manager's game object is destroyed.
    AdsManager* start() {
        platform::Instantiate("prefabs/AdsManager");
        awaitConfig();
        return AdsManager::instance.get();
    }
    // Each request's completion posts to the main thread once; the next frame applies it.
    void awaitConfig() {
        // Waits for one post more than were seen before. For the second manager in a loop
        // postsSeen is 1, so the total has to reach 2, and the first manager's post cannot satisfy
        // the wait.
        ASSERT_TRUE(posted.waitForCount(postsSeen + 1));
        // Takes the current total rather than adding one, so further posts that have already
        // arrived are not mistaken for the next request's completion.
        postsSeen = posted.count();
        // The limit of ten frames turns a document that is never applied into a failure instead of
        // an endless loop.
        for (int i = 0; AdsManager::remoteConfigPending(); ++i) {
            ASSERT_LT(i, 10);
            frames(1);
        }
    }

    // The lines from the first one starting with `prefix` on.
    std::vector<std::string> linesFrom(const std::string& prefix) {
        // Gives an empty list when no line starts with the prefix. Otherwise the matching line
        // comes first, so a size of 2 means that line and exactly one after it.
        auto all = logged.lines();
        int from = logged.indexOfPrefix(prefix);
        if (from < 0) return {};
        return {all.begin() + from, all.end()};
    }
    int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
        int n = 0;
        // rfind with position 0 can match only at the start of the line, which makes it a
        // starts-with test; the resulting bool adds 0 or 1.
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }

    Signal posted;
    // The total of `posted` that awaitConfig has already accounted for. It lives in the fixture so
    // that it carries over from one manager to the next within a test.
    int postsSeen = 0;
    Signal shown;
    testsupport::HttpServer server;
};

// The whole start-up, up to waiting for the answer, happens inside Instantiate: the expected lines
// are looked up without running a frame first.
TEST_F(AdsTest, StartUpWritesItsLinesInOrder) {
    server.route("/ads.json", Response(200, kFull));
    platform::Instantiate("prefabs/AdsManager");
    const std::string expected[] = {"call AdsManager",
                                    "call AdsManager.Awake",
                                    "AdsManager instance null",
                                    "call Init",
                                    "call load: configs/config",
                                    "call LoadExtConfig",
                                    "Load external config from: " + server.url("/ads.json"),
                                    "call WaitForRequest"};
    int at = -1;
    for (const auto& line : expected) {
        // Each search begins after the previous match, so other lines may stand in between but the
        // order must hold. A missing line gives -1, which fails the check and makes the next
        // search start from the top again.
        int next = logged.indexOf(line, at + 1);
        EXPECT_GT(next, at) << line;
        at = next;
    }
    EXPECT_TRUE(AdsManager::remoteConfigPending());
    awaitConfig();
    EXPECT_FALSE(AdsManager::remoteConfigPending());
    EXPECT_EQ(server.hits("/ads.json"), 1);
}

// Whatever way the fetch fails, the result is the same: one error line, both ad kinds off, and a
// counter that keeps running with the divisor 2. The 404 case carries a complete document to show
// that the status decides and not the body. The oversized body is 2 << 20 spaces, 2 MiB, twice the
// limit.
TEST_F(AdsTest, FailedFetchLeavesAdsOffAndCounterRunning) {
    struct Case {
        const char* name;
        std::string url;  // empty: the test server's route
        Response response;
        std::string error;
    } cases[] = {
        {"connection refused", "http://127.0.0.1:1/ads.json", {}, "Error: Failed to connect"},
        {"empty body", "", Response(200, ""), "Error: empty body"},
        {"not found", "", Response(404, kFull), "Error: HTTP 404"},
        {"body over 1 MiB", "", Response(200, std::string(2 << 20, ' ')), "Error: body larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        PlayerPrefs::reset();
        // The route is still set by startWith, but the override wins, so this case does not reach
        // the test server.
        if (!c.url.empty()) AdsManager::cfgUrlOverride = c.url;
        AdsManager* ads = startWith(c.response);
        ASSERT_TRUE(ads);
        auto after = linesFrom("call WaitForRequest");
        // The waiting line and a single error line, nothing more. Only the start of the error is
        // compared, since further detail may follow it.
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[1].rfind(c.error, 0), 0u) << after[1];
        EXPECT_FALSE(ads->enabled_admob_banner);
        EXPECT_FALSE(ads->enabled_admob_interstitial);

        // With nothing stored the counter reads as 1, and 1 % 2 is 1, so no ad is due and the show
        // step is not reached. The counter is still stored as 2.
        ads->showInterstitialForScene("menu");
        EXPECT_TRUE(logged.contains("call showInterstitialForScene: menu"));
        EXPECT_TRUE(logged.contains("adCounter: 1 adDelitel: 2"));
        EXPECT_EQ(PlayerPrefs::GetInt("adCounter"), 2);
        EXPECT_FALSE(logged.contains("call admob ShowInterstitial2"));

        // Without this and the frame after it, the next case's manager would find an instance
        // already present and remove itself.
        platform::Destroy(ads->gameObject());
        frames(1);
        AdsManager::cfgUrlOverride = server.url("/ads.json");
    }
}

// Both sources of the address are emptied. No request is sent, so there is no post to wait for;
// awaitConfig would only run into its time limit, hence the plain start and single frame.
TEST_F(AdsTest, EmptyAddressSendsNothing) {
    AdsManager::cfgUrlOverride.clear();
    std::string savedName = Config::cfgName;
    Config::cfgName = "";  // a configuration without "cfgUrl"
    platform::Instantiate("prefabs/AdsManager");
    AdsManager* ads = AdsManager::instance.get();
    frames(1);
    // The name is static and would otherwise stay empty for the tests that follow.
    Config::cfgName = savedName;
    EXPECT_TRUE(logged.contains("Load external config from: "));
    EXPECT_TRUE(logged.contains("No external config address; ads stay off"));
    // A missing address is reported by an ordinary line, not by one that starts with "Error".
    EXPECT_EQ(logged.indexOfPrefix("Error"), -1);
    EXPECT_FALSE(AdsManager::networkPending());
    EXPECT_FALSE(ads->enabled_admob_interstitial);
}

// Each document with what it leaves in force; `error` is the one error line expected, if any.
struct DocumentCase {
    const char* name;
    // Cases built with kFull.substr(1) drop the opening brace of kFull, so that another member can
    // be put in front of the ones it has.
    std::string body;
    bool banner;
    // Whether the flag is set, not whether an ad can be loaded: with "enabled" true and no
    // "adMobId" the flag stays true although an error is written.
    bool interstitial;
    // The adDelitel expected afterwards. It stays 2 when adCounter is missing, a string, a
    // fraction or too large for an int, none of which writes an error. 4294967297 is 2^32 + 1 and
    // would become 1 if cut to 32 bits. A value of -1 is accepted.
    int divisor;
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, which it
// would otherwise show as raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) {
    *os << c.name;
}

class AdsDocumentTest : public AdsTest, public ::testing::WithParamInterface<DocumentCase> {};

// Applying stops at the first error but keeps what was set before it. {"adCounter": 4, "banner":
// "on"} leaves the divisor at 4 and both ad kinds off.
TEST_P(AdsDocumentTest, AppliesWhatTheFailureRulesAllow) {
    const DocumentCase& c = GetParam();
    AdsManager* ads = startWith(Response(200, c.body));
    ASSERT_TRUE(ads);
    auto after = linesFrom("call ParseAnswer: ");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(ads->enabled_admob_banner, c.banner);
    EXPECT_EQ(ads->enabled_admob_interstitial, c.interstitial);
    EXPECT_EQ(ads->adDelitel, c.divisor);
    // At most one error is expected even where a later part is wrong too: with a numeric banner
    // "adMobId", the empty interstitial object after it goes unreported.
    EXPECT_EQ(countPrefix(after, "Error"), c.error.empty() ? 0 : 1);
    if (!c.error.empty()) {
        // Compares whole lines, so the message has to match to the last character.
        EXPECT_TRUE(std::count(after.begin(), after.end(), c.error)) << c.error;
    }
}

const std::string kNoInterstitial = R"("banner": {"enabled": false})";

// The root "enabled" may be absent or true; false or a non-boolean leaves the defaults in force,
// including the divisor 2 although the document says 3, and writes no error. A leading UTF-8 byte
// order mark is skipped. Of two adCounter members the first counts, so 5 then 7 gives 5. The names
// returned by the last argument become part of the test names and therefore have to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, AdsDocumentTest,
    ::testing::Values(
        DocumentCase{"NoEnabledAtRoot", kFull, true, true, 3, ""},
        DocumentCase{"EnabledTrue", R"({"enabled": true,)" + kFull.substr(1), true, true, 3, ""},
        DocumentCase{"LeadingByteOrderMark", "\xEF\xBB\xBF" + kFull, true, true, 3, ""},
        DocumentCase{"EnabledFalse", R"({"enabled": false,)" + kFull.substr(1), false, false, 2, ""},
        DocumentCase{"EnabledNotBoolean", R"({"enabled": "true",)" + kFull.substr(1), false, false, 2, ""},
        DocumentCase{"BannerOffNoInterstitial", R"({"adCounter": 5, )" + kNoInterstitial + "}", false, false,
                     5, "Error: remote config has no \"interstitial\" object"},
        DocumentCase{"RootNotObject", "[1, 2]", false, false, 2,
                     "Error: remote config has no \"banner\" object"},
        DocumentCase{"BannerNotObject", R"({"adCounter": 4, "banner": "on"})", false, false, 4,
                     "Error: remote config has no \"banner\" object"},
        DocumentCase{"BannerWithoutEnabled", R"({"banner": {"adMobId": "B"}})", false, false, 2,
                     "Error: remote config has no boolean \"banner\".\"enabled\""},
        DocumentCase{"BannerEnabledString", R"({"banner": {"enabled": "yes"}})", false, false, 2,
                     "Error: remote config has no boolean \"banner\".\"enabled\""},
        DocumentCase{"BannerIdNumber", R"({"banner": {"enabled": true, "adMobId": 7}, "interstitial": {}})",
                     true, false, 2, "Error: remote config has no string \"banner\".\"adMobId\""},
        DocumentCase{"BannerDisabledNotString",
                     R"({"banner": {"enabled": true, "adMobId": "B", "disabled": 1}, "interstitial": {}})",
                     true, false, 2, "Error: remote config \"banner\".\"disabled\" is not a string"},
        DocumentCase{"InterstitialNotObject",
                     R"({"banner": {"enabled": true, "adMobId": "B"}, "interstitial": 1})", true, false, 2,
                     "Error: remote config has no \"interstitial\" object"},
        DocumentCase{"InterstitialEnabledFalse", withInterstitial(R"({"enabled": false})"), false, false, 2,
                     ""},
        DocumentCase{"InterstitialWithoutEnabled", withInterstitial(R"({"adMobId": "I"})"), false, false, 2,
                     "Error: remote config has no boolean \"interstitial\".\"enabled\""},
        DocumentCase{"InterstitialWithoutId", withInterstitial(R"({"enabled": true})"), false, true, 2,
                     "Error: remote config has no string \"interstitial\".\"adMobId\""},
        DocumentCase{"InterstitialDisabledNotString",
                     withInterstitial(R"({"enabled": true, "adMobId": "I", "disabled": ["menu"]})"), false,
                     true, 2, "Error: remote config \"interstitial\".\"disabled\" is not a string"},
        DocumentCase{"CounterString", withInterstitial(R"({"enabled": false})", R"("adCounter": "3", )"),
                     false, false, 2, ""},
        DocumentCase{"CounterFraction", withInterstitial(R"({"enabled": false})", R"("adCounter": 3.5, )"),
                     false, false, 2, ""},
        DocumentCase{"CounterOutOfRange",
                     withInterstitial(R"({"enabled": false})", R"("adCounter": 4294967297, )"), false, false,
                     2, ""},
        DocumentCase{"CounterNegative", withInterstitial(R"({"enabled": false})", R"("adCounter": -1, )"),
                     false, false, -1, ""},
        DocumentCase{"FirstDuplicateCounts",
                     withInterstitial(R"({"enabled": false})", R"("adCounter": 5, "adCounter": 7, )"), false,
                     false, 5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ad objects exist once the document is applied, but only the interstitial loads by itself;
// the banner waits until a scene asks for it.
TEST_F(AdsTest, FullDocumentSetsFieldsAndRequestsInOrder) {
    AdsManager* ads = startWith(Response(200, kFull));
    EXPECT_EQ(ads->testDeviceID, "dev1");
    EXPECT_TRUE(ads->tagForChildrenUse);
    EXPECT_EQ(ads->adMobID1, "B1");
    EXPECT_EQ(ads->adMobID2, "I1");
    // Scene lists are stored in lower case with a comma at both ends, so "Menu,Restart" becomes
    // ",menu,restart," and a name enclosed in commas can be matched whole, wherever it stands in
    // the list.
    EXPECT_EQ(ads->disabledScenes[0], ",start,");
    EXPECT_EQ(ads->disabledScenes[1], ",menu,restart,");
    ASSERT_TRUE(ads->bannerView);
    EXPECT_FALSE(ads->bannerView->isLoaded());
    ASSERT_TRUE(ads->interstitial);
    EXPECT_TRUE(ads->interstitial->isLoaded());
    ASSERT_TRUE(ads->adr);
    // The simulator entry comes before the configured device.
    EXPECT_EQ(ads->adr->testDevices(), (std::vector<std::string>{"SIMULATOR", "dev1"}));
    EXPECT_TRUE(ads->adr->childDirected());

    // The two adUnitId lines differ by a space after the colon, and the expected text follows
    // that.
    const char* order[] = {"adMob banner ads enabled!",
                           "call RequestBanner",
                           "adUnitId: B1",
                           "call createAdRequest: banner",
                           "adMob interstitial ads enabled!",
                           "call RequestInterstitial",
                           "adUnitId:I1",
                           "call createAdRequest: interstitial",
                           "admob HandleInterstitialLoaded showAdmobInterstitialOnLoad:False"};
    // As each match moves the starting point on, the banner's createAdRequest line has to come
    // before the interstitial lines and cannot be found out of turn.
    int at = -1;
    for (const char* line : order) {
        int next = logged.indexOf(line, at + 1);
        EXPECT_GT(next, at) << line;
        at = next;
    }
    EXPECT_FALSE(AdScreen::interstitialShowing());
}

// Leaves "showOnLoad" as the only difference between the passes. Loads are synchronous, so the ad
// has loaded, and been shown if wanted, by the time startWith returns.
TEST_F(AdsTest, FirstLoadedInterstitialShowsAtOnceUnlessShowOnLoadFalse) {
    for (bool showOnLoad : {true, false}) {
        SCOPED_TRACE(showOnLoad);
        logged.clear();
        std::string part = std::string(R"({"enabled": true, "adMobId": "I", "showOnLoad": )") +
                           (showOnLoad ? "true" : "false") + "}";
        AdsManager* ads = startWith(Response(200, withInterstitial(part)));
        EXPECT_EQ(logged.contains("Show Interstitial"), showOnLoad);
        EXPECT_EQ(AdScreen::interstitialShowing(), showOnLoad);
        // False in both passes: the first load uses the flag up, or the document had already
        // cleared it, so later loads do not show themselves.
        EXPECT_FALSE(ads->showAdmobInterstitialOnLoad);
        if (!showOnLoad) {
            ads->showInterstitial();  // fresh counter 1: not due
            ads->showInterstitial();  // 2: due
            EXPECT_TRUE(logged.contains("Show Interstitial"));
            EXPECT_TRUE(AdScreen::interstitialShowing());
        }
        platform::Destroy(ads->gameObject());
        frames(1);
        // The calls to showInterstitial store a counter; without the reset a later pass would not
        // start from 1.
        PlayerPrefs::reset();
    }
}

// Scene names are compared without regard to case, but spaces count. "menu, restart" holds the
// names "menu" and " restart", so asking for "restart" is not suppressed while " restart" is.
TEST_F(AdsTest, SuppressedScenesNeitherShowNorCount) {
    struct Case {
        std::string disabled;
        std::string scene;
        bool suppressed;
    } cases[] = {
        {"Menu,Restart", "menu", true},      {"Menu,Restart", "restart", true},
        {"Menu,Restart", "MENU", true},      {"Menu,Restart", "start", false},
        {"menu, restart", "menu", true},     {"menu, restart", "restart", false},
        {"menu, restart", " restart", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disabled + " / " + c.scene);
        logged.clear();
        PlayerPrefs::reset();
        AdsManager* ads = startWith(Response(
            200, withInterstitial(R"({"enabled": true, "adMobId": "I", "showOnLoad": false, "disabled": ")" +
                                  c.disabled + "\"}")));
        // Drops the start-up lines so that the complete log of the one call can be compared below.
        logged.clear();
        ads->showInterstitialForScene(c.scene);
        if (c.suppressed) {
            // The log ends with the scene check, so a suppressed scene returns before the counter
            // is read or written; the absent key confirms it.
            EXPECT_EQ(logged.lines(), (std::vector<std::string>{"call showInterstitialForScene: " + c.scene,
                                                                "call checkEnabledAdsForScene: " + c.scene}));
            EXPECT_FALSE(PlayerPrefs::HasKey("adCounter"));
        } else {
            EXPECT_EQ(PlayerPrefs::GetInt("adCounter"), 2);
        }
        platform::Destroy(ads->gameObject());
        frames(1);
    }
}

// An ad is due when the stored counter modulo the divisor is 0. The remainder takes the sign of
// the counter, so -3 with 2 gives -1 and is not due. With divisor 0 the counter itself is used: 0
// is due and 3 is not. INT_MAX with 3 gives 1, and the next counter wraps to INT_MIN.
TEST_F(AdsTest, DivisorAgainstStoredCounter) {
    struct Case {
        int divisor;
        // Empty means that no counter is stored, which reads as 1.
        std::optional<int> stored;
        int flag2;
        int next;
    } cases[] = {
        {2, 7, 1, 8},  {2, 8, 0, 9},    {2, {}, 1, 2}, {2, -3, -1, -2}, {1, 5, 0, 6},
        {-1, 5, 0, 6}, {-1, -3, 0, -2}, {0, 0, 0, 1},  {0, 3, 3, 4},    {3, INT_MAX, 1, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.divisor) + " / " + (c.stored ? std::to_string(*c.stored) : "none"));
        logged.clear();
        PlayerPrefs::reset();
        AdsManager* ads = startWith(
            Response(200, withInterstitial(R"({"enabled": true, "adMobId": "I", "showOnLoad": false})",
                                           R"("adCounter": )" + std::to_string(c.divisor) + ", ")));
        // Set after start-up and still honoured, because the counter is read at the time of the
        // call.
        if (c.stored) PlayerPrefs::SetInt("adCounter", *c.stored);
        ads->showInterstitialForScene("menu");
        int read = c.stored.value_or(1);
        EXPECT_TRUE(logged.contains("adCounter: " + std::to_string(read) +
                                    " adDelitel: " + std::to_string(c.divisor)));
        // The field keeps the value that was read; only the stored preference moves on to the next
        // one.
        EXPECT_EQ(ads->adCounter, read);
        EXPECT_TRUE(logged.contains("flag2: " + std::to_string(c.flag2)));
        EXPECT_EQ(logged.contains("Show Interstitial"), c.flag2 == 0);
        EXPECT_EQ(AdScreen::interstitialShowing(), c.flag2 == 0);
        EXPECT_EQ(PlayerPrefs::GetInt("adCounter"), c.next);
        platform::Destroy(ads->gameObject());
        frames(1);
    }
}

// The counter moves on whether or not an ad appears, so a due turn is spent even if the ad failed
// to load or the manager is paused. Divisor 1 makes the call due, since 1 % 1 is 0.
TEST_F(AdsTest, DueButNotReadyShowsNothingAndCounts) {
    struct Case {
        const char* name;
        bool loads;
        bool paused;
    } cases[] = {{"not loaded", false, false}, {"paused", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        PlayerPrefs::reset();
        // Has to come before the start, because the interstitial loads while the document is being
        // applied.
        configureSdk([&](AdSdkSettings& s) { s.loadSucceeds = c.loads; });
        AdsManager* ads = startWith(
            Response(200, withInterstitial(R"({"enabled": true, "adMobId": "I", "showOnLoad": false})",
                                           R"("adCounter": 1, )")));
        // Set once the ad has loaded, so that in the paused case the pause alone keeps it from
        // showing.
        ads->isPaused = c.paused;
        ads->showInterstitialForScene("restart");
        EXPECT_TRUE(logged.contains(std::string("interstitial: InterstitialAd(I) isPaused: ") +
                                    (c.paused ? "True" : "False")));
        EXPECT_TRUE(logged.contains("Interstitial is not ready yet."));
        EXPECT_FALSE(AdScreen::interstitialShowing());
        EXPECT_EQ(PlayerPrefs::GetInt("adCounter"), 2);
        platform::Destroy(ads->gameObject());
        frames(1);
    }
}

// Two runs share one preferences file. The first reads counters 1 to 4, which modulo 3 gives 1, 2,
// 0, 1; the second goes on with 5 to 8 and gives 2, 0, 1, 2. The interstitial is disabled, so
// counting does not depend on ads being on.
TEST_F(AdsTest, CounterSequencePersistsAcrossRuns) {
    // The process id keeps test processes running at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("lomirka_ads_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = dir / "prefs.json";
    server.route("/ads.json",
                 Response(200, withInterstitial(R"({"enabled": false})", R"("adCounter": 3, )")));
    std::vector<std::string> flags;
    for (int run = 0; run < 2; ++run) {
        // Forgets the values in memory and reads them back from the file, as a new process would.
        // The reset leaves the file's contents alone, or the second run would start from 1 again.
        PlayerPrefs::reset();
        PlayerPrefs::open(path);
        AdsManager* ads = start();
        logged.clear();
        for (int call = 0; call < 4; ++call) ads->showInterstitialForScene("menu");
        // Only the remainder is kept: "flag2: " is 7 characters long, so substr(7) yields what
        // follows it.
        for (const auto& line : logged.lines())
            if (line.rfind("flag2: ", 0) == 0) flags.push_back(line.substr(7));
        platform::Destroy(ads->gameObject());
        frames(1);
    }
    PlayerPrefs::reset();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(flags, (std::vector<std::string>{"1", "2", "0", "1", "2", "0", "1", "2"}));
}

// In the suppressed case loading would succeed, yet neither the loaded nor the failed line
// appears, which shows that the load was not even requested. "Start" in the document matches the
// scene "start".
TEST_F(AdsTest, BannerLoadsOnlyForAllowedSceneAfterTheDocument) {
    struct Case {
        const char* name;
        std::string disabled;
        bool loads;
        bool visible;
    } cases[] = {
        {"allowed", "menu", true, true},
        {"suppressed", "Start", true, false},
        {"load fails", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        configureSdk([&](AdSdkSettings& s) { s.loadSucceeds = c.loads; });
        AdsManager* ads =
            startWith(Response(200, R"({"banner": {"enabled": true, "adMobId": "B", "disabled": ")" +
                                        c.disabled + R"("}, "interstitial": {"enabled": false}})"));
        ads->showBannerForScene("start");
        ASSERT_TRUE(ads->bannerView);
        EXPECT_EQ(ads->bannerView->isVisible(), c.visible);
        EXPECT_EQ(logged.contains("admob.HandleAdLoaded args:AdEventArgs(B)"), c.visible);
        EXPECT_EQ(logged.contains("admob.HandleAdFailedToLoad msg: No fill"), !c.loads);
        if (c.visible) {
            auto rect = AdScreen::visibleBanner();
            ASSERT_TRUE(rect);
            // Zero is the bottom edge of the screen. The size below is that of a 320 by 50 dp
            // banner in screen units.
            EXPECT_EQ(rect->y, 0);
            EXPECT_EQ(rect->width, 320 * AdScreen::kUnitsPerDp);
            EXPECT_EQ(rect->height, 50 * AdScreen::kUnitsPerDp);
            // Hiding keeps the loaded ad, so showing it again needs no new load.
            ads->showBanner(false);
            EXPECT_FALSE(ads->bannerView->isVisible());
            ads->showBanner(true);
            EXPECT_TRUE(ads->bannerView->isVisible());
            EXPECT_TRUE(logged.contains("call showBanner: True"));
        }
        platform::Destroy(ads->gameObject());
        frames(1);
    }
}

// The banner is requested for a scene only once. If the document is not there yet, that call has
// nothing to load, and applying the document later creates the view without loading it.
TEST_F(AdsTest, DocumentAfterTheBannerCallLeavesBannerHidden) {
    Response late(200,
                  R"({"banner": {"enabled": true, "adMobId": "B"}, "interstitial": {"enabled": false}})");
    // A quick answer could be applied inside Instantiate, before the banner call (seen on a loaded
    // machine under the thread sanitizer).
    late.delay = 300ms;
    server.route("/ads.json", late);
    platform::Instantiate("prefabs/AdsManager");
    AdsManager::instance->showBannerForScene("start");
    awaitConfig();
    AdsManager* ads = AdsManager::instance.get();
    ASSERT_TRUE(ads->bannerView);
    EXPECT_FALSE(ads->bannerView->isLoaded());
    EXPECT_FALSE(AdScreen::visibleBanner());
}

TEST_F(AdsTest, SecondManagerRemovesItself) {
    AdsManager* ads = startWith(Response(200, kFull));
    logged.clear();
    // A Ref turns false once its object is destroyed, so it can be tested after the frames below,
    // where a plain pointer would dangle.
    platform::Ref<platform::GameObject> second(platform::Instantiate("prefabs/AdsManager"));
    frames(2);
    EXPECT_TRUE(logged.contains("AdsManager instance != this"));
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::instance.get(), ads);
    // Still the first manager's request. The log was cleared after that one started, so a "call
    // Init" line could only come from the second.
    EXPECT_EQ(server.hits("/ads.json"), 1);
    EXPECT_FALSE(logged.contains("call Init"));
}

// The answer never comes, so the manager's removal has to break off the request instead of waiting
// for it. The limit of 5 s covers the 120 frames and the removal together.
TEST_F(AdsTest, HangingServerNeverBlocksFramesOrQuitting) {
    server.route("/ads.json", Response::hanging());
    auto begin = std::chrono::steady_clock::now();
    platform::Instantiate("prefabs/AdsManager");
    // Makes sure the request is in progress on the server's side before the frames run; otherwise
    // the manager might be destroyed before it had connected.
    ASSERT_TRUE(server.waitForHits("/ads.json", 1));
    frames(120);
    EXPECT_TRUE(AdsManager::remoteConfigPending());
    platform::Destroy(AdsManager::instance->gameObject());
    frames(1);
    EXPECT_FALSE(AdsManager::instance);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

// The run may end in two ways: the document has been applied, or five seconds of game time have
// passed. The first can win only if game time keeps to real time while the request is under way.
TEST_F(AdsTest, HeadlessRunFollowsWallClockWhileTheRequestRuns) {
    Response late(200, kFull);
    late.delay = 200ms;
    server.route("/ads.json", late);
    platform::Instantiate("prefabs/AdsManager");
    platform::RunOptions run;
    run.until = 5;
    run.done = [](platform::Engine&) { return !AdsManager::remoteConfigPending(); };
    // Passed as a function, not a value, so that the run can ask again as it goes and pacing can
    // end with the network work.
    run.followWallClock = AdsManager::networkPending;
    platform::runFrames(engine, run, nullptr);
    // Unpaced, five game seconds would pass long before the answer.
    EXPECT_FALSE(AdsManager::remoteConfigPending());
    // The answer is held back for 0.2 s, so a paced game clock has to show at least that much, and
    // less than the limit of 5.
    EXPECT_GE(engine.clock.time(), 0.2);
    EXPECT_LT(engine.clock.time(), 5);
}

// networkPending covers both the configuration request and ad loads. After the document is
// applied, the 60 s interstitial load is the only work left, so the two queries give different
// answers.
TEST_F(AdsTest, AdLoadsInFlightCountAsNetworkWork) {
    configureSdk([](AdSdkSettings& s) {
        s.synchronousLoads = false;
        s.loadDelay = 60s;
    });
    AdsManager* ads = startWith(Response(200, kFull));
    EXPECT_FALSE(AdsManager::remoteConfigPending());
    EXPECT_TRUE(AdsManager::networkPending());
    // The removal has to abandon the load, which would otherwise run for a minute.
    platform::Destroy(ads->gameObject());
    frames(1);
    EXPECT_FALSE(AdsManager::networkPending());

    // With synchronous loads the ad is finished before the load call returns, so nothing is left
    // in flight.
    configureSdk([](AdSdkSettings&) {});
    startWith(Response(200, kFull));
    EXPECT_FALSE(AdsManager::networkPending());
}

// The body is written to the log as a single line: line breaks are escaped, bytes that are not
// UTF-8 are replaced, and long text is cut. The 5000 trailing spaces make it long enough to be
// cut.
TEST_F(AdsTest, BodyNeverForgesLogLines) {
    std::string body = "{\"banner\": 1, \"x\": \"\nError: forged\r\ncall Init\", \"y\": \"\xC0\xFF\"}" +
                       std::string(5000, ' ');
    startWith(Response(200, body));
    EXPECT_FALSE(logged.contains("Error: forged"));
    // The one line is from the real start-up; the one in the body stays within the ParseAnswer
    // line.
    EXPECT_EQ(logged.count("call Init"), 1);
    auto after = linesFrom("call ParseAnswer: ");
    ASSERT_FALSE(after.empty());
    EXPECT_NE(after[0].find("\\nError: forged\\r\\ncall Init"), std::string::npos);
    EXPECT_NE(after[0].find("\"y\": \"\uFFFD\uFFFD\""), std::string::npos);  // not UTF-8: replaced
    // The marker gives the length of the whole body, not of the part that was kept.
    EXPECT_NE(after[0].find("[cut, " + std::to_string(body.size()) + " bytes]"), std::string::npos);
    EXPECT_LT(after[0].size(), 4200u);
}

// Covers a document that breaks off, binary data, very deep nesting and text after the end. The
// second body needs its explicit length of 5, because it starts with a zero byte and would
// otherwise be an empty string. The 100000 open brackets would exhaust the stack of a reader that
// recursed without a limit.
TEST_F(AdsTest, UnreadableBodyWritesTheReadersMessage) {
    std::string bodies[] = {
        "{\"banner\": ",
        std::string("\x00\xff\xfe{\x01", 5),
        std::string(100000, '['),
        "{\"a\": 1} trailing",
    };
    for (const auto& body : bodies) {
        logged.clear();
        AdsManager* ads = startWith(Response(200, body));
        auto after = linesFrom("call ParseAnswer: ");
        ASSERT_EQ(after.size(), 2u);
        // The expected text comes from parsing the same body here, so the test holds the manager
        // to passing the message on unchanged, whatever its wording.
        EXPECT_EQ(after[1], platform::JsonParse::of(body).error);
        EXPECT_FALSE(ads->enabled_admob_banner);
        EXPECT_EQ(ads->adDelitel, 2);
        platform::Destroy(ads->gameObject());
        frames(1);
    }
}

// The connection type does not depend on the configuration, so a failed fetch is enough to get a
// manager.
TEST_F(AdsTest, ConnectionTypeFollowsReachability) {
    using platform::NetworkReachability;
    AdsManager* ads = startWith(Response(404));
    struct Case {
        NetworkReachability reach;
        std::string type;
    } cases[] = {{NetworkReachability::NotReachable, ""},
                 {NetworkReachability::ReachableViaCarrierDataNetwork, "cdn"},
                 {NetworkReachability::ReachableViaLocalAreaNetwork, "wifi"}};
    for (const auto& c : cases) {
        platform::Application::overrideReachability(c.reach);
        EXPECT_EQ(ads->getConnectionType(), c.type);
    }
    // Removes the override, which is static and would otherwise reach into later tests.
    platform::Application::overrideReachability(std::nullopt);
}

// Full-screen ads whose events arrive on the SDK's threads while the main thread calls the manager.
class AdsThreadsTest : public AdsTest {
protected:
    // "showOnLoad" is left out, so the first ad shows itself once loaded. Divisor 1 makes every
    // later call due, which leaves loading as the only thing that can hold an ad back.
    AdsManager* startShowing(bool synchronous) {
        configureSdk([&](AdSdkSettings& s) {
            s.synchronousLoads = synchronous;
            s.loadDelay = 5ms;
        });
        AdsManager* ads = startWith(
            Response(200, withInterstitial(R"({"enabled": true, "adMobId": "I"})", R"("adCounter": 1, )")));
        ads->onInterstitialShow.subscribe([this] { shown.notify(); });
        return ads;
    }
};

// Covers both ways a load can complete. Closing logs the closed line, requests the next ad, and
// then raises the event that `shown` counts.
TEST_F(AdsThreadsTest, CloseRequestsTheNextAdThenRaisesEvent) {
    for (bool synchronous : {true, false}) {
        SCOPED_TRACE(synchronous ? "loads complete at once" : "loads complete later");
        logged.clear();
        AdsManager* ads = startShowing(synchronous);
        // The ad appearing does not notify `shown`; the wait notices it through its regular
        // recheck.
        ASSERT_TRUE(shown.waitUntil([] { return AdScreen::interstitialShowing(); }));
        EXPECT_TRUE(logged.contains("Show Interstitial"));

        ASSERT_TRUE(AdScreen::closeInterstitial());
        // The count runs on across both passes: the first close brings it to 1 and the second to
        // 2.
        ASSERT_TRUE(shown.waitForCount(synchronous ? 1 : 2));
        int closed = logged.indexOf("admob HandleInterstitialClosed");
        ASSERT_GE(closed, 0);
        // Searching from the closed line on skips the request made at start-up.
        EXPECT_GT(logged.indexOf("call RequestInterstitial", closed), closed);
        // The next ad loads without being shown: the on-load showing was used up by the first.
        ASSERT_TRUE(shown.waitUntil([&] {
            return logged.contains("admob HandleInterstitialLoaded showAdmobInterstitialOnLoad:False");
        }));
        EXPECT_FALSE(AdScreen::interstitialShowing());
        ads->showInterstitialForScene("restart");
        EXPECT_TRUE(AdScreen::interstitialShowing());
        platform::Destroy(ads->gameObject());
        frames(1);
    }
}

// The first ad shows itself; the later ones are shown by the calls below, which race with the
// loads on purpose. Because each call is due, repeated attempts cannot skip a turn.
TEST_F(AdsThreadsTest, ShowAndCloseRepeatedly) {
    AdsManager* ads = startShowing(false);
    for (int round = 1; round <= 20; ++round) {
        ASSERT_TRUE(shown.waitUntil([] { return AdScreen::interstitialShowing(); })) << round;
        ASSERT_TRUE(AdScreen::closeInterstitial());
        ASSERT_TRUE(shown.waitForCount(round));
        // The next ad loads on its own thread while the main thread asks for it.
        while (!AdScreen::interstitialShowing()) {
            ads->showInterstitial();
            if (!AdScreen::interstitialShowing()) {
                // Looks at the newest ad. The event awaited above is raised after the next ad has
                // been requested, so the list already holds it.
                ASSERT_TRUE(shown.waitUntil([] { return AdScreen::interstitials().back().loaded; }));
            }
        }
    }
    // One close per round. The last round leaves a further ad on screen, which goes away with the
    // manager in the fixture's destructor.
    EXPECT_EQ(logged.count("admob HandleInterstitialClosed"), 20);
}

}  // namespace
