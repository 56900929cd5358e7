/*
 * Brings up the battle scene with a null renderer and holds its population near a set size. The
 * constructor prepares assets, settings, host and services before loading the scene, then fills
 * both sides through place(). Later topUp() calls reuse place(), so replacements follow the same
 * grid and type sequence.
 */
#include "support/RunningBattle.h"

#include "content/Scenes.h"
#include "content/battle/UnitTemplates.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/data/gameDataManager.h"
#include "game/menu/startUp.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/TestHost.h"

#include <algorithm>
#include <memory>

namespace bench {

RunningBattle::RunningBattle(engine::Engine& engine, engine::PhysicsWorld& physics, int living)
    : engine_(engine) {
    engine::storage::Resources::setRoot(LL_BENCH_ASSETS);
    engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
    content::battle::configurePhysics(physics);
    renderer_.setStatisticsEnabled(false);
    engine.addSystem(&renderer_);
    Nativebridge::setHost(std::make_shared<TestHost>());
    content::registerScenes(engine.scenes());
    startUp::initServices();
    gameDataManager::Vibrate = false;
    // Returning here leaves director_ null, which ok() reports; topUp() and living() dereference
    // it, so callers check ok() first.
    if (!engine.scenes().loadScene("battleScene")) return;
    engine.runFor(2.0f); // past the set-up

    director_ = playSceneManager::Instance->gamePlayManager.get();
    director_->Exp[1] = 0;
    director_->add_Exp[1] = 1 << 30;
    // Each placement brings a pair.
    perSide_ = living / 2;
    // For 250 living, perSide_ is 125 and this is 62, giving 124 units a side. The minimum of 1
    // keeps the modulo in place() from dividing by zero.
    placementsPerSide_ = std::max(1, perSide_ / 2);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < placementsPerSide_; ++i)
            place(side);
    engine.runFor(3.0f); // grown in and engaged
}

RunningBattle::~RunningBattle() {
    engine_.removeSystem(&renderer_);
}

void RunningBattle::place(int side) {
    // The count keeps rising and wraps round the slots. Slot 30 is column 5 of the second row: x =
    // -6.5, z = -3.4 for side 0, type 3.
    const int i = placed_[static_cast<std::size_t>(side)]++ % placementsPerSide_;
    const float x = static_cast<float>(i % 25) * 0.9f - 11.0f;
    const float z =
        (side == 0 ? -2.5f : 2.5f) + (side == 0 ? -1.0f : 1.0f) * static_cast<float>(i / 25) * 0.9f;
    director_->setSoldier({x, 0.0f, z}, i % 9, side);
}

void RunningBattle::topUp() {
    // Sizes are read once and counted up by pairs. With perSide_ 125 and 122 alive one pair is
    // placed; at 124 none is, so a side is not pushed past its half.
    const std::array<std::size_t, 2> now{director_->own_soldierGroup.size(),
                                         director_->enemy_soldierGroup.size()};
    for (int side = 0; side < 2; ++side)
        for (std::size_t n = now[static_cast<std::size_t>(side)]; n + 2 <= static_cast<std::size_t>(perSide_);
             n += 2)
            place(side);
}

std::size_t RunningBattle::living() const {
    return director_->own_soldierGroup.size() + director_->enemy_soldierGroup.size();
}

} // namespace bench
