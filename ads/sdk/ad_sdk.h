#pragma once
#include <chrono>
#include <string>

namespace platform::adsdk {

// How the ads SDK stand-in behaves; it makes no network requests. Read at each call that
// starts an event (load, show, close, click).
struct AdSdkSettings {
    bool loadSucceeds = true;
    std::string failureMessage = "No fill";
    std::chrono::milliseconds loadDelay{300};  // from a load to its loaded or failed event
    std::chrono::milliseconds eventDelay{0};   // from show, close or click to their events
    // Loads complete inside loadAd, their event raised on the calling thread (as an SDK may do
    // with a cached ad), instead of on the ad's SDK thread.
    bool synchronousLoads = false;
};

class AdSdk {
public:
    static AdSdkSettings settings();
    static void setSettings(AdSdkSettings settings);
};

}  // namespace platform::adsdk
