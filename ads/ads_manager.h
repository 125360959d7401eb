#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ads/ads_type.h"
#include "ads/sdk/ad_events.h"
#include "ads/sdk/ad_request.h"
#include "ads/sdk/banner_view.h"
#include "ads/sdk/interstitial_ad.h"
#include "platform/engine/object.h"
#include "platform/system/event.h"
#include "platform/system/json.h"
#include "platform/system/web_request.h"

// The process-wide controller of the banner and the full-screen ads, under the packaged and the
// remote ad configuration.
class AdsManager : public platform::Component {
public:
    using MethodOnInterstitialShow = std::function<void()>;

    static inline platform::Ref<AdsManager> instance;
    // Replaces the packaged "cfgUrl" when not empty (the program's --cfg-url).
    static inline std::string cfgUrlOverride;
    // True while the live manager waits for its remote configuration.
    static bool remoteConfigPending();
    // True while that request or an ad load awaits its answer (paces a headless run).
    static bool networkPending();

    platform::Event<> onInterstitialShow;
    bool enable_admob_banner = true;
    bool enable_admob_interstitial = true;
    std::array<std::string, 2> disabledScenes;
    bool tagForChildrenUse = false;
    // Read by the SDK's event thread as well.
    std::atomic<bool> isPaused{false};
    std::unique_ptr<platform::adsdk::BannerView> bannerView;
    // Guarded by interstitialMutex, as are adr and showAdmobInterstitialOnLoad.
    std::shared_ptr<platform::adsdk::InterstitialAd> interstitial;
    std::optional<platform::adsdk::AdRequest> adr;
    std::optional<platform::adsdk::AdRequest> adrb;
    int adCounter = 0;
    int adDelitel = 2;
    bool showAdmobInterstitialOnLoad = true;
    std::string adMobID1;
    std::string adMobID2;
    std::string testDeviceID;
    bool enabled_admob_banner = false;
    bool enabled_admob_interstitial = false;

    AdsManager();
    ~AdsManager() override;

    void Awake() override;
    void configure(const platform::Props& p) override;

    void Init();
    bool checkEnabledAdsForScene(const std::string& sceneName, AdsType type);
    void showBannerForScene(const std::string& sceneName);
    void showBanner(bool flag);
    void showInterstitialForScene(const std::string& sceneName);
    void showInterstitial();
    std::string getConnectionType();

    void HandleAdLoaded(platform::adsdk::BannerView* sender, const platform::adsdk::AdEventArgs& args);
    void HandleAdFailedToLoad(platform::adsdk::BannerView* sender,
                              const platform::adsdk::AdFailedToLoadEventArgs& args);
    void HandleAdOpened(platform::adsdk::BannerView* sender, const platform::adsdk::AdEventArgs& args);
    void HandleAdClosed(platform::adsdk::BannerView* sender, const platform::adsdk::AdEventArgs& args);
    void HandleAdLeftApplication(platform::adsdk::BannerView* sender,
                                 const platform::adsdk::AdEventArgs& args);
    void HandleInterstitialLoaded(platform::adsdk::InterstitialAd* sender,
                                  const platform::adsdk::AdEventArgs& args);
    void HandleInterstitialOpened(platform::adsdk::InterstitialAd* sender,
                                  const platform::adsdk::AdEventArgs& args);
    void HandleInterstitialClosed(platform::adsdk::InterstitialAd* sender,
                                  const platform::adsdk::AdEventArgs& args);

private:
    friend struct AdsManagerAccess;  // the fuzz target

    void LoadExtConfig();
    platform::Routine WaitForRequest(platform::WebRequest* www,
                                     std::function<void(const std::string&)> callback);
    void ParseAnswer(const std::string& s);
    bool applyBanner(const platform::JsonNode& root);
    void applyInterstitial(const platform::JsonNode& root);
    void RequestBanner();
    void RequestInterstitial();
    platform::adsdk::AdRequest createAdRequest(const std::string& type);
    void ShowInterstitial2();

    std::mutex interstitialMutex;
    // The full-screen ad replaced last: kept until the next replacement, as its closed event
    // may still be running.
    std::shared_ptr<platform::adsdk::InterstitialAd> formerInterstitial;
    bool shuttingDown = false;
    std::unique_ptr<platform::WebRequest> www;
    bool awaitingConfig = false;
    // Loads that have not raised their loaded or failed event yet.
    std::atomic<int> loadsInFlight{0};
};
