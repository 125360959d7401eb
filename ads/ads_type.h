#pragma once

// The two kinds of ad; indexes AdsManager::disabledScenes.
enum class AdsType { banner = 0, interstitial = 1 };
