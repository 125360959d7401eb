#pragma once
#include <string>

#include "ads/sdk/ad_events.h"
#include "ads/sdk/ad_request.h"
#include "ads/sdk/sdk_thread.h"

namespace platform::adsdk {

// A full-screen ad. Loaded once, shown once: showing raises onAdOpening, the player's dismissal
// (AdScreen::closeInterstitial) raises onAdClosed. A failed load raises nothing and leaves it
// unloaded. Operations are safe from any thread.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    // Stops its SDK thread: no event follows once it has returned.
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    AdEvent onAdLoaded;
    AdEvent onAdOpening;
    AdEvent onAdClosed;

    // Starts fetching; onAdLoaded follows on success.
    void loadAd(const AdRequest& request);
    // True once an ad has been fetched and not yet shown.
    bool isLoaded() const;
    // Presents a loaded ad over the game; does nothing when none is loaded.
    void show();

    const std::string& adUnitId() const { return adUnitId_; }
    std::string toString() const;

private:
    friend class AdScreen;
    void close();  // with the SDK's state lock held

    const std::string adUnitId_;
    bool loaded_ = false;   // guarded by the SDK's state lock
    bool showing_ = false;  // guarded by the SDK's state lock
    SdkThread thread_;
};

}  // namespace platform::adsdk
