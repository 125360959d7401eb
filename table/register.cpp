#include "table/register.h"

#include "audio/register.h"
#include "platform/component_registry.h"
#include "screens/pause_box.h"
#include "screens/win_box.h"
#include "table/card.h"
#include "table/game.h"
#include "table/player.h"

void registerTableComponents() {
    registerAudioComponents();
    platform::registerComponent<Card>("Card");
    platform::registerComponent<Player>("Player");
    platform::registerComponent<Game>("Game");
    platform::registerComponent<CPauseBox>("CPauseBox");
    platform::registerComponent<CWinBox>("CWinBox");
}
