// The command line of line-legion, parsed into one record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    std::string dataDir;         // empty: the user's preference folder
    std::string logFile;         // empty: standard error only
    bool headless = false;       // no window, no sound
    std::string scene;           // empty: the first scene
    std::optional<float> runFor; // quit after this much game time
    std::optional<std::uint64_t> seed;
    std::string lang;       // "", "zh" or "en"
    bool demo = false;      // headless demo report
    std::string screenshot; // write the frame at screenshotAt as PNG, then quit
    float screenshotAt = 0.0f;
    std::string writeIcon; // write the game's icon as PNG to this file, then quit
    bool stats = false;    // print per-frame drawing figures on exit
    std::string script;    // replay the timed pointer actions of this file (app/Script.h)
    // Battle simulator (--simulate): stage, queue text, battles, upgrade levels.
    bool simulate = false;
    int simStage = 1;
    std::string simQueue = "2,1";
    int simBattles = 1;
    int simLimitLvL = 1;
    int simRateLvL = 1;
    int windowWidth = 450;
    int windowHeight = 800;
};

// Parses argv; on --help or a bad option prints the message and returns the
// exit code to use through exitCode.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

} // namespace app
