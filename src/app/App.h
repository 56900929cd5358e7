// Runs the game with the given options: sets up the log, the data folder, the
// settings store and the engine, starts the game's services and scenes, then
// drives frames in a window or headless until the game ends.
#pragma once

#include "app/Options.h"

namespace app {

int run(const Options& options);

} // namespace app
