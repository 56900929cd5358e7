// The crowd: every path-following agent on one navigation mesh, stepped
// together. It is built from DetourCrowd's parts (path corridors, local wall
// boundaries and the velocity-sampling obstacle avoidance) with our own step
// around them, because dtCrowd's own update resolves every pair of agents
// alike and leaves no room for a right of way.
//
// One step (fixed delta, same inputs give the same result):
//  1. new destinations get their path: a target that only moved a little is
//     followed by stretching the end of the corridor; otherwise a path search,
//     at most pathSearchesPerStep of them per step (the rest wait, "pending");
//  2. neighbours are gathered on a uniform grid (the nearest maxNeighbours
//     within neighbourRange);
//  3. each agent steers for the next corner of its corridor, braking to stop
//     at its destination (or stoppingDistance short of it);
//  4. obstacle avoidance picks a velocity near the wanted one that keeps clear
//     of neighbours and walls (only when a neighbour is on a collision course);
//  5. velocities change by at most acceleration x dt, positions advance;
//  6. overlapping agents are pushed apart;
//  7. each agent slides along the mesh surface to its new place.
// To keep the cost per agent low, agents take turns at the costly look-ups:
// the next corners and the neighbour list are refreshed every refreshInterval
// steps (at once after a path change) and an avoidance sample is kept for
// avoidanceInterval steps while the wanted direction holds.
//
// Right of way (avoidance priority, 0 to 99, lower wins): an agent steers
// around neighbours of the same or a lower number only, so it keeps its line
// past agents of a higher number; when two agents overlap, the one with the
// higher number is pushed the whole way out and the other not at all (equal
// numbers share the push). If a wall stops the one giving way, what overlap is
// left is shared after all, so nobody sinks into anybody. Held (stopped)
// agents keep their place but push and are pushed like any other.
//
// Arrival: an agent has arrived when it is within stoppingDistance of its
// destination. A destination off the mesh (the middle of a leader standing in
// a hole of the mesh) is snapped to the nearest point of the mesh, and an agent
// has arrived once it is as close to the asked-for point as that snapped point
// is (anywhere around the hole). An agent has also arrived when it has got no
// nearer to its destination for a second while pressing on one that stands
// (arrived, held, or without a destination) nearer to it; it stays so while it
// touches such a one. So a crowd heading for one point packs around it and
// stands, instead of pushing on forever, and walks on when room opens.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class dtNavMeshQuery;
class dtObstacleAvoidanceQuery;
class dtPathCorridor;
class dtLocalBoundary;

namespace engine::nav {

class NavMesh;

struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;        // top speed, m/s
    float acceleration = 8.0f; // m/s^2, for speeding up, braking and turning
    float stoppingDistance = 0.0f;
    int priority = 50;       // avoidance priority, 0 to 99; lower wins the right of way
    bool autoBraking = true; // slow down to stop at the destination instead of overshooting it
};

// The velocity sampling of the obstacle avoidance (weights of Detour's
// sampler). The defaults are its low-cost adaptive pattern: 5 directions on
// 2 rings, refined once.
struct AvoidanceSettings {
    float velocityBias = 0.4f;
    float desiredVelocityWeight = 2.0f;
    float currentVelocityWeight = 0.75f;
    float sideWeight = 0.75f;
    float impactTimeWeight = 2.5f;
    float horizonTime = 2.5f; // seconds ahead that collisions are looked for
    int divisions = 5;
    int rings = 2;
    int depth = 1;
};

struct CrowdSettings {
    int maxAgents = 2500;
    int maxNeighbours = 6;        // neighbours an agent is pushed by (at most 16)
    int maxAvoidedNeighbours = 4; // of those, how many (nearest first) it steers around
    float neighbourRange = 2.5f;  // how far an agent looks for neighbours and walls
    bool avoidance = true;        // off: agents only push each other apart
    bool avoidWalls = true;       // nearby walls join the avoidance (when there are neighbours too)
    AvoidanceSettings avoidanceQuality;
    int collisionIterations = 4;
    int pathSearchesPerStep = 32;
    int maxPathPolygons = 256;
    // A destination that moved less than this is followed by stretching the
    // path instead of searching again (goals that walk, re-sent every frame).
    float retargetDistance = 2.0f;
    // Every so many steps an agent looks again for the next corners of its
    // path and for its neighbours (agents take turns; a changed path is looked
    // at at once), and an avoidance sample is kept for so many steps while the
    // wanted direction holds. 1: every step.
    int refreshInterval = 3;
    int avoidanceInterval = 3;
    // Every so many steps an agent looks for a shortcut to its corner after
    // next, and re-plans the start of its path locally; agents take turns.
    int visibilityOptimizeInterval = 8;
    int topologyOptimizeInterval = 25;
    // How far off the mesh a point may be and still be snapped onto it.
    glm::vec3 snapExtents{2.0f, 2.0f, 2.0f};
};

enum class PathState : std::uint8_t {
    None,    // no destination
    Pending, // destination set, waiting for its path search
    Ready,   // following a path (partial when the destination is unreachable)
    Failed,  // no path could be found from here
};

class Crowd {
public:
    // Agents are named by slot; a removed agent's slot is reused. Calls with an
    // id that names no agent throw std::out_of_range.
    using AgentId = int; // -1: none
    static constexpr AgentId kNoAgent = -1;

    explicit Crowd(std::shared_ptr<const NavMesh> mesh, const CrowdSettings& settings = {});
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    [[nodiscard]] const NavMesh& mesh() const noexcept { return *mesh_; }
    [[nodiscard]] const std::shared_ptr<const NavMesh>& meshPtr() const noexcept { return mesh_; }
    [[nodiscard]] const CrowdSettings& settings() const noexcept { return settings_; }

    // Adds an agent at the mesh point nearest to position. kNoAgent when the
    // point is too far from the mesh or the crowd is full.
    [[nodiscard]] AgentId addAgent(const glm::vec3& position, const AgentParams& params);
    void removeAgent(AgentId id);
    [[nodiscard]] bool isAgent(AgentId id) const noexcept;
    [[nodiscard]] int agentCount() const noexcept { return count_; }

    void setParams(AgentId id, const AgentParams& params);
    [[nodiscard]] const AgentParams& params(AgentId id) const;

    // Walks to the mesh point nearest to destination. False (and the old
    // destination kept) when no mesh point is near enough.
    bool setDestination(AgentId id, const glm::vec3& destination);
    void resetPath(AgentId id);
    // A held agent stops at once and stays, still pushing and being pushed.
    void setStopped(AgentId id, bool stopped);
    // Moves the agent at once to the mesh point nearest to position (its
    // destination, if any, is planned again). False when too far from the mesh.
    bool warp(AgentId id, const glm::vec3& position);

    void step(float dt);

    [[nodiscard]] glm::vec3 position(AgentId id) const;
    [[nodiscard]] glm::vec3 velocity(AgentId id) const;
    [[nodiscard]] glm::vec3 desiredVelocity(AgentId id) const;
    // The destination as asked for, and as snapped onto the mesh.
    [[nodiscard]] glm::vec3 destination(AgentId id) const;
    [[nodiscard]] glm::vec3 meshDestination(AgentId id) const;
    [[nodiscard]] PathState pathState(AgentId id) const;
    [[nodiscard]] bool isPathPartial(AgentId id) const;
    [[nodiscard]] bool isStopped(AgentId id) const;
    [[nodiscard]] bool hasArrived(AgentId id) const;
    // Along the path to the destination: exact while the destination is within
    // the next few corners, otherwise a lower bound (straight from the last
    // corner known). 0 without a destination.
    [[nodiscard]] float remainingDistance(AgentId id) const;
    // The corner the agent is heading for.
    [[nodiscard]] glm::vec3 steeringTarget(AgentId id) const;

    [[nodiscard]] std::int64_t stepCount() const noexcept { return steps_; }

    // Asks early for the memory that position and velocity read; it only
    // touches the cache.
    void prefetch(AgentId id) const noexcept;

private:
    struct Agent;

    bool snap(const glm::vec3& p, unsigned int& ref, glm::vec3& snapped, unsigned int hint = 0) const;
    // snap for destinations, giving an earlier answer again for the same
    // point and hint: the units chasing one foe all send its position, in
    // whatever order they happen to be updated.
    bool snapDestination(const glm::vec3& p, unsigned int& ref, glm::vec3& snapped, unsigned int hint);
    void plan(int i);
    void followTargets();
    void runPathSearches();
    void gatherNeighbours();
    int findCorners(int i);
    void steer(float dt);
    void avoid();
    static bool onCollisionCourse(const Agent& a, const Agent& b, float horizon) noexcept;
    void integrate(float dt);
    void keepBodyParams(int i) noexcept;
    void loadBodies();
    void loadContacts();
    void resolveCollisions();
    void moveOnMesh();
    [[nodiscard]] Agent& at(AgentId id);
    [[nodiscard]] const Agent& at(AgentId id) const;

    std::shared_ptr<const NavMesh> mesh_;
    CrowdSettings settings_;
    // Destinations snapped lately and what came of them, one per slot of a
    // small table picked by the point and hint (the mesh and the snap's
    // settings never change in a crowd, so an answer stays right for as long
    // as it is kept; a point meeting another in its slot replaces it).
    struct SnapMemo {
        glm::vec3 point{0.0f};
        unsigned int hint = 0;
        unsigned int ref = 0;
        glm::vec3 snapped{0.0f};
        bool found = false;
        bool valid = false;
    };
    static constexpr std::size_t kSnapMemos = 1024; // a power of two
    std::vector<SnapMemo> snapMemos_;
    dtNavMeshQuery* query_ = nullptr;
    dtObstacleAvoidanceQuery* avoidQuery_ = nullptr;
    std::vector<Agent> agents_;
    std::unique_ptr<dtPathCorridor[]> corridors_;
    std::unique_ptr<dtLocalBoundary[]> boundaries_;
    std::vector<int> freeSlots_; // unused slots, lowest last
    std::vector<int> active_;    // used slots in ascending order
    bool activeDirty_ = false;
    int count_ = 0;
    std::deque<int> searchQueue_;
    std::int64_t steps_ = 0;

    // Neighbour grid over the mesh bounds.
    glm::vec2 gridOrigin_{0.0f};
    float gridCell_ = 1.0f;
    int gridW_ = 1, gridH_ = 1;
    std::vector<int> cellStart_;
    std::vector<int> cellAgents_;
    std::vector<float> cellPosX_, cellPosZ_;
    std::vector<int> agentCell_;
    std::vector<int> scratchCursor_;
    std::vector<unsigned int> pathBuffer_; // polygon refs of a path search

    // What the pushes apart read of each agent (by slot), packed small: where
    // it stands (x and z, side by side so that both are worked on at once),
    // the rest apart, and the push each agent gets in a pass.
    struct Body {
        float radius = 0.0f;
        std::int16_t priority = 0;
        bool active = false;
    };
    std::vector<Body> bodies_;
    std::vector<glm::vec2> bodyAt_;
    std::vector<glm::vec2> push_;
    // A neighbour whose push an agent takes, and how much of it.
    struct Contact {
        int other = 0;
        float share = 0.0f;
        float rsum = 0.0f; // the two radii
        float rsumSq = 0.0f;
    };
    std::vector<Contact> contacts_;
    std::vector<int> contactEnd_; // each agent's contacts end here (by place in active_)
};

} // namespace engine::nav
