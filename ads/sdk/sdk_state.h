#pragma once
#include <mutex>
#include <vector>

namespace platform::adsdk {
class BannerView;
class InterstitialAd;
}  // namespace platform::adsdk

// The stand-in's shared state: one lock over every ad's flags and the list of live ads.
// Never held while an event is raised.
namespace platform::adsdk::detail {

std::mutex& stateMutex();
std::vector<BannerView*>& liveBanners();
std::vector<InterstitialAd*>& liveInterstitials();

}  // namespace platform::adsdk::detail
