/*
 * Simulates a banner ad without a network. A load ends on the view's own SDK thread after the
 * configured delay, or at once on the caller's thread, setting the flags and then raising loaded
 * or failed. The flags and the shared list of live banners change under one state lock, which is
 * released before the load events so that a handler can call back into the view.
 */
#include "ads/sdk/banner_view.h"

#include <algorithm>

#include "ads/sdk/ad_sdk.h"
#include "ads/sdk/sdk_state.h"

namespace platform::adsdk {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
    std::lock_guard lock(detail::stateMutex());
    detail::liveBanners().push_back(this);
}

BannerView::~BannerView() {
    {
        std::lock_guard lock(detail::stateMutex());
        std::erase(detail::liveBanners(), this);
    }
    // Outside the lock: stop() may wait for a running load task, which itself takes the state
    // lock.
    thread_.stop();
}

void BannerView::loadAd(const AdRequest&) {
    AdSdkSettings settings = AdSdk::settings();
    auto loaded = [this, ok = settings.loadSucceeds, message = settings.failureMessage] {
        {
            std::lock_guard lock(detail::stateMutex());
            if (ok) loaded_ = visible_ = true;
        }
        // Last: a handler may destroy this view.
        if (ok) {
            onAdLoaded.raise(AdEventArgs{adUnitId_});
        } else {
            onAdFailedToLoad.raise(AdFailedToLoadEventArgs{adUnitId_, message});
        }
    };
    if (settings.synchronousLoads) {
        loaded();
    } else {
        thread_.post(settings.loadDelay, std::move(loaded));
    }
}

void BannerView::show() {
    // Before the first load this changes nothing, and so does hide(); a later successful load
    // makes a hidden banner visible again.
    std::lock_guard lock(detail::stateMutex());
    if (loaded_) visible_ = true;
}

void BannerView::hide() {
    std::lock_guard lock(detail::stateMutex());
    if (loaded_) visible_ = false;
}

bool BannerView::isLoaded() const {
    std::lock_guard lock(detail::stateMutex());
    return loaded_;
}

bool BannerView::isVisible() const {
    std::lock_guard lock(detail::stateMutex());
    return visible_;
}

AdRect BannerView::rect() const {
    float width = size_.width * AdScreen::kUnitsPerDp;
    float height = size_.height * AdScreen::kUnitsPerDp;
    // The origin is the lower left corner, so a top banner starts its own height below the upper
    // edge.
    float y = position_ == AdPosition::Bottom ? 0 : AdScreen::kScreenHeight - height;
    return {(AdScreen::kScreenWidth - width) / 2, y, width, height};
}

void BannerView::click() {
    auto delay = AdSdk::settings().eventDelay;
    // Posted, not raised here, because the caller holds the state lock and handlers must run
    // without it.
    thread_.post(delay, [this] { onAdOpening.raise(AdEventArgs{adUnitId_}); });
    thread_.post(delay, [this] { onAdLeavingApplication.raise(AdEventArgs{adUnitId_}); });
    thread_.post(delay, [this] { onAdClosed.raise(AdEventArgs{adUnitId_}); });
}

}  // namespace platform::adsdk
