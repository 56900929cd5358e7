// Where the game keeps its saved data: the user's preference folder from SDL
// (which ends with a separator), or a folder chosen on the command line.
#pragma once

#include <string>

namespace engine::storage {

// The persistent data folder, always ending with "/". Set once at start-up;
// defaults to SDL's preference folder for the game.
[[nodiscard]] const std::string& persistentDataPath();
// Uses dir (created when missing) as the persistent data folder; a "/" is
// added when missing so that file names can be appended. An empty dir goes
// back to the default folder.
void setPersistentDataPath(const std::string& dir);

} // namespace engine::storage
