/*
 * Ties each screen component's type to the string name it is registered under, in one plain list
 * without state.
 */
#include "screens/register.h"

#include "platform/engine/component_registry.h"
#include "screens/confirm_panel.h"
#include "screens/friends_panel.h"
#include "screens/localized_text.h"
#include "screens/menu.h"
#include "screens/pause_box.h"
#include "screens/rules.h"
#include "screens/settings_panel.h"
#include "screens/splash.h"
#include "screens/statistics_panel.h"
#include "screens/win_box.h"

// The strings are written by hand: renaming a class does not change its key, and a new screen
// component needs its own line here before it can be looked up by name.
void registerScreenComponents() {
    platform::registerComponent<CSplash>("CSplash");
    platform::registerComponent<Menu>("Menu");
    platform::registerComponent<Rules>("Rules");
    platform::registerComponent<LocalizedText>("LocalizedText");
    platform::registerComponent<CPauseBox>("CPauseBox");
    platform::registerComponent<CWinBox>("CWinBox");
    platform::registerComponent<SettingsPanel>("SettingsPanel");
    platform::registerComponent<ConfirmPanel>("ConfirmPanel");
    platform::registerComponent<StatisticsPanel>("StatisticsPanel");
    platform::registerComponent<FriendsPanel>("FriendsPanel");
}
