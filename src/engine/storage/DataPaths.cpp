#include "engine/storage/DataPaths.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <SDL.h>

#include <cstdlib>

namespace engine::storage {
namespace {

std::string& current() {
    static std::string path;
    return path;
}

std::string withSeparator(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// SDL's preference folder for the game (SDL creates it), or a folder under
// the home folder when SDL cannot give one.
std::string defaultPath() {
    if (char* pref = SDL_GetPrefPath("LineLegion", "line-legion")) {
        std::string dir = pref;
        SDL_free(pref);
        return withSeparator(dir);
    }
    const std::string why = SDL_GetError();
    const char* home = std::getenv("HOME");
    if (home && *home) {
        const std::string dir = withSeparator(home) + ".local/share/line-legion/";
        log::write("storage: SDL gave no preference folder (" + why + "); using " + dir);
        makeDirectories(dir);
        return dir;
    }
    log::write("storage: SDL gave no preference folder (" + why +
               ") and HOME is not set; using the current folder");
    return "./";
}

} // namespace

const std::string& persistentDataPath() {
    std::string& path = current();
    if (path.empty()) path = defaultPath();
    return path;
}

void setPersistentDataPath(const std::string& dir) {
    if (dir.empty()) {
        current().clear();
        return;
    }
    // A folder that cannot be created is still used: every later write to it
    // fails and logs, which tells the player's log reader what went wrong.
    makeDirectories(dir);
    current() = withSeparator(dir);
}

} // namespace engine::storage
