/*
 * Keeps the SDK's process-wide state: the settings, copied in and out under their own mutex, and
 * the lists of live ads.
 */
#include "ads/sdk/ad_sdk.h"

#include <mutex>

#include "ads/sdk/sdk_state.h"

namespace platform::adsdk {
namespace {

std::mutex settingsMutex;
AdSdkSettings current;

}  // namespace

AdSdkSettings AdSdk::settings() {
    std::lock_guard lock(settingsMutex);
    return current;
}

void AdSdk::setSettings(AdSdkSettings settings) {
    std::lock_guard lock(settingsMutex);
    current = std::move(settings);
}

namespace detail {

std::mutex& stateMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out the list itself, so hold stateMutex() for as long as the reference is used.
std::vector<BannerView*>& liveBanners() {
    static std::vector<BannerView*> views;
    return views;
}

std::vector<InterstitialAd*>& liveInterstitials() {
    static std::vector<InterstitialAd*> ads;
    return ads;
}

}  // namespace detail
}  // namespace platform::adsdk
