// The navigation system: owns the crowd of the current navigation mesh and
// steps it once per fixed step (0.02 s of game time, after the components'
// fixedUpdate), then writes every agent's position into its object's transform
// and turns the object toward its walking direction. Enabled NavMeshAgents
// join the crowd by themselves; setting a mesh (when the battle scene loads,
// see NavMeshSurface) puts every enabled agent on it, clearing the mesh takes
// them all off. One system at a time: make it after the engine and drop it
// before the engine.
//
//   engine::Engine engine;
//   engine::nav::NavSystem navigation(engine);
//   navigation.setNavMesh(engine::nav::NavMesh::build(ground));
#pragma once

#include "engine/core/Engine.h"
#include "engine/nav/Crowd.h"

#include <cstddef>
#include <memory>

namespace engine::nav {

class NavMesh;
class NavMeshAgent;
class ParentFrame;

class NavSystem final : public System {
public:
    explicit NavSystem(Engine& engine, const CrowdSettings& settings = {});
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // The system made last and still alive, or nullptr.
    [[nodiscard]] static NavSystem* current() noexcept;

    // Replaces the mesh (nullptr: none) and with it the crowd; enabled agents
    // are placed on the new mesh where their objects stand.
    void setNavMesh(std::shared_ptr<const NavMesh> mesh);
    [[nodiscard]] const std::shared_ptr<const NavMesh>& navMesh() const noexcept { return mesh_; }
    // The crowd of the current mesh; nullptr without a mesh.
    [[nodiscard]] Crowd* crowd() noexcept { return crowd_.get(); }
    [[nodiscard]] const CrowdSettings& settings() const noexcept { return settings_; }

    void onFixedStep() override;
    // One step of dt seconds: follows objects moved from outside, steps the
    // crowd, writes the transforms back.
    void step(float dt);

    // Agents enabled on active objects, in the crowd or waiting for a mesh.
    [[nodiscard]] static std::size_t enabledAgentCount() noexcept;

private:
    friend class NavMeshAgent;
    static void add(NavMeshAgent& agent);
    static void remove(NavMeshAgent& agent);
    void place(NavMeshAgent& agent);
    void unplace(NavMeshAgent& agent);
    // Asks early for the memory writeBack reads for the agent.
    void prefetchWriteBack(const NavMeshAgent& agent) const noexcept;
    void writeBack(NavMeshAgent& agent, float dt, ParentFrame& frame);

    Engine& engine_;
    CrowdSettings settings_;
    std::shared_ptr<const NavMesh> mesh_;
    std::unique_ptr<Crowd> crowd_;
    NavSystem* previous_ = nullptr;
};

} // namespace engine::nav
