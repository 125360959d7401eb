/*
 * Calls the audio and screen registrations, then binds the table's component classes to their
 * names, so one call covers all three groups; a name changed here must change in the data that
 * uses it.
 */
#include "table/register.h"

#include "audio/register.h"
#include "platform/engine/component_registry.h"
#include "screens/register.h"
#include "table/card.h"
#include "table/game.h"
#include "table/online_table.h"
#include "table/player.h"
#include "table/screen_reader_text.h"

void registerTableComponents() {
    registerAudioComponents();
    registerScreenComponents();
    platform::registerComponent<Card>("Card");
    platform::registerComponent<Player>("Player");
    platform::registerComponent<Game>("Game");
    platform::registerComponent<OnlineTable>("OnlineTable");
    platform::registerComponent<ScreenReaderText>("ScreenReaderText");
}
