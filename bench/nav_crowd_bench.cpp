// Cost of the navigation crowd in a battle: two armies of soldiers walk at each
// other across the 30 x 60 field, every soldier chasing one enemy whose
// position it re-sends every step, standing (and giving way, priority 51) while
// the enemy is within reach and walking on (priority 50) when it is not, the
// way the unit controller drives its agent. Each benchmark iteration plays the
// first seconds of such a battle from the spawn; the time shown is per fixed
// step (0.02 s). The cost should grow about linearly with the soldiers; the
// whole battle step has 4 ms at 2000 soldiers, so the crowd should stay well
// under 3 ms there.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using namespace engine::nav;

constexpr float kDt = 0.02f;
constexpr int kSteps = 250; // 5 s: the armies meet and fight
constexpr float kReach = 1.0f;

NavGeometry battleGround() {
    NavGeometry g;
    g.addGround({-15.0f, -30.0f}, {15.0f, 30.0f});
    g.addCylinder({0.0f, 0.0f, -27.0f}, 1.2f); // the two leaders
    g.addCylinder({0.0f, 0.0f, 27.0f}, 1.2f);
    g.addBox({-9.0f, 0.0f, 0.0f}, {1.5f, 1.0f}, 20.0f); // two rocks
    g.addBox({9.0f, 0.0f, 3.0f}, {1.0f, 1.0f});
    return g;
}

const std::shared_ptr<NavMesh>& sharedMesh() {
    static const std::shared_ptr<NavMesh> mesh = NavMesh::build(battleGround());
    return mesh;
}

// Soldier i of n: side 0 in rows from z = -1.5 back toward its leader, side 1
// mirrored; 33 soldiers 0.85 m apart to a row (2000 soldiers fill the field).
glm::vec3 spawnPoint(int i, int n) {
    const int half = n / 2;
    const int k = i % half;
    const float side = i < half ? -1.0f : 1.0f;
    const float x = -13.6f + 0.85f * static_cast<float>(k % 33);
    const float z = side * (1.5f + 0.85f * static_cast<float>(k / 33));
    return {x, 0.0f, z};
}

int enemyOf(int i, int n) {
    const int half = n / 2;
    return i < half ? i + half : i - half;
}

AgentParams soldierParams(int i) {
    AgentParams p;
    p.radius = 0.4f;
    p.speed = 3.0f + 0.25f * static_cast<float>(i % 4);
    p.acceleration = 8.0f;
    return p;
}

// One fixed step of the soldiers' own logic: chase the enemy, hold while in reach.
template <class Position, class SetGoal, class Hold>
void drive(int n, Position position, SetGoal setGoal, Hold hold) {
    for (int i = 0; i < n; ++i) {
        const glm::vec3 enemy = position(enemyOf(i, n));
        const glm::vec3 self = position(i);
        const bool inReach = std::hypot(enemy.x - self.x, enemy.z - self.z) <= kReach + 0.4f;
        hold(i, inReach);
        setGoal(i, enemy);
    }
}

void BM_CrowdBattleStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto& mesh = sharedMesh();
    for (auto _ : state) {
        Crowd crowd(mesh);
        std::vector<Crowd::AgentId> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(crowd.addAgent(spawnPoint(i, n), soldierParams(i)));
        std::vector<bool> holding(static_cast<std::size_t>(n), false);
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kSteps; ++s) {
            drive(
                n, [&](int i) { return crowd.position(ids[static_cast<std::size_t>(i)]); },
                [&](int i, const glm::vec3& goal) {
                    crowd.setDestination(ids[static_cast<std::size_t>(i)], goal);
                },
                [&](int i, bool hold) {
                    if (holding[static_cast<std::size_t>(i)] == hold) return;
                    holding[static_cast<std::size_t>(i)] = hold;
                    const auto id = ids[static_cast<std::size_t>(i)];
                    crowd.setStopped(id, hold);
                    AgentParams p = crowd.params(id);
                    p.priority = hold ? 51 : 50;
                    crowd.setParams(id, p);
                });
            crowd.step(kDt);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CrowdBattleStep)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(3)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// The same battle through the engine: soldiers are scene objects with agent
// components, the system steps the crowd in the fixed step and writes the
// transforms back. The time is per frame of one fixed step. Second argument
// 1: the soldiers' objects sit under one frame object, as in the game.
void BM_NavSystemBattleFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool inFrame = state.range(1) != 0;
    for (auto _ : state) {
        Engine engine;
        NavSystem navigation(engine);
        navigation.setNavMesh(sharedMesh());
        GameObject* frame = inFrame ? GameObject::create("frame") : nullptr;
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < n; ++i) {
            GameObject* unit = GameObject::create("unit_" + std::to_string(i), frame);
            unit->transform().setPosition(spawnPoint(i, n));
            auto* agent = unit->addComponent<NavMeshAgent>();
            const AgentParams p = soldierParams(i);
            agent->setRadius(p.radius);
            agent->setSpeed(p.speed);
            agents.push_back(agent);
        }
        engine.runFrame(kDt);
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kSteps; ++s) {
            drive(
                n, [&](int i) { return agents[static_cast<std::size_t>(i)]->transform().position(); },
                [&](int i, const glm::vec3& goal) {
                    agents[static_cast<std::size_t>(i)]->setDestination(goal);
                },
                [&](int i, bool hold) {
                    NavMeshAgent* a = agents[static_cast<std::size_t>(i)];
                    if (a->isStopped() == hold) return;
                    a->setStopped(hold);
                    a->setAvoidancePriority(hold ? 51 : 50);
                });
            engine.runFrame(kDt);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_NavSystemBattleFrame)
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

// Building the battle ground's mesh when the scene loads.
void BM_NavMeshBuild(benchmark::State& state) {
    const NavGeometry g = battleGround();
    for (auto _ : state) {
        auto mesh = NavMesh::build(g);
        benchmark::DoNotOptimize(mesh.get());
    }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

} // namespace
