/*
 * Turns a downloaded JSON document into a banner and a full-screen ad, and decides when they are
 * loaded and shown. Awake starts the chain: packaged settings are read, a coroutine fetches the
 * document, and ParseAnswer hands its sections to applyBanner and applyInterstitial, which create
 * the ads. Until then the enabled_ flags stay false and the show calls bring up nothing. SDK
 * events arrive on the ads' own threads, so the full-screen ad and its show-on-load flag are
 * shared under interstitialMutex, which is released before the SDK is called, as a handler may
 * need it.
 */
#include "ads/ads_manager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>

#include "config/config.h"
#include "config/cutility.h"
#include "config/settings.h"
#include "platform/engine/application.h"
#include "platform/system/log.h"
#include "platform/system/log_line.h"
#include "platform/system/main_thread.h"

using platform::JsonNode;
using platform::log;
using platform::oneLogLine;
using namespace platform::adsdk;

namespace {

// Positions in disabledScenes, taken from the enum so that both stay in step.
constexpr size_t kBanner = static_cast<size_t>(AdsType::banner);
constexpr size_t kInterstitial = static_cast<size_t>(AdsType::interstitial);

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

std::string lowerCase(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A member that is an object, or no node.
JsonNode objectMember(const JsonNode& node, const char* key) {
    JsonNode m = node.member(key);
    return m.isObject() ? m : JsonNode();
}

}  // namespace

bool AdsManager::remoteConfigPending() {
    return instance && instance->awaitingConfig;
}

bool AdsManager::networkPending() {
    return remoteConfigPending() || (instance && instance->loadsInFlight > 0);
}

AdsManager::AdsManager() {
    log("call AdsManager");
}

// The ads are freed here and not left to the members' own destruction: that runs in reverse order
// of declaration, so interstitialMutex and loadsInFlight would be gone while a handler could still
// use them.
AdsManager::~AdsManager() {
    std::shared_ptr<InterstitialAd> current, former;
    {
        std::lock_guard lock(interstitialMutex);
        // Makes a RequestInterstitial running in a closed handler give up instead of installing a
        // new ad after the pointers were taken.
        shuttingDown = true;
        current = std::move(interstitial);
        former = std::move(formerInterstitial);
    }
    // Outside the lock: freeing an ad waits for a handler running on its thread.
    current.reset();
    former.reset();
    bannerView.reset();
    www.reset();
}

// The current value is passed as the fallback for each property. The scene lists are stored as
// given, and checkEnabledAdsForScene finds a name only between commas, so a list has to begin and
// end with one, as in ",menu,shop,".
void AdsManager::configure(const platform::Props& p) {
    enable_admob_banner = p.flag("enable_admob_banner", enable_admob_banner);
    enable_admob_interstitial = p.flag("enable_admob_interstitial", enable_admob_interstitial);
    tagForChildrenUse = p.flag("tagForChildrenUse", tagForChildrenUse);
    isPaused = p.flag("isPaused", isPaused);
    disabledScenes[kBanner] = p.str("disabledBanner", disabledScenes[kBanner]);
    disabledScenes[kInterstitial] = p.str("disabledInterstitial", disabledScenes[kInterstitial]);
}

// The first manager to wake becomes the instance, outlives its scene and runs Init. A later one,
// from another scene or a reload, destroys its own game object and requests nothing.
void AdsManager::Awake() {
    CUtility::Log("call AdsManager.Awake");
    if (!instance) {
        CUtility::Log("AdsManager instance null");
        instance = this;
        platform::DontDestroyOnLoad(gameObject());
        Init();
    } else if (instance.get() != this) {
        CUtility::Log("AdsManager instance != this");
        platform::Destroy(gameObject());
    }
}

// Config::load comes before the lookups. The packaged unit ids are overwritten by the remote ones
// before an ad is requested with them; testDeviceID stays unless the document carries its own.
void AdsManager::Init() {
    log("call Init");
    Config::load();
    adMobID1 = Config::get("adMobID1");
    adMobID2 = Config::get("adMobID2");
    testDeviceID = Config::get("testDeviceID");
    LoadExtConfig();
}

void AdsManager::LoadExtConfig() {
    log("call LoadExtConfig");
    std::string url = cfgUrlOverride.empty() ? Config::get("cfgUrl") : cfgUrlOverride;
    log("Load external config from: " + oneLogLine(url));
    // The packaged configuration names no server: the ads stay off, and nothing is asked.
    if (url.empty()) {
        log("No external config address; ads stay off");
        return;
    }
    // The completion wakes a main loop that sleeps until there is something to do.
    www = std::make_unique<platform::WebRequest>(url, [] { platform::postToMainThread([] {}); });
    // Set before the coroutine starts, since the coroutine clears it: set afterwards, it could
    // stay true for a request that is already done.
    awaitingConfig = true;
    // The coroutine gets a bare pointer, so www has to keep this request until the callback has
    // run.
    StartCoroutine(WaitForRequest(www.get(), [this](const std::string& s) { ParseAnswer(s); }));
}

// Both parameters are taken by value: the coroutine outlives the call that starts it, and a
// reference could dangle after the first wait.
platform::Routine AdsManager::WaitForRequest(platform::WebRequest* request,
                                             std::function<void(const std::string&)> callback) {
    log("call WaitForRequest");
    platform::WaitUntil completed{[request] { return request->isDone(); }};
    co_await completed;
    // Cleared on failure as well, so that a failed download does not leave remoteConfigPending
    // true.
    awaitingConfig = false;
    if (request->error().empty() && !request->text().empty()) {
        callback(request->text());
    } else {
        log("Error: " + oneLogLine(request->error().empty() ? "empty body" : request->error()));
    }
}

// The top-level fields are read before the ad sections, because createAdRequest uses testDeviceID
// and tagForChildrenUse as soon as a section is applied. A field that is missing or of the wrong
// type keeps its earlier value.
void AdsManager::ParseAnswer(const std::string& s) {
    log("call ParseAnswer: " + oneLogLine(s));
    platform::JsonParse parsed = platform::JsonParse::of(s);
    if (!parsed.root) {
        log(oneLogLine(parsed.error));
        return;
    }
    const JsonNode& root = parsed.root;
    // Present and anything but the literal true: the document is ignored.
    if (JsonNode enabled = root.member("enabled"); enabled && !enabled.getBool()) return;

    if (JsonNode n = root.member("testDeviceID"); n.isString()) testDeviceID = n.getString();
    // The document's "adCounter" is the divisor used by showInterstitial, not the running count
    // kept in Settings.
    if (JsonNode n = root.member("adCounter"); n.isInt()) adDelitel = n.getInt();
    if (JsonNode n = root.member("tagForChildrenUse"); n.isBool()) tagForChildrenUse = n.getBool();

    // A malformed banner section also stops the full-screen section from being read; a banner that
    // is merely switched off, here or in the document, does not.
    if (enable_admob_banner && !applyBanner(root)) return;
    if (enable_admob_interstitial) applyInterstitial(root);
}

// False when processing of the document stops.
bool AdsManager::applyBanner(const JsonNode& root) {
    JsonNode part = objectMember(root, "banner");
    if (!part) {
        log("Error: remote config has no \"banner\" object");
        return false;
    }
    JsonNode enabled = part.member("enabled");
    if (!enabled.isBool()) {
        log("Error: remote config has no boolean \"banner\".\"enabled\"");
        return false;
    }
    // Switched off is a valid answer, so the rest of the document is still processed.
    if (!enabled.getBool()) return true;
    log("adMob banner ads enabled!");
    enabled_admob_banner = true;
    JsonNode id = part.member("adMobId");
    if (!id.isString()) {
        log("Error: remote config has no string \"banner\".\"adMobId\"");
        return false;
    }
    adMobID1 = id.getString();
    RequestBanner();
    if (JsonNode disabled = part.member("disabled")) {
        if (!disabled.isString()) {
            log("Error: remote config \"banner\".\"disabled\" is not a string");
            return false;
        }
        // The commas at both ends let the first and last names match like those between:
        // "Menu,Shop" becomes ",menu,shop,".
        disabledScenes[kBanner] = "," + lowerCase(disabled.getString()) + ",";
    }
    return true;
}

void AdsManager::applyInterstitial(const JsonNode& root) {
    JsonNode part = objectMember(root, "interstitial");
    if (!part) {
        log("Error: remote config has no \"interstitial\" object");
        return;
    }
    JsonNode enabled = part.member("enabled");
    if (!enabled.isBool()) {
        log("Error: remote config has no boolean \"interstitial\".\"enabled\"");
        return;
    }
    if (!enabled.getBool()) return;
    log("adMob interstitial ads enabled!");
    enabled_admob_interstitial = true;
    JsonNode id = part.member("adMobId");
    if (!id.isString()) {
        log("Error: remote config has no string \"interstitial\".\"adMobId\"");
        return;
    }
    adMobID2 = id.getString();
    if (JsonNode n = part.member("showOnLoad"); n.isBool()) {
        // The loaded handler reads and clears this flag on the SDK's thread. It has to be set
        // before RequestInterstitial, as the load may finish inside that call.
        std::lock_guard lock(interstitialMutex);
        showAdmobInterstitialOnLoad = n.getBool();
    }
    RequestInterstitial();
    if (JsonNode disabled = part.member("disabled")) {
        if (!disabled.isString()) {
            log("Error: remote config \"interstitial\".\"disabled\" is not a string");
            return;
        }
        disabledScenes[kInterstitial] = "," + lowerCase(disabled.getString()) + ",";
    }
}

// True when the scene is not listed. Case is ignored and the commas force a whole-name match: with
// ",workshop,menu," the scene "Menu" is disabled, while "shop" stays enabled because ",shop," does
// not occur.
bool AdsManager::checkEnabledAdsForScene(const std::string& sceneName, AdsType type) {
    log("call checkEnabledAdsForScene: " + sceneName);
    return lowerCase(disabledScenes[static_cast<size_t>(type)]).find("," + lowerCase(sceneName) + ",") ==
           std::string::npos;
}

void AdsManager::showBannerForScene(const std::string& sceneName) {
    log("call showBannerForScene: " + sceneName);
    if (checkEnabledAdsForScene(sceneName, AdsType::banner) && enabled_admob_banner && bannerView && adrb) {
        // Counted before loadAd, which may raise the loaded or failed event, and so the decrement,
        // before it returns.
        ++loadsInFlight;
        bannerView->loadAd(*adrb);
    }
}

void AdsManager::showBanner(bool flag) {
    log(std::string("call showBanner: ") + trueFalse(flag));
    if (!enabled_admob_banner || !bannerView) return;
    if (flag) {
        bannerView->show();
    } else {
        bannerView->hide();
    }
}

// A disabled scene leaves the stored counter as it was, so it does not use up a turn.
void AdsManager::showInterstitialForScene(const std::string& sceneName) {
    log("call showInterstitialForScene: " + sceneName);
    if (checkEnabledAdsForScene(sceneName, AdsType::interstitial)) showInterstitial();
}

void AdsManager::showInterstitial() {
    log("call showInterstitial");
    adCounter = Settings::load().adCounter;
    log("adCounter: " + std::to_string(adCounter) + " adDelitel: " + std::to_string(adDelitel));
    // Zero means an ad is due. With a divisor of 2, counters 0, 2 and 4 show one and 1 and 3 do
    // not. A divisor of -1 makes each call due, and 0 only the call with counter 0; taking both
    // cases apart also avoids a division by zero and the overflow of the smallest int % -1.
    int flag2 = adDelitel == -1 ? 0 : adDelitel == 0 ? adCounter : adCounter % adDelitel;
    log("flag2: " + std::to_string(flag2));
    bool present;
    {
        std::lock_guard lock(interstitialMutex);
        present = interstitial != nullptr;
    }
    if (enabled_admob_interstitial && flag2 == 0 && present) ShowInterstitial2();
    // Wraps instead of overflowing at the largest stored value.
    Settings::storeAdCounter(static_cast<int>(static_cast<unsigned>(adCounter) + 1u));
}

void AdsManager::ShowInterstitial2() {
    log("call admob ShowInterstitial2");
    // Not owned here, so that the destructor, freeing the ad, waits for a handler running on the
    // ad's thread. Nothing else frees it meanwhile: a replaced ad is kept until the next
    // replacement, which needs a further ad to be shown and closed.
    InterstitialAd* ad;
    {
        std::lock_guard lock(interstitialMutex);
        ad = interstitial.get();
    }
    // Read once, so that the log line and the decision agree even if another thread changes it in
    // between.
    bool paused = isPaused;
    log("interstitial: " + oneLogLine(ad ? ad->toString() : std::string("null")) +
        " isPaused: " + trueFalse(paused));
    // The SDK is called without the lock: its events may arrive at once.
    if (ad && ad->isLoaded() && !paused) {
        log("Show Interstitial");
        ad->show();
    } else {
        log("Interstitial is not ready yet.");
    }
}

// Creates the view and its request but loads nothing; showBannerForScene does that, once both
// exist. The handlers capture this, so the view must be gone before the manager is.
void AdsManager::RequestBanner() {
    log("call RequestBanner");
    log("adUnitId: " + oneLogLine(adMobID1));
    bannerView = std::make_unique<BannerView>(adMobID1, AdSize::banner(), AdPosition::Bottom);
    BannerView* view = bannerView.get();
    view->onAdLoaded.subscribe([this, view](const AdEventArgs& a) { HandleAdLoaded(view, a); });
    view->onAdFailedToLoad.subscribe(
        [this, view](const AdFailedToLoadEventArgs& a) { HandleAdFailedToLoad(view, a); });
    view->onAdOpening.subscribe([this, view](const AdEventArgs& a) { HandleAdOpened(view, a); });
    view->onAdClosed.subscribe([this, view](const AdEventArgs& a) { HandleAdClosed(view, a); });
    view->onAdLeavingApplication.subscribe(
        [this, view](const AdEventArgs& a) { HandleAdLeftApplication(view, a); });
    adrb = createAdRequest("banner");
}

// Runs at the first configuration and again from HandleInterstitialClosed, inside a handler of the
// ad being replaced. That ad cannot be freed there, since freeing waits for its handler, so it
// moves to formerInterstitial.
void AdsManager::RequestInterstitial() {
    log("call RequestInterstitial");
    log("adUnitId:" + oneLogLine(adMobID2));
    auto ad = std::make_shared<InterstitialAd>(adMobID2);
    InterstitialAd* raw = ad.get();
    ad->onAdLoaded.subscribe([this, raw](const AdEventArgs& a) { HandleInterstitialLoaded(raw, a); });
    ad->onAdOpening.subscribe([this, raw](const AdEventArgs& a) { HandleInterstitialOpened(raw, a); });
    ad->onAdClosed.subscribe([this, raw](const AdEventArgs& a) { HandleInterstitialClosed(raw, a); });
    AdRequest request = createAdRequest("interstitial");
    std::shared_ptr<InterstitialAd> released;
    {
        std::lock_guard lock(interstitialMutex);
        // The new ad is then freed by the local pointer on return, after the lock is released.
        if (shuttingDown) return;
        // The order matters: with A current, B's arrival makes A the former one, and C's arrival
        // makes B the former one and hands A to released. Each pointer is emptied before it is
        // assigned, so no ad is destroyed under the lock.
        released = std::move(formerInterstitial);
        formerInterstitial = std::move(interstitial);
        interstitial = ad;
        adr = request;
    }
    released.reset();
    ++loadsInFlight;
    // Uses the local pointer and request, not the members, which need the lock; the local pointer
    // also keeps the ad alive during the call.
    ad->loadAd(request);
}

// The type only goes to the log; both kinds of ad get the same test devices and child-directed
// tag.
AdRequest AdsManager::createAdRequest(const std::string& type) {
    log("call createAdRequest: " + type);
    AdRequest::Builder builder;
    builder.addTestDevice(AdRequest::kTestDeviceSimulator);
    if (!testDeviceID.empty()) builder.addTestDevice(testDeviceID);
    builder.tagForChildDirectedTreatment(tagForChildrenUse);
    return builder.build();
}

// Balances the increment in showBannerForScene; HandleAdFailedToLoad does so for a load that
// fails.
void AdsManager::HandleAdLoaded(BannerView*, const AdEventArgs& args) {
    --loadsInFlight;
    log("admob.HandleAdLoaded args:" + oneLogLine(args.toString()));
}

void AdsManager::HandleAdFailedToLoad(BannerView*, const AdFailedToLoadEventArgs& args) {
    --loadsInFlight;
    log("admob.HandleAdFailedToLoad msg: " + oneLogLine(args.message));
}

void AdsManager::HandleAdOpened(BannerView*, const AdEventArgs&) {
    log("admob.HandleAdOpened");
}

void AdsManager::HandleAdClosed(BannerView*, const AdEventArgs&) {
    log("admob.HandleAdClosed");
}

void AdsManager::HandleAdLeftApplication(BannerView*, const AdEventArgs&) {
    log("admob.HandleAdLeftApplication");
}

void AdsManager::HandleInterstitialLoaded(InterstitialAd*, const AdEventArgs&) {
    --loadsInFlight;
    bool showNow;
    {
        std::lock_guard lock(interstitialMutex);
        // Read and cleared in one locked step, so the flag works for one load: ads loaded after a
        // close wait for showInterstitial.
        showNow = showAdmobInterstitialOnLoad;
        showAdmobInterstitialOnLoad = false;
    }
    log(std::string("admob HandleInterstitialLoaded showAdmobInterstitialOnLoad:") + trueFalse(showNow));
    // Goes straight to ShowInterstitial2, so neither the scene list nor the counter is consulted.
    if (showNow) ShowInterstitial2();
}

void AdsManager::HandleInterstitialOpened(InterstitialAd*, const AdEventArgs&) {
    log("admob HandleInterstitialOpened");
}

// Replaces the used ad at once, so its successor is already requested when the subscribers run.
// Despite its name, onInterstitialShow is raised here, at closing, and its subscribers run on the
// thread of the SDK event.
void AdsManager::HandleInterstitialClosed(InterstitialAd*, const AdEventArgs&) {
    log("admob HandleInterstitialClosed");
    RequestInterstitial();
    if (onInterstitialShow.hasSubscribers()) onInterstitialShow.raise();
}

// Gives "cdn" on a carrier network, "wifi" on a local one and an empty string otherwise.
std::string AdsManager::getConnectionType() {
    std::string type;
    if (platform::Application::internetReachability() ==
        platform::NetworkReachability::ReachableViaCarrierDataNetwork)
        type = "cdn";
    if (platform::Application::internetReachability() ==
        platform::NetworkReachability::ReachableViaLocalAreaNetwork)
        type = "wifi";
    return type;
}
