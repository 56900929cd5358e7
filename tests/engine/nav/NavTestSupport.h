// Shared set-up of the navigation tests: battle-like grounds and helpers to
// run a crowd by fixed steps.
#pragma once

#include "engine/nav/Crowd.h"
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace nav_test {

using engine::nav::AgentParams;
using engine::nav::Crowd;
using engine::nav::CrowdSettings;
using engine::nav::NavGeometry;
using engine::nav::NavMesh;

constexpr float kDt = 0.02f;

// The battle field: 30 m across (x), 60 m long (z), centred on the origin.
inline NavGeometry field() {
    NavGeometry g;
    g.addGround({-15.0f, -30.0f}, {15.0f, 30.0f});
    return g;
}

inline std::shared_ptr<NavMesh> buildMesh(const NavGeometry& g) {
    auto mesh = NavMesh::build(g);
    EXPECT_NE(mesh, nullptr);
    return mesh;
}

inline float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

inline AgentParams soldier(float speed = 3.5f, int priority = 50) {
    AgentParams p;
    p.radius = 0.4f;
    p.speed = speed;
    p.acceleration = 8.0f;
    p.priority = priority;
    return p;
}

// Steps until pred() holds or the time is up; returns the seconds stepped.
template <class Pred> float stepUntil(Crowd& crowd, float maxSeconds, Pred pred) {
    float t = 0.0f;
    while (t < maxSeconds - 1e-6f && !pred()) {
        crowd.step(kDt);
        t += kDt;
    }
    return t;
}

inline void stepFor(Crowd& crowd, float seconds) {
    const int n = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < n; ++i)
        crowd.step(kDt);
}

} // namespace nav_test
