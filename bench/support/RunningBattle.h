// A battle scene running with a given number of living units for the
// benchmarks: both sides, all nine soldier types, in two facing blocks in the
// middle of the field, close enough to be fighting within a few seconds. The
// enemy sends no waves of its own, and topUp() replaces the fallen on the
// places the blocks started from, so every measured frame has about the count
// asked for.
#pragma once

#include "engine/render/NullRenderer.h"

#include <array>
#include <cstddef>

namespace engine {
class Engine;
class PhysicsWorld;
} // namespace engine
class gamePlayManager;

namespace bench {

class RunningBattle {
public:
    // Loads the battle scene into an engine that already has its animation,
    // navigation and physics systems, adds a null renderer, places the blocks
    // and lets them engage. ok() is false when there is no battle scene.
    RunningBattle(engine::Engine& engine, engine::PhysicsWorld& physics, int living);
    ~RunningBattle();
    RunningBattle(const RunningBattle&) = delete;
    RunningBattle& operator=(const RunningBattle&) = delete;

    [[nodiscard]] bool ok() const noexcept { return director_ != nullptr; }
    // Places new pairs until each side has its half again.
    void topUp();
    [[nodiscard]] std::size_t living() const;

private:
    void place(int side);

    engine::Engine& engine_;
    engine::NullRenderer renderer_;
    gamePlayManager* director_ = nullptr;
    int perSide_ = 0;
    int placementsPerSide_ = 1;
    std::array<int, 2> placed_{0, 0};
};

} // namespace bench
