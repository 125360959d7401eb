// Feeds any body to the remote-configuration reader: it must neither crash nor write more than
// one error line, and every line it writes stays one line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/ads_manager.h"
#include "ads/sdk/ad_sdk.h"
#include "platform/system/log.h"

struct AdsManagerAccess {
    static void ParseAnswer(AdsManager& manager, const std::string& s) { manager.ParseAnswer(s); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        platform::adsdk::AdSdkSettings settings;
        settings.synchronousLoads = true;
        platform::adsdk::AdSdk::setSettings(settings);
        return true;
    }();
    (void)configured;

    platform::LogCapture logged;
    {
        AdsManager manager;
        AdsManagerAccess::ParseAnswer(manager, std::string(reinterpret_cast<const char*>(data), size));
    }
    int errors = 0;
    for (const std::string& line : logged.lines()) {
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) __builtin_trap();
        if (line.rfind("Error", 0) == 0 || line.rfind("JSON: ", 0) == 0) ++errors;
    }
    if (errors > 1) __builtin_trap();
    return 0;
}
