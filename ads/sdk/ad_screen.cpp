/*
 * Answers what the ads look like now and passes the player's close and click on to them. Each
 * AdScreen call walks the lists of live ads under the shared state mutex and returns copies, so no
 * pointer to an ad leaves the lock.
 */
#include "ads/sdk/ad_screen.h"

#include "ads/sdk/banner_view.h"
#include "ads/sdk/interstitial_ad.h"
#include "ads/sdk/sdk_state.h"

namespace platform::adsdk {

AdRect onScreen(const AdRect& r, float screenWidth, float screenHeight) {
    // Chosen by the rectangle's centre. On a 1080 x 2400 screen a control at y 1750, 130 high, has
    // its centre at 1815, above 960, and moves up 480 to 2230; a strip at y 0 stays.
    bool upper = r.y + r.height / 2 > AdScreen::kScreenHeight / 2;
    return {r.x + (screenWidth - AdScreen::kScreenWidth) / 2,
            r.y + (upper ? screenHeight - AdScreen::kScreenHeight : 0), r.width, r.height};
}

std::vector<AdScreen::Banner> AdScreen::banners() {
    std::lock_guard lock(detail::stateMutex());
    std::vector<Banner> out;
    for (const BannerView* view : detail::liveBanners())
        out.push_back({view->adUnitId_, view->loaded_, view->visible_, view->rect()});
    return out;
}

std::vector<AdScreen::Interstitial> AdScreen::interstitials() {
    std::lock_guard lock(detail::stateMutex());
    std::vector<Interstitial> out;
    for (const InterstitialAd* ad : detail::liveInterstitials())
        out.push_back({ad->adUnitId_, ad->loaded_, ad->showing_});
    return out;
}

std::optional<AdRect> AdScreen::visibleBanner() {
    std::lock_guard lock(detail::stateMutex());
    const auto& views = detail::liveBanners();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->visible_) return (*it)->rect();
    return std::nullopt;
}

bool AdScreen::interstitialShowing() {
    std::lock_guard lock(detail::stateMutex());
    for (const InterstitialAd* ad : detail::liveInterstitials())
        if (ad->showing_) return true;
    return false;
}

bool AdScreen::closeInterstitial() {
    std::lock_guard lock(detail::stateMutex());
    for (InterstitialAd* ad : detail::liveInterstitials()) {
        if (ad->showing_) {
            // Runs with the state mutex held, which the same thread cannot lock again, so close
            // must not take it; the same goes for click below.
            ad->close();
            return true;
        }
    }
    return false;
}

bool AdScreen::clickBanner() {
    std::lock_guard lock(detail::stateMutex());
    const auto& views = detail::liveBanners();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->visible_) {
            (*it)->click();
            return true;
        }
    }
    return false;
}

}  // namespace platform::adsdk
