/*
 * Plays whole battles without waiting for real time and prints the outcomes as JSON.
 * runSimulation() calls simulateBattle() once per battle and adds up the results. simulateBattle()
 * seeds the shared random generator, writes the progress data, loads the scene and then alternates
 * AutoPlayer::frame(), which injects at most one pointer event, with one engine frame of fixed
 * length, until a result arrives or the time limit is reached. Generator, progress data and clock
 * are shared between battles, so they are set again or measured from a start value each time.
 */
#include "app/Simulator.h"

#include "content/models/Textures.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "game/battle/DrawOnlyWorkOff.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <unordered_set>

namespace app {
namespace {

constexpr const char* kBattleScene = "battleScene";

// The automatic player: whenever it can pay for a pair of the next card of its
// queue it draws a short line across the field in front of its own leader,
// pressing, dragging and releasing like a player's finger.
class AutoPlayer {
public:
    // Queue ids count from 1 and 0 marks an empty slot, while types_ holds indices from 0 into the
    // soldier data: {2, 1, 0, 0, 0} becomes {1, 0}.
    explicit AutoPlayer(const std::vector<int>& queue) {
        for (int id : queue)
            if (id > 0) types_.push_back(id - 1);
    }

    // Call once before each engine frame. A line already begun goes first, so no new card is
    // chosen until it has ended.
    void frame(gamePlayManager& director) {
        if (stroke_ > 0) {
            continueStroke(director);
            return;
        }
        if (!director.canClick || types_.empty() || !soliderDataManager::Instance) return;
        // Goes round the queue in order. next_ moves on when a line is attempted, so a card that
        // is still too dear is waited for, not skipped.
        const int type = types_[next_ % types_.size()];
        const auto& data = soliderDataManager::Instance->data;
        if (type >= static_cast<int>(data.size())) return;
        // Three pairs' worth, so the line places several soldiers.
        if (director.Exp[0] < static_cast<int>(data[static_cast<std::size_t>(type)].EXP) * 3) return;
        // The choice is set before the press is injected, so it is already in place when the
        // engine handles the line.
        director.soliderChoiceID = type;
        ++next_;
        beginStroke(director);
    }

private:
    bool toScreen(gamePlayManager& director, const glm::vec3& world, glm::vec2& out) const {
        engine::Camera* cam = director.mainCamera.get();
        if (!cam) cam = engine::Camera::main();
        if (!cam) return false;
        const glm::vec3 p = cam->worldToScreenPoint(world);
        if (p.z <= 0.0f) return false;
        out = {p.x, p.y};
        return true;
    }

    void beginStroke(gamePlayManager& director) {
        engine::GameObject* own = director.own_leader.get();
        engine::GameObject* enemy = director.enemy_leader.get();
        if (!own || !enemy) return;
        const glm::vec3 a = own->transform().position();
        const glm::vec3 b = enemy->transform().position();
        glm::vec3 axis = b - a;
        // Height is dropped so that the line's direction lies flat on the ground.
        axis.y = 0.0f;
        const float length = glm::length(axis);
        // Leaders standing almost on the same spot give no direction, and the division below would
        // blow up.
        if (length < 1e-3f) return;
        axis /= length;
        // The axis turned by a quarter circle on the ground: (0, 0, 1) gives (-1, 0, 0). It has
        // length 1 like the axis.
        const glm::vec3 across{-axis.z, 0.0f, axis.x};
        // Somewhere across the front, a quarter of the way to the enemy.
        const float offset = static_cast<float>(engine::Random::shared().range(-30, 31)) / 10.0f;
        // With leaders 20 units apart the centre lies 5 units in front of the player's own, then
        // moves sideways by offset.
        centre_ = a + axis * (length * 0.25f) + across * offset;
        across_ = across;
        stroke_ = 1;
        glm::vec2 s;
        // The press is the t = -1 end of the line; continueStroke() carries on from there in the
        // next frame.
        if (!toScreen(director, centre_ - across_ * 1.0f, s)) {
            stroke_ = 0;
            return;
        }
        engine::Input::injectPointerDown(s.x, s.y);
    }

    void continueStroke(gamePlayManager& director) {
        constexpr int kSteps = 8; // frames of dragging
        glm::vec2 s;
        // Runs over the remaining line: stroke_ 1 gives -0.75, 4 gives the centre and 8 gives +1.
        // With the press that makes nine frames: one press, seven moves and the release at the far
        // end, two units from the start.
        const float t = -1.0f + 2.0f * static_cast<float>(stroke_) / kSteps;
        if (!toScreen(director, centre_ + across_ * t, s)) {
            stroke_ = 0;
            return;
        }
        if (stroke_ < kSteps) {
            engine::Input::injectPointerMove(s.x, s.y);
            ++stroke_;
        } else {
            engine::Input::injectPointerUp(s.x, s.y);
            stroke_ = 0;
        }
    }

    std::vector<int> types_;
    std::size_t next_ = 0;
    int stroke_ = 0;
    glm::vec3 centre_{0.0f};
    glm::vec3 across_{1.0f, 0.0f, 0.0f};
};

// These are static values that outlast a battle, so simulateBattle() writes them again before each
// scene load.
void setUpProgress(const SimulateOptions& o) {
    gameDataManager::LevelType = 0;
    gameDataManager::Level = {o.stage, 1, 1};
    gameDataManager::BattleQueue = o.queue;
    gameDataManager::limitLvL = o.limitLvL;
    gameDataManager::rateLvL = o.rateLvL;
}

// The winner goes in without escaping, which works because it is one of three fixed words.
std::string json(const BattleOutcome& r) {
    std::ostringstream out;
    out << "{\"stage\":" << r.stage << ",\"winner\":\"" << r.winner << "\",\"gameSeconds\":" << r.gameSeconds
        << ",\"fixedSteps\":" << r.fixedSteps << ",\"spawned\":{\"player\":" << r.spawnedPlayer
        << ",\"enemy\":" << r.spawnedEnemy << "},\"peakLiving\":" << r.peakLiving
        << ",\"wallMs\":" << r.wallMs << "}";
    return out.str();
}

} // namespace

std::optional<std::vector<int>> parseQueue(const std::string& text) {
    std::vector<int> ids;
    try {
        ids = LogiTool::StringToArry(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Checked before the padding, so a 0 in the text is refused and zeros come from the resize
    // alone: "2,1" gives {2, 1, 0, 0, 0}. Text that makes StringToArry() throw counts as no queue.
    if (ids.empty() || ids.size() > 5) return std::nullopt;
    for (int id : ids)
        if (id < 1 || id > 9) return std::nullopt;
    ids.resize(5, 0);
    return ids;
}

BattleOutcome simulateBattle(engine::Engine& engine, const SimulateOptions& o, int index) {
    BattleOutcome r;
    r.stage = o.stage;
    // Each battle gets its own seed, so it can be repeated alone: with seed 1, the battle of index
    // 2 uses 3, the same as index 0 with seed 3.
    engine::Random::shared().seed(o.seed + static_cast<std::uint64_t>(index));
    setUpProgress(o);
    engine.scenes().loadScene(kBattleScene);

    const auto wallStart = std::chrono::steady_clock::now();
    // The clock and the step count are not reset between battles, so the figures below are
    // differences from these values.
    const double startTime = engine.clock().frameTime();
    const auto startSteps = engine.clock().fixedStepCount();
    AutoPlayer player(o.queue);
    // Units seen, by object: a unit keeps the name it was given when spawned
    // and no two units of a battle share one, so this counts the same units
    // as their names would, without comparing strings every frame.
    std::unordered_set<engine::ObjectId> seen[2];
    int result = -1; // 1 the player won, 0 lost
    bool hooked = false;

    // Running into the limit leaves result at -1, which becomes the winner "none".
    while (result < 0 && engine.clock().frameTime() - startTime < o.maxSeconds) {
        playSceneManager* registry = playSceneManager::Instance.get();
        gamePlayManager* director = registry ? registry->gamePlayManager.get() : nullptr;
        if (director && !hooked) {
            // The result hand-over ends the simulated battle.
            director->onResult = [&result](bool win) { result = win ? 1 : 0; };
            hooked = true;
        }
        // Input is injected before the frame runs, so that frame can already handle it.
        if (director) player.frame(*director);
        engine.runFrame(engine::Clock::kFixedDelta);
        if (director) {
            int living = 0;
            for (int side = 0; side < 2; ++side) {
                const auto& group = side == 0 ? director->own_soldierGroup : director->enemy_soldierGroup;
                for (const auto& unit : group)
                    if (auto* u = unit.get()) {
                        // Ids stay in the set after a unit is gone, so its size is the total seen,
                        // while living starts at 0 each frame and covers both sides.
                        seen[side].insert(u->id());
                        ++living;
                    }
            }
            if (living > r.peakLiving) r.peakLiving = living;
        }
    }
    r.winner = result == 1 ? "player" : result == 0 ? "enemy" : "none";
    r.gameSeconds = engine.clock().frameTime() - startTime;
    r.fixedSteps = engine.clock().fixedStepCount() - startSteps;
    r.spawnedPlayer = static_cast<int>(seen[0].size());
    r.spawnedEnemy = static_cast<int>(seen[1].size());
    r.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    // A battle can end with the time scale changed, and the next one would otherwise begin at that
    // speed.
    engine::Time::setTimeScale(1.0f);
    return r;
}

// Returns 2 when the battle scene is not registered and 0 otherwise, whoever wins.
int runSimulation(engine::Engine& engine, const SimulateOptions& o) {
    if (!engine.scenes().hasScene(kBattleScene)) {
        std::fprintf(stderr, "the battle scene is not available in this build\n");
        return 2;
    }
    const DrawOnlyWorkOff unseen;
    // In the game the menu shows the card pictures long before any battle;
    // here the first battle's bar would make them. Making them is start-up
    // work, so it is done before any battle's clock starts.
    (void)content::textures::get("card/1");
    int wins = 0, losses = 0;
    double seconds = 0.0, wall = 0.0;
    for (int i = 0; i < o.battles; ++i) {
        const BattleOutcome r = simulateBattle(engine, o, i);
        std::printf("%s\n", json(r).c_str());
        // Flushed per battle so that a reader on a pipe gets each line as soon as the battle is
        // over.
        std::fflush(stdout);
        wins += r.winner == "player";
        losses += r.winner == "enemy";
        seconds += r.gameSeconds;
        wall += r.wallMs;
    }
    // Draws are what is left after wins and losses, and the win rate counts them: 2 wins and 1
    // loss in 4 battles give 1 draw and 0.50. 600 game seconds in 3000 ms of wall time give a
    // speed of 200. The conditions avoid dividing by zero when no battle was played.
    std::printf("{\"summary\":{\"stage\":%d,\"battles\":%d,\"playerWins\":%d,\"enemyWins\":%d,\"draws\":%d,"
                "\"winRate\":%.2f,\"meanGameSeconds\":%.1f,\"speedOverRealTime\":%.0f}}\n",
                o.stage, o.battles, wins, losses, o.battles - wins - losses,
                o.battles ? static_cast<double>(wins) / o.battles : 0.0,
                o.battles ? seconds / o.battles : 0.0, wall > 0.0 ? seconds * 1000.0 / wall : 0.0);
    return 0;
}

} // namespace app
