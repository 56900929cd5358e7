// What the crowd's files share: an agent's record, and the few vector
// helpers and limits that both the agents' set-up and the step use. Only
// the crowd's own files include this.
#pragma once

#include "engine/nav/Crowd.h"

#include <recastnavigation/DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::nav::crowd_detail {

constexpr int kCornerBuffer = 3; // findCorners returns at most one less: the next two
constexpr int kMaxNeighbours = 16;
// A destination snapped by more than this counts as lying off the mesh.
constexpr float kOffMeshOffset = 0.05f;

inline float dist2D(const glm::vec3& a, const glm::vec3& b) noexcept {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline float dist2DSq(const glm::vec3& a, const glm::vec3& b) noexcept {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

inline const float* f3(const glm::vec3& v) noexcept {
    return &v.x;
}
inline float* f3(glm::vec3& v) noexcept {
    return &v.x;
}
inline glm::vec3 v3(const float* f) noexcept {
    return {f[0], f[1], f[2]};
}

} // namespace engine::nav::crowd_detail

namespace engine::nav {

struct Crowd::Agent {
    bool active = false;
    AgentParams params;
    glm::vec3 pos{0.0f};
    glm::vec3 vel{0.0f};  // current velocity
    glm::vec3 dvel{0.0f}; // wanted velocity, from steering
    glm::vec3 nvel{0.0f}; // wanted velocity after avoidance
    glm::vec3 cand{0.0f}; // position being worked out this step

    bool hasTarget = false;
    bool targetChanged = false;
    bool queued = false;
    glm::vec3 requested{0.0f};     // destination as asked for
    glm::vec3 target{0.0f};        // snapped onto the mesh
    glm::vec3 plannedTarget{0.0f}; // target of the last path search
    dtPolyRef targetRef = 0;
    float targetOffset = 0.0f; // horizontal distance between requested and target
    PathState state = PathState::None;
    bool partial = false;
    bool stopped = false;
    bool arrived = false;
    // Standing at its place in the last step (arrived, held, or without a
    // destination).
    bool settled = true;
    bool settledNow = true;
    // The nearest it came to its destination lately, and how long it has
    // walked since without getting nearer.
    float bestDistance = std::numeric_limits<float>::infinity();
    float stalledFor = 0.0f;
    float remaining = 0.0f;
    // Distance it may still cover before it must stand (braking to its
    // destination); unlimited otherwise.
    float brakeLeft = 0.0f;

    int ncorners = 0;
    bool cornersStale = true; // the corridor changed: look for the corners again now
    // The corners are what the corridor as it stands gives: nothing moved the
    // agent, its path or its end since the last look, so a look would find
    // them again and can be skipped.
    bool cornersFresh = false;
    float corners[crowd_detail::kCornerBuffer * 3] = {};
    unsigned char cornerFlags[crowd_detail::kCornerBuffer] = {};
    dtPolyRef cornerPolys[crowd_detail::kCornerBuffer] = {};
    // The end of a corridor of one polygon as a look found it, and what it
    // was found for: that polygon and the corridor's target.
    bool endCornerKnown = false;
    dtPolyRef endCornerPoly = 0;
    float endCornerTarget[3] = {};
    float endCorner[3] = {};

    int nneis = 0;
    bool neighboursStale = true;
    int neis[crowd_detail::kMaxNeighbours] = {};
    float neiDistSq[crowd_detail::kMaxNeighbours] = {};

    // The last avoidance sample: the wanted velocity it started from, the
    // velocity it chose and the step it was taken in.
    glm::vec3 sampledDvel{0.0f};
    glm::vec3 sampledNvel{0.0f};
    std::int64_t sampledAt = std::numeric_limits<std::int64_t>::min() / 2;
};

} // namespace engine::nav
