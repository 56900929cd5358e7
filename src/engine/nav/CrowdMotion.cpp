// The crowd's step after the path planning: neighbours, steering,
// avoidance, moving, pushing apart and keeping agents on the mesh.
#include "engine/nav/Crowd.h"

#include "engine/nav/CrowdAgent.h"
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourLocalBoundary.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourObstacleAvoidance.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::nav {
using namespace crowd_detail;
namespace {

constexpr float kCollisionResolveFactor = 0.7f;
// Corners nearer than this to the agent do not count (as in Detour's corridor).
constexpr float kMinCornerDistance = 0.01f;
// Within this of the stopping distance an agent has arrived.
constexpr float kArriveSlack = 0.01f;
// Getting this much nearer to the destination counts as headway; an agent
// that walks kStallTime seconds without it is stalled.
constexpr float kHeadwayStep = 0.1f;
constexpr float kStallTime = 1.0f;
// Agents closer than this times their two radii count as pressing on each
// other (avoidance keeps walkers a little apart from those standing).
constexpr float kContactSlack = 1.5f;

// How much of an overlap between a and b is a's to resolve: all of it when b
// has the right of way, none when a has it, half between equals.
float pushShare(int priorityA, int priorityB) noexcept {
    if (priorityA < priorityB) return 0.0f;
    if (priorityA > priorityB) return 1.0f;
    return 0.5f;
}

// x and z worked on side by side: each lane gets the very float arithmetic it
// would get on its own, so the results are the same to the bit, in fewer
// instructions.
using Pair = float __attribute__((vector_size(8)));

Pair pair(const glm::vec2& v) noexcept {
    Pair p;
    std::memcpy(&p, &v, sizeof p);
    return p;
}

void store(glm::vec2& v, Pair p) noexcept {
    std::memcpy(&v, &p, sizeof p);
}

} // namespace

// Sorts the agents into grid cells (a counting sort, so the order inside a
// cell is the agents' order, with their positions copied alongside for a
// tight inner loop) and keeps for each the nearest neighbours. The search
// grows ring by ring of cells and stops once the ring cannot hold anyone
// nearer than the farthest neighbour kept: in a packed crowd it looks at the
// next cells only.
void Crowd::gatherNeighbours() {
    const int cells = gridW_ * gridH_;
    std::fill(cellStart_.begin(), cellStart_.end(), 0);
    const float inv = 1.0f / gridCell_;
    // Cut to the grid first: a non-negative value truncates to the cell that
    // rounding down gives, without the rounding's longer instruction sequence.
    const float lastX = static_cast<float>(gridW_ - 1), lastZ = static_cast<float>(gridH_ - 1);
    auto cellX = [&](float x) {
        return static_cast<int>(std::clamp((x - gridOrigin_.x) * inv, 0.0f, lastX));
    };
    auto cellZ = [&](float z) {
        return static_cast<int>(std::clamp((z - gridOrigin_.y) * inv, 0.0f, lastZ));
    };
    for (int i : active_) {
        const glm::vec3& p = agents_[static_cast<std::size_t>(i)].pos;
        const int cell = cellZ(p.z) * gridW_ + cellX(p.x);
        agentCell_[static_cast<std::size_t>(i)] = cell;
        ++cellStart_[static_cast<std::size_t>(cell) + 1];
    }
    // The running sum goes over every cell of the grid (a thousand or so,
    // most of them empty) each step: four cells a turn of the loop.
    int sum = 0;
#pragma GCC unroll 4
    for (std::size_t c = 1; c <= static_cast<std::size_t>(cells); ++c) {
        sum += cellStart_[c];
        cellStart_[c] = sum;
    }
    scratchCursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (int i : active_) {
        const int cell = agentCell_[static_cast<std::size_t>(i)];
        const auto k = static_cast<std::size_t>(scratchCursor_[static_cast<std::size_t>(cell)]++);
        cellAgents_[k] = i;
        cellPosX_[k] = agents_[static_cast<std::size_t>(i)].pos.x;
        cellPosZ_[k] = agents_[static_cast<std::size_t>(i)].pos.z;
    }

    const int maxN = settings_.maxNeighbours;
    const float range = settings_.neighbourRange;
    const float rangeSq = range * range;
    const int maxRing = static_cast<int>(std::ceil(range * inv));
    const int every = settings_.refreshInterval;
    for (int i : active_) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        if (!a.neighboursStale && (steps_ + i) % every != 0) continue; // not its turn
        a.neighboursStale = false;
        a.nneis = 0;
        if (maxN == 0) continue;
        const float px = a.pos.x, pz = a.pos.z;
        const int cx = cellX(px), cz = cellZ(pz);
        auto scanRange = [&](int begin, int end) {
            for (int k = begin; k < end; ++k) {
                const float dx = cellPosX_[static_cast<std::size_t>(k)] - px;
                const float dz = cellPosZ_[static_cast<std::size_t>(k)] - pz;
                const float d = dx * dx + dz * dz;
                if (d > rangeSq) continue;
                if (a.nneis == maxN && d >= a.neiDistSq[maxN - 1]) continue;
                const int j = cellAgents_[static_cast<std::size_t>(k)];
                if (j == i) continue;
                // Insert in order of distance, dropping the farthest when full.
                int slot = a.nneis < maxN ? a.nneis++ : maxN - 1;
                while (slot > 0 && a.neiDistSq[slot - 1] > d) {
                    a.neis[slot] = a.neis[slot - 1];
                    a.neiDistSq[slot] = a.neiDistSq[slot - 1];
                    --slot;
                }
                a.neis[slot] = j;
                a.neiDistSq[slot] = d;
            }
        };
        auto scanCell = [&](int x, int z) { // a cell on the grid
            const auto cell = static_cast<std::size_t>(z * gridW_ + x);
            scanRange(cellStart_[cell], cellStart_[cell + 1]);
        };
        // The cells x0 to x1 of row z, cut to the grid, as one stretch of the
        // sorted agents: the cells of a row come one after another.
        auto rowRun = [&](int x0, int x1, int z, int& begin, int& end) {
            begin = end = 0;
            x0 = std::max(x0, 0);
            x1 = std::min(x1, gridW_ - 1);
            if (z < 0 || z >= gridH_ || x0 > x1) return;
            const auto row = static_cast<std::size_t>(z * gridW_);
            begin = cellStart_[row + static_cast<std::size_t>(x0)];
            end = cellStart_[row + static_cast<std::size_t>(x1) + 1];
        };
        // Distances from the agent to its own cell's sides: everyone not yet
        // seen after `ring` rings is at least ring cells plus the nearest of
        // these away.
        const float fx = px - gridOrigin_.x - static_cast<float>(cx) * gridCell_;
        const float fz = pz - gridOrigin_.y - static_cast<float>(cz) * gridCell_;
        const float edge = std::max(0.0f, std::min({fx, gridCell_ - fx, fz, gridCell_ - fz}));
        scanCell(cx, cz);
        for (int ring = 1; ring <= maxRing; ++ring) {
            const float seen = static_cast<float>(ring - 1) * gridCell_ + edge;
            if (a.nneis == maxN && a.neiDistSq[maxN - 1] <= seen * seen) break;
            if (seen >= range) break;
            // A ring's top and bottom rows are looked at cell by cell in turn;
            // when one of them is empty that is the other row in one stretch.
            int topBegin, topEnd, bottomBegin, bottomEnd;
            rowRun(cx - ring, cx + ring, cz - ring, topBegin, topEnd);
            rowRun(cx - ring, cx + ring, cz + ring, bottomBegin, bottomEnd);
            if (topBegin == topEnd || bottomBegin == bottomEnd) {
                scanRange(topBegin, topEnd);
                scanRange(bottomBegin, bottomEnd);
            } else { // both rows hold someone, so both lie on the grid
                for (int x = std::max(cx - ring, 0); x <= std::min(cx + ring, gridW_ - 1); ++x) {
                    scanCell(x, cz - ring);
                    scanCell(x, cz + ring);
                }
            }
            // The sides, cut to the grid once.
            const bool left = cx - ring >= 0, right = cx + ring < gridW_;
            for (int z = std::max(cz - ring + 1, 0); z <= std::min(cz + ring - 1, gridH_ - 1); ++z) {
                if (left) scanCell(cx - ring, z);
                if (right) scanCell(cx + ring, z);
            }
        }
    }
}

// The corners of an agent's corridor. In a corridor of one polygon they are
// its end alone: the start, where the agent stands on that polygon, is too
// near to count, and the end (the corridor's target brought onto the polygon)
// stays where it is for as long as the polygon and the target do. So once a
// look has found that end, the next looks in the same polygon toward the same
// target take it from here, dropping it too when it is too near to count.
int Crowd::findCorners(int i) {
    Agent& a = agents_[static_cast<std::size_t>(i)];
    dtPathCorridor& c = corridors_[i];
    const bool onePolygon = c.getPathCount() == 1;
    if (onePolygon && a.endCornerKnown && a.endCornerPoly == c.getFirstPoly() &&
        std::memcmp(a.endCornerTarget, c.getTarget(), sizeof a.endCornerTarget) == 0) {
        if (!(dtVdist2DSqr(a.endCorner, c.getPos()) > dtSqr(kMinCornerDistance))) return 0;
        std::copy_n(a.endCorner, 3, a.corners);
        a.cornerFlags[0] = DT_STRAIGHTPATH_END;
        a.cornerPolys[0] = 0;
        return 1;
    }
    const int n =
        c.findCorners(a.corners, a.cornerFlags, a.cornerPolys, kCornerBuffer, query_, &mesh_->filter());
    a.endCornerKnown = onePolygon && n == 1 && a.cornerFlags[0] == DT_STRAIGHTPATH_END;
    if (a.endCornerKnown) {
        a.endCornerPoly = c.getFirstPoly();
        std::copy_n(c.getTarget(), 3, a.endCornerTarget);
        std::copy_n(a.corners, 3, a.endCorner);
    }
    return n;
}

void Crowd::steer(float dt) {
    const dtQueryFilter* filter = &mesh_->filter();
    const int visEvery = settings_.visibilityOptimizeInterval;
    const int topoEvery = settings_.topologyOptimizeInterval;
    for (int i : active_) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        const bool wasArrived = a.arrived;
        a.dvel = glm::vec3(0.0f);
        a.brakeLeft = std::numeric_limits<float>::infinity();
        a.arrived = false;
        a.settledNow = true;
        if (!a.hasTarget) {
            a.remaining = 0.0f;
            a.ncorners = 0;
            a.cornersFresh = false;
            continue;
        }
        if (a.state != PathState::Ready) {
            // Waiting for a path, or none to be had: stand.
            a.remaining = dist2D(a.pos, a.target);
            a.ncorners = 0;
            a.cornersFresh = false;
            a.settledNow = a.state == PathState::Failed || a.stopped;
            continue;
        }
        dtPathCorridor& c = corridors_[i];
        const auto turn = static_cast<std::int64_t>(i);
        if (visEvery > 0 && (steps_ + turn) % visEvery == 0 && a.ncorners > 1) {
            c.optimizePathVisibility(&a.corners[3], a.params.radius * 30.0f, query_, filter);
            a.cornersStale = true;
            a.cornersFresh = false;
        }
        // A failed topology pass leaves the path as it was.
        if (topoEvery > 0 && (steps_ + turn) % topoEvery == 0 && c.optimizePathTopology(query_, filter)) {
            a.cornersStale = true;
            a.cornersFresh = false;
        }
        if (a.cornersStale || (steps_ + turn) % settings_.refreshInterval == 0) {
            if (!a.cornersFresh) {
                a.ncorners = findCorners(i);
                a.cornersFresh = true;
            }
            a.cornersStale = false;
        } else {
            // Between looks, a corner it has just walked past is dropped.
            const float passed = std::max(kArriveSlack, a.params.speed * dt);
            while (a.ncorners > 1 && dist2DSq(a.pos, v3(a.corners)) <= passed * passed) {
                --a.ncorners;
                a.cornersFresh = false;
                for (int k = 0; k < a.ncorners; ++k) {
                    for (int e = 0; e < 3; ++e)
                        a.corners[k * 3 + e] = a.corners[(k + 1) * 3 + e];
                    a.cornerFlags[k] = a.cornerFlags[k + 1];
                    a.cornerPolys[k] = a.cornerPolys[k + 1];
                }
            }
        }

        // Distance left along the corners known.
        float remaining = 0.0f;
        glm::vec3 prev = a.pos;
        for (int k = 0; k < a.ncorners; ++k) {
            const glm::vec3 corner = v3(&a.corners[k * 3]);
            remaining += dist2D(prev, corner);
            prev = corner;
        }
        const bool endKnown = a.ncorners == 0 || (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
        if (!endKnown) remaining += dist2D(prev, v3(c.getTarget()));
        a.remaining = remaining;

        const float r = a.params.radius;
        bool arrived = remaining <= a.params.stoppingDistance + kArriveSlack;
        // Destination off the mesh: anywhere as near to it as its snapped point.
        const float ring = a.targetOffset + a.params.stoppingDistance + 0.5f * r;
        const float fromRequested = dist2D(a.pos, a.requested);
        if (!arrived && a.targetOffset > kOffMeshOffset) arrived = fromRequested <= ring;
        // Headway: the nearest it has come to its destination lately.
        if (fromRequested < a.bestDistance - kHeadwayStep) {
            a.bestDistance = fromRequested;
            a.stalledFor = 0.0f;
        } else if (!a.stopped && a.params.speed > 0.0f) {
            a.stalledFor += dt;
        }
        // Pressing without headway against one that stands nearer to the
        // destination: this is as close as the crowd lets it get. It stands
        // while it still touches such a one.
        if (!arrived && (wasArrived || a.stalledFor >= kStallTime)) {
            for (int k = 0; k < a.nneis && !arrived; ++k) {
                const Agent& b = agents_[static_cast<std::size_t>(a.neis[k])];
                if (!b.active || !b.settled) continue;
                const float contact = (r + b.params.radius) * kContactSlack;
                if (dist2DSq(a.pos, b.pos) > contact * contact) continue;
                arrived = dist2D(b.pos, a.requested) < fromRequested;
            }
        }
        a.arrived = arrived;
        a.settledNow = arrived || a.stopped;
        if (a.params.autoBraking && endKnown && remaining <= a.params.stoppingDistance + kArriveSlack)
            a.brakeLeft = std::max(0.0f, remaining - a.params.stoppingDistance);
        if (arrived || a.stopped || a.params.speed <= 0.0f || a.ncorners == 0) continue;

        glm::vec3 to = v3(a.corners) - a.pos;
        to.y = 0.0f;
        const float len = std::sqrt(to.x * to.x + to.z * to.z);
        if (len < 1e-5f) continue;
        float speed = a.params.speed;
        if (a.params.autoBraking && endKnown) {
            // Brake so as to stop at the end: v^2 = 2 a d, and never step past it.
            const float left = std::max(0.0f, remaining - a.params.stoppingDistance);
            if (a.params.acceleration > 0.0f)
                speed = std::min(speed, std::sqrt(2.0f * a.params.acceleration * left));
            a.brakeLeft = left;
        }
        a.dvel = to * (speed / len);
    }
}

// Whether a, walking as it wants to, comes within touching distance of b
// (going as it goes) within the horizon.
bool Crowd::onCollisionCourse(const Agent& a, const Agent& b, float horizon) noexcept {
    const float dx = b.pos.x - a.pos.x, dz = b.pos.z - a.pos.z;
    const float wx = a.dvel.x - b.vel.x, wz = a.dvel.z - b.vel.z;
    const float reach = (a.params.radius + b.params.radius) * 1.1f;
    const float closing = dx * wx + dz * wz; // > 0: getting nearer
    if (closing <= 0.0f) return false;
    const float w2 = wx * wx + wz * wz;
    const float t = std::min(closing / w2, horizon);
    const float cx = dx - wx * t, cz = dz - wz * t;
    return cx * cx + cz * cz < reach * reach;
}

// Velocity sampling around neighbours that have the right of way over the
// agent or share its priority, and around nearby walls.
void Crowd::avoid() {
    const dtQueryFilter* filter = &mesh_->filter();
    const AvoidanceSettings& q = settings_.avoidanceQuality;
    dtObstacleAvoidanceParams params{};
    params.velBias = q.velocityBias;
    params.weightDesVel = q.desiredVelocityWeight;
    params.weightCurVel = q.currentVelocityWeight;
    params.weightSide = q.sideWeight;
    params.weightToi = q.impactTimeWeight;
    params.horizTime = q.horizonTime;
    params.gridSize = 33;
    params.adaptiveDivs = static_cast<unsigned char>(q.divisions);
    params.adaptiveRings = static_cast<unsigned char>(q.rings);
    params.adaptiveDepth = static_cast<unsigned char>(q.depth);
    const float range = settings_.neighbourRange;
    const float horizon = q.horizonTime;
    for (int i : active_) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        a.nvel = a.dvel;
        if (!settings_.avoidance || (a.dvel.x == 0.0f && a.dvel.z == 0.0f)) continue;
        int avoided[kMaxNeighbours];
        int circles = 0;
        bool threat = false;
        for (int k = 0; k < a.nneis && circles < settings_.maxAvoidedNeighbours; ++k) {
            const Agent& b = agents_[static_cast<std::size_t>(a.neis[k])];
            if (!b.active || b.params.priority > a.params.priority) continue; // or we have the right of way
            avoided[circles++] = a.neis[k];
            threat = threat || onCollisionCourse(a, b, horizon);
        }
        // Alone, or walking with those around it (an army on the march): it
        // follows its corridor, which already keeps clear of walls.
        if (!threat) continue;
        // A sample lasts a few steps while the wanted velocity keeps its direction.
        if (steps_ - a.sampledAt < settings_.avoidanceInterval) {
            const float was = glm::length(a.sampledDvel), now = glm::length(a.dvel);
            if (was > 0.0f && glm::dot(a.sampledDvel, a.dvel) >= 0.98f * was * now) {
                a.nvel = a.sampledNvel * (now / was);
                continue;
            }
        }
        // A new sample: only now are the neighbours handed to the sampler.
        avoidQuery_->reset();
        for (int k = 0; k < circles; ++k) {
            const Agent& b = agents_[static_cast<std::size_t>(avoided[k])];
            avoidQuery_->addCircle(f3(b.pos), b.params.radius, f3(b.vel), f3(b.dvel));
        }
        if (settings_.avoidWalls) {
            dtLocalBoundary& wall = boundaries_[i];
            if (dist2DSq(a.pos, v3(wall.getCenter())) > range * range * 0.0625f)
                wall.update(corridors_[i].getFirstPoly(), f3(a.pos), range, query_, filter);
            // Only walls it could reach within half a second matter.
            const float reach = a.params.radius + a.params.speed * 0.5f;
            for (int k = 0; k < wall.getSegmentCount(); ++k) {
                const float* s = wall.getSegment(k);
                if (dtTriArea2D(f3(a.pos), s, s + 3) < 0.0f) continue; // facing away
                float t;
                if (dtDistancePtSegSqr2D(f3(a.pos), s, s + 3, t) > reach * reach) continue;
                avoidQuery_->addSegment(s, s + 3);
            }
        }
        avoidQuery_->sampleVelocityAdaptive(f3(a.pos), a.params.radius, a.params.speed, f3(a.vel), f3(a.dvel),
                                            f3(a.nvel), &params);
        a.sampledAt = steps_;
        a.sampledDvel = a.dvel;
        a.sampledNvel = a.nvel;
    }
}

void Crowd::integrate(float dt) {
    for (int i : active_) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        if (a.stopped) {
            a.vel = glm::vec3(0.0f); // held: stands at once
        } else {
            glm::vec3 dv = a.nvel - a.vel;
            dv.y = 0.0f;
            const float maxDv = a.params.acceleration * dt;
            const float len = std::sqrt(dv.x * dv.x + dv.z * dv.z);
            if (len > maxDv && len > 0.0f) dv *= maxDv / len;
            a.vel += dv;
            a.vel.y = 0.0f;
            // Braking agents never step past their stopping point.
            const float v2 = a.vel.x * a.vel.x + a.vel.z * a.vel.z;
            const float limit = a.brakeLeft / dt;
            if (v2 > limit * limit) a.vel *= limit / std::sqrt(v2);
            if (a.vel.x * a.vel.x + a.vel.z * a.vel.z < 1e-8f) a.vel = glm::vec3(0.0f);
        }
        a.cand = a.pos + a.vel * dt;
    }
}

// Copies where every agent stands into the compact body list; radius and
// priority are kept there as they are set.
void Crowd::loadBodies() {
    for (int i : active_) {
        const Agent& a = agents_[static_cast<std::size_t>(i)];
        bodyAt_[static_cast<std::size_t>(i)] = {a.pos.x, a.pos.z};
    }
}

// Loads the bodies where the agents are going, and lists the pairs the
// pushes apart work on: for each agent (in the order of active_) the
// neighbours whose push it takes, with its share and the two radii. Who
// pushes whom and how hard stays the same over the passes of one step, so it
// is worked out once instead of once per pass.
void Crowd::loadContacts() {
    // Room for every neighbour of every agent, so that the list is written
    // without a check for room per pair.
    contacts_.resize(active_.size() * static_cast<std::size_t>(settings_.maxNeighbours));
    contactEnd_.resize(active_.size());
    std::size_t count = 0, n = 0;
    for (int i : active_) {
        const Agent& a = agents_[static_cast<std::size_t>(i)];
        const Body& self = bodies_[static_cast<std::size_t>(i)];
        bodyAt_[static_cast<std::size_t>(i)] = {a.cand.x, a.cand.z};
        for (int k = 0; k < a.nneis; ++k) {
            const int j = a.neis[k];
            const Body& b = bodies_[static_cast<std::size_t>(j)];
            if (!b.active) continue;
            const float share = pushShare(self.priority, b.priority);
            if (share == 0.0f) continue;
            const float rsum = self.radius + b.radius;
            contacts_[count++] = {j, share, rsum, rsum * rsum};
        }
        contactEnd_[n++] = static_cast<int>(count);
    }
}

// The pushes apart work on the compact bodies: each agent reads up to
// maxNeighbours others a few times over, and the bodies of a whole crowd stay
// in the cache where the agents would not.
void Crowd::resolveCollisions() {
    if (settings_.collisionIterations == 0) return;
    loadContacts();
    for (int iter = 0; iter < settings_.collisionIterations; ++iter) {
        std::size_t c = 0;
        for (std::size_t n = 0; n < active_.size(); ++n) {
            const int i = active_[n];
            const Pair at = pair(bodyAt_[static_cast<std::size_t>(i)]);
            Pair disp = {0.0f, 0.0f};
            int contacts = 0;
            for (const auto end = static_cast<std::size_t>(contactEnd_[n]); c < end; ++c) {
                const Contact& p = contacts_[c];
                const Pair away = at - pair(bodyAt_[static_cast<std::size_t>(p.other)]);
                const Pair sq = away * away;
                const float d2 = sq[0] + sq[1];
                if (d2 >= p.rsumSq) continue;
                const float d = std::sqrt(d2);
                const float pen = (p.rsum - d) * p.share;
                if (d < 1e-4f) {
                    // On top of each other: part along x, the lower slot to the left.
                    disp[0] += i < p.other ? -pen : pen;
                } else {
                    disp += away / d * pen;
                }
                ++contacts;
            }
            if (contacts > 0) disp *= kCollisionResolveFactor / static_cast<float>(contacts);
            store(push_[static_cast<std::size_t>(i)], disp);
        }
        for (int i : active_) {
            glm::vec2& at = bodyAt_[static_cast<std::size_t>(i)];
            store(at, pair(at) + pair(push_[static_cast<std::size_t>(i)]));
        }
    }
    for (int i : active_) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        const glm::vec2& at = bodyAt_[static_cast<std::size_t>(i)];
        a.cand.x = at.x;
        a.cand.y += 0.0f; // as the pushes (nothing up or down) always did
        a.cand.z = at.y;
    }
}

void Crowd::moveOnMesh() {
    const dtQueryFilter* filter = &mesh_->filter();
    auto slide = [&](int i) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        if (dist2DSq(a.cand, a.pos) < 1e-12f) return;
        dtPathCorridor& c = corridors_[i];
        a.cornersFresh = false;
        if (c.movePosition(f3(a.cand), query_, filter)) a.pos = v3(c.getPos());
    };
    for (int i : active_)
        slide(i);

    // The right of way pushes the other agent all the way, but a wall may stop
    // it: overlaps left deeper than a tenth of the two radii are then shared.
    loadBodies();
    bool any = false;
    for (int i : active_) {
        const Agent& a = agents_[static_cast<std::size_t>(i)];
        const Body& self = bodies_[static_cast<std::size_t>(i)];
        const Pair at = pair(bodyAt_[static_cast<std::size_t>(i)]);
        Pair disp = {0.0f, 0.0f};
        for (int k = 0; k < a.nneis; ++k) {
            const auto j = static_cast<std::size_t>(a.neis[k]);
            const Body& b = bodies_[j];
            if (!b.active) continue;
            const float rsum = self.radius + b.radius;
            const Pair away = at - pair(bodyAt_[j]);
            const Pair sq = away * away;
            const float d2 = sq[0] + sq[1];
            const float allowed = rsum * 0.9f;
            if (d2 >= allowed * allowed || d2 < 1e-8f) continue;
            const float d = std::sqrt(d2);
            const float pen = (allowed - d) * 0.5f;
            disp += away / d * pen;
        }
        store(push_[static_cast<std::size_t>(i)], disp);
        if (disp[0] != 0.0f || disp[1] != 0.0f) any = true;
    }
    if (!any) return;
    for (int i : active_) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        const glm::vec2& push = push_[static_cast<std::size_t>(i)];
        a.cand = a.pos + glm::vec3(push.x, 0.0f, push.y);
    }
    for (int i : active_)
        slide(i);
}

} // namespace engine::nav
