#pragma once
#include <string>

namespace platform {

// The game's per-user folders, as the XDG base directories name them.
// The config folder: $XDG_CONFIG_HOME/lomirka, else ~/.config/lomirka (the settings).
std::string configFolder();
// The state folder: $XDG_STATE_HOME/lomirka, else ~/.local/state/lomirka (logs, the unfinished game).
std::string stateFolder();
// The data folder: $XDG_DATA_HOME/lomirka, else ~/.local/share/lomirka (the statistics).
std::string dataFolder();

}  // namespace platform
