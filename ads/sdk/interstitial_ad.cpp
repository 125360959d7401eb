/*
 * Simulates a full-screen ad that moves from loaded to showing to closed. The two flags change
 * under the shared state lock, and the opening and closing events are posted to the ad's SDK
 * thread, so their handlers run after the caller has let go of that lock.
 */
#include "ads/sdk/interstitial_ad.h"

#include <algorithm>

#include "ads/sdk/ad_sdk.h"
#include "ads/sdk/sdk_state.h"

namespace platform::adsdk {

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {
    std::lock_guard lock(detail::stateMutex());
    detail::liveInterstitials().push_back(this);
}

InterstitialAd::~InterstitialAd() {
    {
        std::lock_guard lock(detail::stateMutex());
        std::erase(detail::liveInterstitials(), this);
    }
    // Outside the lock: a load task that stop() waits for needs the same lock to finish.
    thread_.stop();
}

void InterstitialAd::loadAd(const AdRequest&) {
    AdSdkSettings settings = AdSdk::settings();
    if (!settings.loadSucceeds) return;
    auto loaded = [this] {
        {
            std::lock_guard lock(detail::stateMutex());
            loaded_ = true;
        }
        // Last: a handler may destroy this ad.
        onAdLoaded.raise(AdEventArgs{adUnitId_});
    };
    if (settings.synchronousLoads) {
        loaded();
    } else {
        thread_.post(settings.loadDelay, std::move(loaded));
    }
}

bool InterstitialAd::isLoaded() const {
    std::lock_guard lock(detail::stateMutex());
    return loaded_;
}

void InterstitialAd::show() {
    auto delay = AdSdk::settings().eventDelay;
    std::lock_guard lock(detail::stateMutex());
    // An ad loaded while another is still showing stays loaded; it can be shown once close() has
    // cleared showing_.
    if (!loaded_ || showing_) return;
    loaded_ = false;
    showing_ = true;
    thread_.post(delay, [this] { onAdOpening.raise(AdEventArgs{adUnitId_}); });
}

std::string InterstitialAd::toString() const {
    return "InterstitialAd(" + adUnitId_ + ")";
}

void InterstitialAd::close() {
    showing_ = false;
    thread_.post(AdSdk::settings().eventDelay, [this] { onAdClosed.raise(AdEventArgs{adUnitId_}); });
}

}  // namespace platform::adsdk
