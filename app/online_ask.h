#pragma once
#include "app/options.h"

namespace lomirka {

// `--online URL` with a window: the table scene opens at that table, created (`--create`, with
// `--deck`, `--players`) or joined (`--join CODE`, back at the seat kept for it), under the display
// name of the settings. Throws UsageError for a code that is none.
void askOnlineTable(const Options& options);

}  // namespace lomirka
