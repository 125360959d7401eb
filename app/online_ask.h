#pragma once
#include <string>

#include "app/options.h"

namespace lomirka {

// `--online URL` with a window: the table scene opens at that table, created (`--create`, with
// `--deck`, `--players`) or joined (`--join CODE`, back at the seat kept for it), under the display
// name of the settings. Throws UsageError for a code that is none.
void askOnlineTable(const Options& options);

// The table `--join CODE` names, in its one written form, and the seat token kept for it on that
// server (empty: none). Throws UsageError for a code that is none.
struct JoinedTable {
    std::string code, token;
};
JoinedTable joinedTable(const Options& options);

}  // namespace lomirka
