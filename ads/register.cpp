/*
 * Registers AdsManager with the component registry under its own name.
 */
#include "ads/register.h"

#include "ads/ads_manager.h"
#include "platform/engine/component_registry.h"

void registerAdsComponents() {
    platform::registerComponent<AdsManager>("AdsManager");
}
