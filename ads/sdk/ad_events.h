#pragma once
#include <string>

#include "platform/system/event.h"

namespace platform::adsdk {

struct AdEventArgs {
    std::string adUnitId;
    std::string toString() const { return "AdEventArgs(" + adUnitId + ")"; }
};

struct AdFailedToLoadEventArgs {
    std::string adUnitId;
    std::string message;
};

// Raised on the ad's own SDK thread (a load's event, with AdSdkSettings::synchronousLoads,
// inside loadAd). A handler may destroy the ad that raises the event; no later event of it follows.
using AdEvent = platform::Event<const AdEventArgs&>;
using AdFailedToLoadEvent = platform::Event<const AdFailedToLoadEventArgs&>;

}  // namespace platform::adsdk
