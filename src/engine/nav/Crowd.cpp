/*
 * Moves a fixed pool of agents over a navigation mesh in discrete steps. Setters only record what
 * is wanted: setDestination snaps the point to the mesh and flags the change, and the next step
 * acts on it. There followTargets either stretches the existing corridor or queues the agent, and
 * runPathSearches plans a limited number of queued agents before the movement phases run. An
 * agent's id is its index into the agents, corridors, boundaries and bodies alike, so these must
 * be reset together when a slot is reused or an agent is warped.
 */
#include "engine/nav/Crowd.h"

#include "engine/nav/CrowdAgent.h"
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourLocalBoundary.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourObstacleAvoidance.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace engine::nav {
using namespace crowd_detail;
namespace {

// Detour can be built with 64-bit references, which would not fit the unsigned int used for them
// here.
static_assert(std::is_same_v<dtPolyRef, unsigned int>, "the path buffer holds 32-bit polygon refs");

// Node limit of the mesh query. A search that uses them all up ends with a path to the closest
// polygon it reached, which plan treats as partial.
constexpr int kQueryNodes = 4096;

// Brings parameters into the range the rest of the code may assume: sizes stay above zero, rates
// and distances are not negative, and a priority of 120 becomes 99.
AgentParams sanitized(AgentParams p) noexcept {
    p.radius = std::max(p.radius, 0.01f);
    p.height = std::max(p.height, 0.01f);
    p.speed = std::max(p.speed, 0.0f);
    p.acceleration = std::max(p.acceleration, 0.0f);
    p.stoppingDistance = std::max(p.stoppingDistance, 0.0f);
    p.priority = std::clamp(p.priority, 0, 99);
    return p;
}

} // namespace

Crowd::Crowd(std::shared_ptr<const NavMesh> mesh, const CrowdSettings& settings)
    : mesh_(std::move(mesh)), settings_(settings) {
    if (!mesh_) throw std::invalid_argument("a crowd needs a navigation mesh");
    settings_.maxAgents = std::max(settings_.maxAgents, 1);
    // Must come before the next line, which uses the clamped value as its upper bound.
    settings_.maxNeighbours = std::clamp(settings_.maxNeighbours, 0, kMaxNeighbours);
    settings_.maxAvoidedNeighbours = std::clamp(settings_.maxAvoidedNeighbours, 0, settings_.maxNeighbours);
    settings_.neighbourRange = std::max(settings_.neighbourRange, 0.1f);
    settings_.collisionIterations = std::max(settings_.collisionIterations, 0);
    // With a budget of zero the search queue would never drain.
    settings_.pathSearchesPerStep = std::max(settings_.pathSearchesPerStep, 1);
    // followTargets divides by this interval, so it has to be at least 1.
    settings_.refreshInterval = std::max(settings_.refreshInterval, 1);
    settings_.avoidanceInterval = std::max(settings_.avoidanceInterval, 1);
    settings_.maxPathPolygons = std::max(settings_.maxPathPolygons, 8);
    settings_.avoidanceQuality.divisions =
        std::clamp(settings_.avoidanceQuality.divisions, 1, DT_MAX_PATTERN_DIVS);
    settings_.avoidanceQuality.rings = std::clamp(settings_.avoidanceQuality.rings, 1, DT_MAX_PATTERN_RINGS);
    settings_.avoidanceQuality.depth = std::clamp(settings_.avoidanceQuality.depth, 1, 5);

    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(&mesh_->detour(), kQueryNodes)))
        throw std::runtime_error("cannot initialise the crowd's mesh query");
    avoidQuery_ = dtAllocObstacleAvoidanceQuery();
    if (!avoidQuery_ || !avoidQuery_->init(kMaxNeighbours, 8))
        throw std::runtime_error("cannot initialise the obstacle avoidance");

    // Per-agent storage is sized once, here. Agents keep their slot for life, so adding or
    // removing one doesn't move the others.
    const auto n = static_cast<std::size_t>(settings_.maxAgents);
    agents_.resize(n);
    corridors_ = std::make_unique<dtPathCorridor[]>(n);
    boundaries_ = std::make_unique<dtLocalBoundary[]>(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!corridors_[i].init(settings_.maxPathPolygons))
            throw std::runtime_error("cannot allocate path corridors");
    freeSlots_.reserve(n);
    // Pushed in descending order because slots are taken from the back: with three agents the list
    // is 2, 1, 0 and the first agent gets id 0.
    for (int i = settings_.maxAgents - 1; i >= 0; --i)
        freeSlots_.push_back(i);
    active_.reserve(n);
    agentCell_.resize(n);
    cellAgents_.resize(n);
    cellPosX_.resize(n);
    cellPosZ_.resize(n);
    bodies_.resize(n);
    bodyAt_.resize(n);
    contacts_.reserve(n * static_cast<std::size_t>(settings_.maxNeighbours));
    contactEnd_.reserve(n);
    push_.resize(n);
    pathBuffer_.resize(static_cast<std::size_t>(settings_.maxPathPolygons));
    snapMemos_.resize(kSnapMemos);

    // The neighbour grid covers the mesh with cells of about two soldiers;
    // agents beyond its edge count in the edge cells.
    gridCell_ = std::min(1.0f, settings_.neighbourRange);
    // The grid is flat, so the origin's y holds the mesh's z. With a neighbour range of 3 the
    // cells are 1 wide and a mesh 50.4 wide gets 51 columns; with a range of 0.5 it gets 101.
    gridOrigin_ = {mesh_->boundsMin().x, mesh_->boundsMin().z};
    gridW_ = std::max(1, static_cast<int>(std::ceil((mesh_->boundsMax().x - gridOrigin_.x) / gridCell_)));
    gridH_ = std::max(1, static_cast<int>(std::ceil((mesh_->boundsMax().z - gridOrigin_.y) / gridCell_)));
    cellStart_.resize(static_cast<std::size_t>(gridW_ * gridH_ + 1));
}

Crowd::~Crowd() {
    dtFreeObstacleAvoidanceQuery(avoidQuery_);
    dtFreeNavMeshQuery(query_);
}

// Apart from the look-ups, so that they stay small enough to be inlined into
// the getters and setters called for every agent every step.
[[noreturn, gnu::cold, gnu::noinline]] static void throwNoAgent() {
    throw std::out_of_range("no such crowd agent");
}

Crowd::Agent& Crowd::at(AgentId id) {
    if (!isAgent(id)) throwNoAgent();
    return agents_[static_cast<std::size_t>(id)];
}

const Crowd::Agent& Crowd::at(AgentId id) const {
    if (!isAgent(id)) throwNoAgent();
    return agents_[static_cast<std::size_t>(id)];
}

// The range test comes first because it guards the array access. Ids are reused, so an old id
// counts as valid again once its slot has a new agent.
bool Crowd::isAgent(AgentId id) const noexcept {
    return id >= 0 && id < settings_.maxAgents && agents_[static_cast<std::size_t>(id)].active;
}

// Returns kNoAgent when the pool is full or no mesh lies within the snap extents. The slot is
// taken only after the snap succeeds, so a failure leaves nothing to undo.
Crowd::AgentId Crowd::addAgent(const glm::vec3& position, const AgentParams& params) {
    if (freeSlots_.empty()) return kNoAgent;
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    if (!snap(position, ref, snapped)) return kNoAgent;
    const int i = freeSlots_.back();
    freeSlots_.pop_back();
    Agent& a = agents_[static_cast<std::size_t>(i)];
    // Wipes what the slot's previous agent left behind, including its queued flag, so that an old
    // entry in the search queue is not taken for this agent's.
    a = Agent{};
    a.active = true;
    a.params = sanitized(params);
    a.pos = snapped;
    corridors_[i].reset(ref, f3(snapped));
    boundaries_[i].reset();
    bodies_[static_cast<std::size_t>(i)].active = true;
    keepBodyParams(i);
    // active_ stays sorted by id, which the binary search in removeAgent relies on: adding 3 to 0,
    // 2, 5 gives 0, 2, 3, 5.
    active_.insert(std::lower_bound(active_.begin(), active_.end(), i), i);
    ++count_;
    return i;
}

void Crowd::removeAgent(AgentId id) {
    if (!isAgent(id)) return;
    Agent& a = agents_[static_cast<std::size_t>(id)];
    a.active = false;
    // The id may still be in searchQueue_; clearing the flag makes runPathSearches skip it, which
    // is cheaper than searching the queue here.
    a.queued = false;
    bodies_[static_cast<std::size_t>(id)].active = false;
    active_.erase(std::lower_bound(active_.begin(), active_.end(), id));
    freeSlots_.push_back(id);
    --count_;
}

void Crowd::setParams(AgentId id, const AgentParams& params) {
    at(id).params = sanitized(params);
    keepBodyParams(id);
}

// Copies radius and priority into the agent's Body. It must run after each change of params, or
// the two would disagree; the clamp to 0..99 makes the narrowing to 16 bits lossless.
void Crowd::keepBodyParams(int i) noexcept {
    const AgentParams& p = agents_[static_cast<std::size_t>(i)].params;
    Body& b = bodies_[static_cast<std::size_t>(i)];
    b.radius = p.radius;
    b.priority = static_cast<std::int16_t>(p.priority);
}

const AgentParams& Crowd::params(AgentId id) const {
    return at(id).params;
}

// Finds the mesh point for p in three attempts, from cheapest to widest: the hinted polygon, a
// thin box around the point, then the full snap extents. The first two keep x and z and only
// adjust the height; the last may also move the point sideways. On false, ref and snapped must not
// be used.
bool Crowd::snap(const glm::vec3& p, unsigned int& ref, glm::vec3& snapped, unsigned int hint) const {
    // A point that moved a little usually stays over the same polygon.
    float h = 0.0f;
    // getPolyHeight looks only at x and z, so the height test is what rejects a polygon on another
    // floor: with a vertical extent of 2, a hint at height 0 does not serve a point at height 5.
    if (hint != 0 && dtStatusSucceed(query_->getPolyHeight(hint, f3(p), &h)) &&
        std::abs(h - p.y) <= settings_.snapExtents.y) {
        ref = hint;
        snapped = {p.x, h, p.z};
        return true;
    }
    // Most points lie on the mesh: look right under them first, which touches
    // one or two polygons instead of every one within the snap extents.
    static constexpr float kUnder[3] = {0.05f, 1.0f, 0.05f};
    bool over = false;
    ref = 0;
    if (dtStatusSucceed(query_->findNearestPoly(f3(p), kUnder, &mesh_->filter(), &ref, f3(snapped), &over)) &&
        ref != 0 && over)
        return true;
    ref = 0;
    return dtStatusSucceed(query_->findNearestPoly(f3(p), f3(settings_.snapExtents), &mesh_->filter(), &ref,
                                                   f3(snapped))) &&
           ref != 0;
}

// Remembers recent snaps, so that many agents sent to the same point share one mesh query. Each
// point maps to a single entry, which a different point simply overwrites. Failures are remembered
// too. Entries do not expire, which relies on the mesh staying unchanged.
bool Crowd::snapDestination(const glm::vec3& p, unsigned int& ref, glm::vec3& snapped, unsigned int hint) {
    std::uint32_t x, z;
    std::memcpy(&x, &p.x, sizeof x);
    std::memcpy(&z, &p.z, sizeof z);
    const std::uint32_t mixed = (x * 0x9E3779B1u) ^ (z * 0x85EBCA77u) ^ (hint * 0xC2B2AE3Du);
    // The upper bits are used because multiplication mixes them best. The mask works only while
    // kSnapMemos is a power of two and at most 65536. Height is left out of the hash but still
    // compared below.
    SnapMemo& m = snapMemos_[(mixed >> 16) & (kSnapMemos - 1)];
    // Bit for bit the same point (a signed zero would show in snapped).
    if (!m.valid || m.hint != hint || std::memcmp(&m.point, &p, sizeof p) != 0) {
        m.found = snap(p, m.ref, m.snapped, hint);
        m.point = p;
        // Part of the key because the hint can change the answer where floors overlap.
        m.hint = hint;
        m.valid = true;
    }
    ref = m.ref;
    snapped = m.snapped;
    return m.found;
}

bool Crowd::setDestination(AgentId id, const glm::vec3& destination) {
    Agent& a = at(id);
    if (a.hasTarget && destination == a.requested) return true; // re-sent unchanged
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    // The old target polygon is a useful hint only if the last destination lay on or very near the
    // mesh; otherwise the polygon was merely the nearest one. On failure the previous destination
    // stays in force.
    if (!snapDestination(destination, ref, snapped,
                         a.hasTarget && a.targetOffset <= kOffMeshOffset ? a.targetRef : 0))
        return false;
    // Compared with the previous request, not with where the journey began. At a retarget distance
    // of 1, a target creeping along by 0.4 per call keeps its progress record, while a jump of 3
    // starts it afresh.
    if (!a.hasTarget || dist2D(destination, a.requested) > settings_.retargetDistance) {
        a.bestDistance = std::numeric_limits<float>::infinity();
        a.stalledFor = 0.0f;
    }
    a.requested = destination;
    a.target = snapped;
    a.targetRef = ref;
    a.targetOffset = dist2D(destination, snapped);
    a.hasTarget = true;
    a.targetChanged = true;
    // A Ready agent stays Ready, so its current path remains in place until followTargets has
    // decided whether it can be stretched.
    if (a.state == PathState::None || a.state == PathState::Failed) a.state = PathState::Pending;
    return true;
}

// Drops the destination and the path but leaves velocity and position alone. An entry still in the
// search queue becomes void through the cleared queued flag.
void Crowd::resetPath(AgentId id) {
    Agent& a = at(id);
    a.hasTarget = false;
    a.targetChanged = false;
    a.queued = false;
    a.state = PathState::None;
    a.partial = false;
    a.arrived = false;
    a.remaining = 0.0f;
    a.ncorners = 0;
    a.cornersFresh = false;
    dtPathCorridor& c = corridors_[id];
    // The corridor shrinks to the polygon the agent stands on, which the next search needs as its
    // start.
    c.reset(c.getFirstPoly(), f3(a.pos));
}

void Crowd::setStopped(AgentId id, bool stopped) {
    at(id).stopped = stopped;
}

// Puts the agent at a new place and keeps its destination. If the position cannot be snapped,
// nothing changes.
bool Crowd::warp(AgentId id, const glm::vec3& position) {
    Agent& a = at(id);
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    if (!snap(position, ref, snapped)) return false;
    a.pos = snapped;
    a.vel = a.dvel = a.nvel = glm::vec3(0.0f);
    a.ncorners = 0;
    a.cornersStale = true;
    a.cornersFresh = false;
    a.neighboursStale = true;
    // The old corridor and boundary describe the surroundings of the old place, so both start over
    // from the new polygon.
    corridors_[id].reset(ref, f3(snapped));
    boundaries_[id].reset();
    if (a.hasTarget) {
        a.state = PathState::Pending;
        // Makes the next followTargets queue a new search although the destination itself is the
        // same.
        a.targetChanged = true;
    }
    return true;
}

glm::vec3 Crowd::position(AgentId id) const {
    return at(id).pos;
}
glm::vec3 Crowd::velocity(AgentId id) const {
    return at(id).vel;
}
glm::vec3 Crowd::desiredVelocity(AgentId id) const {
    return at(id).dvel;
}
glm::vec3 Crowd::destination(AgentId id) const {
    return at(id).requested;
}
glm::vec3 Crowd::meshDestination(AgentId id) const {
    return at(id).target;
}
PathState Crowd::pathState(AgentId id) const {
    return at(id).state;
}
bool Crowd::isPathPartial(AgentId id) const {
    return at(id).partial;
}
bool Crowd::isStopped(AgentId id) const {
    return at(id).stopped;
}
bool Crowd::hasArrived(AgentId id) const {
    return at(id).arrived;
}
float Crowd::remainingDistance(AgentId id) const {
    return at(id).remaining;
}

// Only a cache hint, so unlike the getters it accepts an unused or out-of-range id without
// throwing.
void Crowd::prefetch(AgentId id) const noexcept {
    if (id >= 0 && id < settings_.maxAgents) __builtin_prefetch(&agents_[static_cast<std::size_t>(id)].pos);
}

// The next corner of the path, or the agent's own position when there is none, so that a direction
// computed from it is zero.
glm::vec3 Crowd::steeringTarget(AgentId id) const {
    const Agent& a = at(id);
    return a.ncorners > 0 ? v3(a.corners) : a.pos;
}

// Advances all active agents by dt; a dt of zero or less does nothing, not even path searches.
// Following targets comes before searching so that a destination set since the last step can be
// planned in this one.
void Crowd::step(float dt) {
    if (dt <= 0.0f) return;
    followTargets();
    runPathSearches();
    gatherNeighbours();
    steer(dt);
    avoid();
    integrate(dt);
    resolveCollisions();
    moveOnMesh();
    // Copied only after all phases, so that the outcome does not depend on which agent was handled
    // first.
    for (int i : active_)
        agents_[static_cast<std::size_t>(i)].settled = agents_[static_cast<std::size_t>(i)].settledNow;
    ++steps_;
}

// Destinations that changed since the last step: stretch the path to a target
// that moved a little, queue a search for the others.
void Crowd::followTargets() {
    const dtQueryFilter* filter = &mesh_->filter();
    for (int i : active_) {
        Agent& a = agents_[static_cast<std::size_t>(i)];
        if (!a.targetChanged) continue;
        // Measured from the target of the last search, so small moves add up: at a retarget
        // distance of 1, a target moving 0.4 per step is stretched to at 0.4 and 0.8 and searched
        // for at 1.2. An agent already queued skips this, as its search will use the latest target
        // anyway.
        if (a.state == PathState::Ready && !a.queued &&
            dist2D(a.target, a.plannedTarget) <= settings_.retargetDistance) {
            dtPathCorridor& c = corridors_[i];
            if (a.partial) { // the reachable end stays where it is for a small move
                a.targetChanged = false;
                continue;
            }
            const bool endInSight =
                a.ncorners > 0 && (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
            // Adding the id spreads the corridor updates over the steps: with an interval of 4,
            // step 10 serves agents 2, 6, 10 and so on.
            if (endInSight && (steps_ + i) % settings_.refreshInterval != 0) {
                // Between its turns the agent heads for the moved end straight away;
                // the corridor follows on its turn.
                a.cornersFresh = false;
                for (int e = 0; e < 3; ++e)
                    a.corners[(a.ncorners - 1) * 3 + e] = (&a.target.x)[e];
                // targetChanged stays set on purpose, so the agent is looked at again each step
                // until its turn comes.
                continue;
            }
            a.targetChanged = false;
            if (dist2DSq(v3(c.getTarget()), a.target) < 1e-10f) continue;
            a.cornersFresh = false;
            // The move slides along the mesh surface and can stop short at a wall. Only an end
            // within a thousandth of a unit of the target counts as success; otherwise control
            // falls through to a full search.
            if (c.moveTargetPosition(f3(a.target), query_, filter) &&
                dist2DSq(v3(c.getTarget()), a.target) < 1e-6f) {
                // The end moved: so does the last corner, if it is the end.
                if (endInSight)
                    for (int e = 0; e < 3; ++e)
                        a.corners[(a.ncorners - 1) * 3 + e] = c.getTarget()[e];
                continue;
            }
        }
        a.targetChanged = false;
        // The flag keeps an agent from being queued twice while it waits.
        if (!a.queued) {
            a.queued = true;
            searchQueue_.push_back(i);
        }
        // An agent with a usable path keeps it, and stays Ready, while the new search waits in the
        // queue.
        if (a.state != PathState::Ready) a.state = PathState::Pending;
    }
}

// Serves the queue first come, first served, up to the step's budget. Void entries cost nothing:
// with a budget of 2 and a queue of 4 (removed), 7, 1, 9, agents 7 and 1 are planned and 9 waits.
void Crowd::runPathSearches() {
    int budget = settings_.pathSearchesPerStep;
    while (budget > 0 && !searchQueue_.empty()) {
        const int i = searchQueue_.front();
        searchQueue_.pop_front();
        Agent& a = agents_[static_cast<std::size_t>(i)];
        if (!a.active || !a.queued) continue; // removed, or its destination was dropped
        a.queued = false;
        if (!a.hasTarget) continue;
        --budget;
        plan(i);
    }
}

// Searches from the corridor's first polygon to the latest target and installs the result. A
// failed search leaves a corridor of just that first polygon, so that no outdated path remains.
void Crowd::plan(int i) {
    Agent& a = agents_[static_cast<std::size_t>(i)];
    dtPathCorridor& c = corridors_[i];
    const dtQueryFilter* filter = &mesh_->filter();
    // Recorded even if the search fails, as followTargets measures later moves of the target from
    // here.
    a.plannedTarget = a.target;
    a.cornersFresh = false;
    const dtPolyRef start = c.getFirstPoly();
    int n = 0;
    const dtStatus status = query_->findPath(start, a.targetRef, f3(a.pos), f3(a.target), filter,
                                             pathBuffer_.data(), &n, settings_.maxPathPolygons);
    if (dtStatusFailed(status) || n == 0) {
        a.state = PathState::Failed;
        a.partial = false;
        c.reset(start, f3(a.pos));
        return;
    }
    glm::vec3 goal = a.target;
    // Detour also reports success when it could only get near the target or the buffer was too
    // short; the last polygon tells. The goal then becomes the point of that polygon closest to
    // the target, since the corridor's end must lie on its last polygon.
    a.partial = pathBuffer_[static_cast<std::size_t>(n - 1)] != a.targetRef;
    if (a.partial)
        query_->closestPointOnPoly(pathBuffer_[static_cast<std::size_t>(n - 1)], f3(a.target), f3(goal),
                                   nullptr);
    c.setCorridor(f3(goal), pathBuffer_.data(), n);
    a.state = PathState::Ready;
    a.cornersStale = true;
}

} // namespace engine::nav
