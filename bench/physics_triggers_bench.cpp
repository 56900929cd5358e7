// Cost of one physics step in a battle: two armies facing each other, every
// unit with an upright body capsule and a child holding its trigger range
// sphere (radii of the nine soldier types, 1.1 to 7), the fronts in contact,
// every unit shuffling a little each step so that overlaps start and end.
// Each step finds the pairs and delivers every enter, stay and exit report to
// the listening components (five on a unit, two on its range child, as in the
// game). The time per step should grow linearly with the number of units.
//
// Variants: units a metre apart (packed), two metres apart (open order), and
// packed with range spheres also reporting one another.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Reach of the nine soldier types, in world units.
constexpr float kReach[] = {1.1f, 6.0f, 5.5f, 1.3f, 1.3f, 7.0f, 6.2f, 1.6f, 6.5f};
constexpr int kGroundLayer = 8;
constexpr int kBodyLayer = 9;
constexpr int kRangeLayer = 10;

class Listener : public Component {
public:
    long heard = 0;
    void onTriggerEnter(Collider&) override { ++heard; }
    void onTriggerStay(Collider&) override { ++heard; }
    void onTriggerExit(Collider&) override { ++heard; }
};

class Inert : public Component {};

struct Battle {
    Engine engine;
    PhysicsWorld world;
    std::vector<GameObject*> units;
    std::vector<glm::vec3> home;
    long steps = 0;

    Battle(int n, float spacing, bool rangesMeet, bool listeners = true) {
        if (!rangesMeet) world.setLayerCollision(kRangeLayer, kRangeLayer, false);
        world.setLayerCollision(kGroundLayer, kRangeLayer, false);
        GameObject* ground = GameObject::create("PlaneGround");
        ground->setLayer(kGroundLayer);
        ground->transform().setPosition({0, -0.05f, 0});
        ground->addComponent<BoxCollider>(glm::vec3(400, 0.1f, 400));
        GameObject* frame = GameObject::create("soldierFrame");
        // Each army a block 40 units wide (or fewer), one row behind the other;
        // the two front rows stand a metre apart.
        const int perSide = n / 2;
        const int columns = std::max(1, std::min(perSide, static_cast<int>(40 / spacing)));
        for (int i = 0; i < n; ++i) {
            const int side = i % 2;
            const int k = i / 2;
            const int row = k / columns;
            const int column = k % columns;
            const float x = (column - columns * 0.5f) * spacing;
            const float z = (0.5f + row * spacing) * (side == 0 ? -1.0f : 1.0f);
            GameObject* unit = GameObject::create("unit_" + std::to_string(i + 1), frame);
            unit->setLayer(kBodyLayer);
            unit->transform().setPosition({x, 0.1f, z});
            unit->addComponent<CapsuleCollider>(0.5f, 2.0f, glm::vec3(0, 1, 0));
            if (listeners) {
                unit->addComponent<Listener>();
                for (int c = 0; c < 3; ++c)
                    unit->addComponent<Inert>();
            }
            GameObject* range = GameObject::create("range", unit);
            range->setLayer(kRangeLayer);
            range->addComponent<SphereCollider>(kReach[k % 9])->setTrigger(true);
            if (listeners) range->addComponent<Listener>();
            units.push_back(unit);
            home.push_back({x, 0.1f, z});
        }
    }

    void shuffle() {
        ++steps;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const float phase = static_cast<float>(steps) * 0.05f + static_cast<float>(i);
            units[i]->transform().setLocalPosition(
                home[i] + glm::vec3(0.4f * std::sin(phase), 0, 0.4f * std::cos(phase)));
        }
    }
};

void run(benchmark::State& state, float spacing, bool rangesMeet, bool listeners = true) {
    Battle battle(static_cast<int>(state.range(0)), spacing, rangesMeet, listeners);
    for (int i = 0; i < 5; ++i) { // settle into the steady state
        battle.shuffle();
        battle.world.step();
    }
    for (auto _ : state) {
        state.PauseTiming();
        battle.shuffle();
        state.ResumeTiming();
        battle.world.step();
    }
    state.counters["pairs"] = static_cast<double>(battle.world.pairCount());
    state.counters["pairsPerUnit"] =
        static_cast<double>(battle.world.pairCount()) / static_cast<double>(state.range(0));
}

void BM_BattleStepPacked(benchmark::State& state) {
    run(state, 1.0f, false);
}
void BM_BattleStepOpenOrder(benchmark::State& state) {
    run(state, 2.0f, false);
}
void BM_BattleStepPackedRangesMeet(benchmark::State& state) {
    run(state, 1.0f, true);
}
// The same armies with nothing listening: the cost of finding the pairs alone.
void BM_BattleStepPackedNoListeners(benchmark::State& state) {
    run(state, 1.0f, false, false);
}
void BM_BattleStepOpenOrderNoListeners(benchmark::State& state) {
    run(state, 2.0f, false, false);
}

#define LL_UNIT_COUNTS Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_BattleStepPacked)->LL_UNIT_COUNTS;
BENCHMARK(BM_BattleStepOpenOrder)->LL_UNIT_COUNTS;
BENCHMARK(BM_BattleStepPackedRangesMeet)->LL_UNIT_COUNTS;
BENCHMARK(BM_BattleStepPackedNoListeners)->LL_UNIT_COUNTS;
BENCHMARK(BM_BattleStepOpenOrderNoListeners)->LL_UNIT_COUNTS;

} // namespace
