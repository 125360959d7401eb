#include "app/game_run.h"

#include "platform/prefs.h"
#include "table/register.h"

namespace lomirka {

void prepareGameRun(const Options& o, platform::Engine&, platform::RunOptions&) {
    registerTableComponents();
    if (o.players) platform::PlayerPrefs::SetInt("playersNum", *o.players);
    if (o.deck) platform::PlayerPrefs::SetInt("cardsNum", *o.deck);
}

}  // namespace lomirka
