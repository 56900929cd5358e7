// The battle simulator: plays battles headless with an automatic player that
// draws lines through the real pointer path (press, drag, release on the
// ground), and prints one JSON line per battle and a summary line.
#pragma once

#include "app/Options.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct SimulateOptions {
    int stage = 1;
    std::vector<int> queue{2, 1, 0, 0, 0};
    int battles = 1;
    std::uint64_t seed = 1;
    int limitLvL = 1;
    int rateLvL = 1;
    float maxSeconds = 600.0f; // a battle still running then counts as a draw
};

struct BattleOutcome {
    int stage = 0;
    std::string winner; // "player", "enemy" or "none"
    double gameSeconds = 0.0;
    long long fixedSteps = 0;
    int spawnedPlayer = 0;
    int spawnedEnemy = 0;
    int peakLiving = 0;
    double wallMs = 0.0;
};

// One battle from a fresh battle scene; the engine must have the battle scene
// registered and the game services started.
BattleOutcome simulateBattle(engine::Engine& engine, const SimulateOptions& o, int index);

// Parses "2,1" into a five-slot queue; nothing when it is not a list of 1 to 5
// type ids from 1 to 9.
std::optional<std::vector<int>> parseQueue(const std::string& text);

// All battles with their JSON lines and summary on standard output; returns
// the exit code.
int runSimulation(engine::Engine& engine, const SimulateOptions& o);

} // namespace app
