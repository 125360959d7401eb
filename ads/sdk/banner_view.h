#pragma once
#include <string>

#include "ads/sdk/ad_events.h"
#include "ads/sdk/ad_request.h"
#include "ads/sdk/ad_screen.h"
#include "ads/sdk/sdk_thread.h"

namespace platform::adsdk {

struct AdSize {
    int width;   // dp
    int height;  // dp
    static constexpr AdSize banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

// A banner strip, centred at the top or bottom of the screen. It exists at once and shows
// nothing until an ad has been loaded into it. Operations are safe from any thread.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    // Stops its SDK thread: no event follows once it has returned.
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    AdEvent onAdLoaded;
    AdFailedToLoadEvent onAdFailedToLoad;
    AdEvent onAdOpening;
    AdEvent onAdClosed;
    AdEvent onAdLeavingApplication;

    // Fetches an ad; on success the banner becomes visible by itself, then onAdLoaded.
    void loadAd(const AdRequest& request);
    // Toggle the visibility of a loaded banner.
    void show();
    void hide();

    bool isLoaded() const;
    bool isVisible() const;
    const std::string& adUnitId() const { return adUnitId_; }
    AdRect rect() const;

private:
    friend class AdScreen;
    void click();  // with the SDK's state lock held

    const std::string adUnitId_;
    const AdSize size_;
    const AdPosition position_;
    bool loaded_ = false;   // guarded by the SDK's state lock
    bool visible_ = false;  // guarded by the SDK's state lock
    SdkThread thread_;
};

}  // namespace platform::adsdk
