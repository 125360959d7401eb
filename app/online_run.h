#pragma once
#include "app/options.h"

namespace lomirka {

// `--online URL`: a seat at a table of the server, without a window: creates one (`--create`) or
// joins one (`--join CODE`), comes back to a seat it kept, and plays by the automatic player with
// `--bot`. The exit code.
int playOnline(const Options& options);

}  // namespace lomirka
