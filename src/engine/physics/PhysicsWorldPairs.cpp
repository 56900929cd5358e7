// The pair search: each trigger's partners from the grid, in creation
// order, compared with the trigger's pairs of the last step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RoundScan.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// A row of cells under a round trigger is narrowed to the disc's chord only
// when it holds more bodies than this: working out the chord costs about as
// much as testing a dozen bodies.
constexpr std::uint32_t kNarrowAbove = 12;
// Runs of items at most this far apart are tested as one.
constexpr std::uint32_t kMergeGap = 8;

} // namespace

void PhysicsWorld::findPairs() {
    nextPairs_.clear();
    nextRuns_.clear();
    partnerBits_.assign((proxies_.size() >> 6) + 1, 0);
    stamp_.assign(proxies_.size(), 0u);
    stampValue_ = 0;
    startComparison();
    for (std::uint32_t t = 0; t < proxies_.size(); ++t)
        if (proxies_[t].trigger) queryTrigger(t);
    endComparison();
}
std::uint32_t PhysicsWorld::firstProxyOn(const GameObject& object) const noexcept {
    return object.physicsStep_ == gathers_ ? object.physicsFirstProxy_ : kUnknown;
}

bool PhysicsWorld::collidersBelow(const GameObject& object) const noexcept {
    return object.physicsStep_ == gathers_ && object.physicsCollidersBelow_;
}

inline bool PhysicsWorld::oneBody(std::uint32_t i, std::uint32_t j) const noexcept {
    // The same object, or one object above the other in the tree.
    const Kin a = lineage_.kin[i], b = lineage_.kin[j];
    if (a.depth >= b.depth) return chains_[lineage_.chain[i] + (a.depth - b.depth)] == b.object;
    return chains_[lineage_.chain[j] + (b.depth - a.depth)] == a.object;
}

void PhysicsWorld::queryTrigger(std::uint32_t t) {
    const Proxy& tp = proxies_[t];
    const std::uint32_t wants = layerMatrix_[tp.layer];
    partners_.clear();
    if (wants & bodyLayers_) scanBodies(t);
    if (wants & triggerLayers_) scanTriggers(t);
    if (partners_.empty()) return;
    // The partners in creation order become the trigger's run of pairs,
    // leaving out those of one body with it. A partner no deeper in the tree
    // than the trigger is one body with it only when it is the trigger's
    // ancestor at its depth: the trigger's own chain tells (the usual case,
    // a range sphere under its unit among the units' bodies).
    const std::uint32_t myDepth = lineage_.kin[t].depth;
    const std::uint32_t* const myChain = chains_.data() + lineage_.chain[t];
    const Kin* const kin = lineage_.kin.data();
    const Pair* const asOther = lineage_.asOther.data();
    // Room for every partner at once; each is written, and kept unless it is
    // one body with the trigger.
    const std::size_t run = nextPairs_.size();
    nextPairs_.resize(run + partners_.size());
    Pair* out = nextPairs_.data() + run;
    const auto pairWith = [&](std::uint32_t j) __attribute__((always_inline)) {
        const Kin k = kin[j];
        const bool own = k.depth <= myDepth ? myChain[myDepth - k.depth] == k.object : oneBody(t, j);
        *out = asOther[j];
        out += !own;
    };
    // Few partners among many proxies: a comparison sort. Otherwise (a range
    // sphere in a crowd has a hundred partners or more, and a small battle
    // has few words of proxies to read) marking them in a bit set over the
    // proxies and reading the marked words back in order is cheaper. The set
    // is left clear for the next trigger. Each partner is listed once.
    if (partners_.size() < 32 && partners_.size() * 2 < partnerBits_.size()) {
        std::sort(partners_.begin(), partners_.end());
        for (const std::uint32_t j : partners_)
            pairWith(j);
    } else {
        // The words to read back: all of them when there are no more words
        // than partners (a crowd), which costs less than keeping track of
        // the first and last marked; otherwise only those between.
        std::uint32_t lo = 0;
        auto hi = static_cast<std::uint32_t>(partnerBits_.size() - 1);
        if (partnerBits_.size() > partners_.size()) {
            lo = hi;
            hi = 0;
            for (const std::uint32_t j : partners_) {
                lo = std::min(lo, j >> 6);
                hi = std::max(hi, j >> 6);
            }
        }
        for (const std::uint32_t j : partners_)
            partnerBits_[j >> 6] |= std::uint64_t{1} << (j & 63);
        // With no collider below the trigger's object, the partners of one
        // body with it are exactly the colliders on its own object and its
        // ancestors: their marks are taken out, and the rest need no test.
        // They were listed as the trigger was gathered, which saves going
        // back to its objects, unless a later collider changed them.
        if (ownListed_ ? !tp.ownBelow : !collidersBelow(*tp.object)) {
            if (ownListed_) {
                for (std::uint32_t k = tp.ownBegin; k < tp.ownEnd; ++k) {
                    const std::uint32_t p = ownColliders_[k];
                    partnerBits_[p >> 6] &= ~(std::uint64_t{1} << (p & 63));
                }
            } else {
                for (const GameObject* o = tp.object; o; o = o->parent())
                    for (std::uint32_t p = firstProxyOn(*o); p != kUnknown; p = proxyNext_[p])
                        partnerBits_[p >> 6] &= ~(std::uint64_t{1} << (p & 63));
            }
            for (std::uint32_t w = lo; w <= hi; ++w) {
                for (std::uint64_t bits = partnerBits_[w]; bits; bits &= bits - 1)
                    *out++ = asOther[w * 64 + static_cast<std::uint32_t>(std::countr_zero(bits))];
                partnerBits_[w] = 0;
            }
        } else {
            for (std::uint32_t w = lo; w <= hi; ++w) {
                for (std::uint64_t bits = partnerBits_[w]; bits; bits &= bits - 1)
                    pairWith(w * 64 + static_cast<std::uint32_t>(std::countr_zero(bits)));
                partnerBits_[w] = 0;
            }
        }
    }
    nextPairs_.resize(static_cast<std::size_t>(out - nextPairs_.data()));
    compareRun(t, run);
}

void PhysicsWorld::testExact(std::uint32_t t, std::uint32_t j) {
    const Proxy& a = proxies_[t];
    const Proxy& b = proxies_[j];
    if (physics::overlaps(a.shape, b.shape)) partners_.push_back(j);
}

inline void PhysicsWorld::testItem(std::uint32_t t, const Item& item) {
    const Proxy& a = proxies_[t];
    const physics::WorldShape& s = a.shape;
    if (item.round && s.kind != physics::ShapeKind::Box) {
        // The usual case, a range sphere against a unit capsule, from the item alone.
        if (physics::roundsOverlap(s.centre, s.radius, s.halfSegment, {item.x, item.y, item.z}, item.radius,
                                   item.halfSegment))
            partners_.push_back(item.index);
        return;
    }
    if (a.box.overlaps(proxies_[item.index].box)) testExact(t, item.index);
}

void PhysicsWorld::scanBodies(std::uint32_t t) {
    const Proxy& tp = proxies_[t];
    const std::uint32_t wants = layerMatrix_[tp.layer];
    const physics::Aabb box = tp.box;
    const auto test = [&](std::uint32_t j) {
        const Proxy& o = proxies_[j];
        if ((wants & (1u << o.layer)) && box.overlaps(o.box)) testExact(t, j);
    };
    if (tp.large) {
        for (const std::uint32_t j : bodies_)
            test(j);
    } else if (!bodies_.empty()) {
        // Bodies are filed by their centre: reach out by the widest one's half
        // size. A row of cells is one run of items.
        const physics::WorldShape& shape = tp.shape;
        const bool round = shape.kind != physics::ShapeKind::Box;
        const double reach = bodyReach_ * (1.0 + 1e-6) + 1e-6;
        const int x0 = columnOf(box.min.x - reach), x1 = columnOf(box.max.x + reach);
        // A round trigger covers a disc on the ground: in each row of cells
        // only the cells under the disc's chord, widened by the reach, can
        // hold a body that touches it. The edge rows also hold the bodies
        // beyond the window, so they reach out without end.
        const double discReach = (static_cast<double>(shape.radius) + reach) * (1.0 + 1e-6) + 1e-6;
        const double slack = 1e-6 * cellSize_;
        const int firstRow = rowOf(box.min.z - reach), lastRow = rowOf(box.max.z + reach);
        // Room, once, for every item of those rows (rows are runs one after
        // another); what touches is written from `base` on.
        const std::size_t base = partners_.size();
        std::size_t kept = 0;
        // Rows' runs that lie close together in the item list (a thin crowd,
        // a narrow window) are tested as one run, the few items between them
        // included: testing an item costs less than a call. Runs never
        // overlap, so no body is found twice, and one in between that
        // touches is a partner all the same.
        std::uint32_t runStart = 0, runEnd = 0;
        const auto flush = [&] {
            if (runEnd > runStart)
                kept += touchingBodies(shape, wants, runStart, runEnd, partners_.data() + base + kept);
        };
        if (round)
            partners_.resize(base + bodyStart_[static_cast<std::size_t>(lastRow + 1) * columns_] -
                             bodyStart_[static_cast<std::size_t>(firstRow) * columns_] + physics::kScanSlack);
        for (int z = firstRow; z <= lastRow; ++z) {
            const std::size_t row = static_cast<std::size_t>(z) * columns_;
            const std::uint32_t underBox = bodyStart_[row + x1 + 1] - bodyStart_[row + x0];
            if (underBox == 0) continue;
            int rx0 = x0, rx1 = x1;
            // Narrowing to the chord pays only where the row holds more
            // bodies than the few its corner cells could save testing.
            if (round && underBox > kNarrowAbove) {
                constexpr double kEndless = std::numeric_limits<double>::infinity();
                const double lo = z == 0 ? -kEndless : originZ_ + z * static_cast<double>(cellSize_) - slack;
                const double hi =
                    z == rows_ - 1 ? kEndless : originZ_ + (z + 1) * static_cast<double>(cellSize_) + slack;
                const double cz = shape.centre.z;
                const double dz = cz < lo ? lo - cz : (cz > hi ? cz - hi : 0.0);
                if (dz > discReach) continue;
                const double w = std::sqrt(discReach * discReach - dz * dz) * (1.0 + 1e-6) + 1e-6;
                rx0 = std::max(x0, columnOf(shape.centre.x - w));
                rx1 = std::min(x1, columnOf(shape.centre.x + w));
            }
            const std::uint32_t k0 = bodyStart_[row + rx0];
            const std::uint32_t e = bodyStart_[row + rx1 + 1];
            if (!round) {
                for (std::uint32_t k = k0; k < e; ++k)
                    if (wants & bodyItems_[k].layerBit) testItem(t, bodyItems_[k]);
                continue;
            }
            if (runEnd > runStart && k0 <= runEnd + kMergeGap) {
                runEnd = e;
                continue;
            }
            flush();
            runStart = k0;
            runEnd = e;
        }
        if (round) {
            flush();
            partners_.resize(base + kept);
        }
    }
    for (const std::uint32_t j : largeBodies_)
        test(j);
}

std::size_t PhysicsWorld::touchingBodies(const physics::WorldShape& shape, std::uint32_t wants,
                                         std::uint32_t k0, std::uint32_t e, std::uint32_t* out) const {
    const physics::RoundProbe probe{shape.centre.x, shape.centre.y,    shape.centre.z,
                                    shape.radius,   shape.halfSegment, wants};
    std::size_t kept = physics::scanRound(bodyColumns_, probe, k0, e, out);
    // Boxes, which the scan never takes, one by one after the round bodies.
    for (std::uint32_t k = k0; gridHasBoxes_ && k < e; ++k) {
        const Item& item = bodyItems_[k];
        const Proxy& o = proxies_[item.index];
        if (!item.round && (wants & item.layerBit) && physics::boundsOf(shape).overlaps(o.box) &&
            physics::overlaps(shape, o.shape))
            out[kept++] = item.index;
    }
    return kept;
}

void PhysicsWorld::scanTriggers(std::uint32_t t) {
    // Pairs of two triggers are found by the one made first.
    const Proxy& tp = proxies_[t];
    const std::uint32_t wants = layerMatrix_[tp.layer];
    const physics::Aabb box = tp.box;
    if (tp.large) {
        for (std::uint32_t j = t + 1; j < proxies_.size(); ++j) {
            const Proxy& o = proxies_[j];
            if (o.trigger && (wants & (1u << o.layer)) && box.overlaps(o.box)) testExact(t, j);
        }
        return;
    }
    // A trigger sits in several cells: the stamp keeps it from being tested twice.
    ++stampValue_;
    const int x0 = columnOf(box.min.x), x1 = columnOf(box.max.x);
    for (int z = rowOf(box.min.z), z1 = rowOf(box.max.z); z <= z1; ++z) {
        const std::size_t row = static_cast<std::size_t>(z) * columns_;
        for (std::uint32_t k = triggerStart_[row + x0], e = triggerStart_[row + x1 + 1]; k < e; ++k) {
            const Item& item = triggerItems_[k];
            if (item.index <= t || stamp_[item.index] == stampValue_) continue;
            stamp_[item.index] = stampValue_;
            if (wants & item.layerBit) testItem(t, item);
        }
    }
    for (const std::uint32_t j : largeTriggers_) {
        const Proxy& o = proxies_[j];
        if (j > t && (wants & (1u << o.layer)) && box.overlaps(o.box)) testExact(t, j);
    }
}

// The last step's runs and this step's are both in the order of their
// triggers' creation, and this step's come one at a time: each run is
// compared with the last step's run of the same trigger as soon as it is
// found, while it is still at hand, in one merge walk that finds what ended,
// started and went on. Exits, enters and stays each come out in the order of
// the pairs (trigger's creation, then the other's).

void PhysicsWorld::startComparison() {
    exits_.clear();
    enters_.clear();
    stretches_.clear();
    stayRuns_.clear();
    previousRun_ = 0;
}

void PhysicsWorld::endedPair(const Pair& was, std::uint32_t first) {
    if (!was.entered()) return; // its enter never went out
    const Proxy& a = previousProxies_[first];
    const Proxy& b = previousProxies_[was.second()];
    exits_.push_back({a.collider, b.collider, a.id, b.id});
}

void PhysicsWorld::endedRun(std::size_t r) {
    for (std::size_t i = runBegin(r); i < runs_[r].end; ++i)
        endedPair(pairs_[i], runs_[r].first);
}

void PhysicsWorld::compareRun(std::uint32_t t, std::size_t from) {
    const std::size_t to = nextPairs_.size();
    if (from == to) return;
    const std::uint32_t serial = proxies_[t].serial;
    nextRuns_.push_back({serial, t, static_cast<std::uint32_t>(to)});
    // Runs of triggers before this one, or of none in this step, ended.
    std::size_t r = previousRun_;
    while (r < runs_.size() && runs_[r].serial < serial)
        endedRun(r++);
    // The last step's run of this trigger, if it had one.
    std::size_t i = 0, wasEnd = 0;
    std::uint32_t wasFirst = 0;
    if (r < runs_.size() && runs_[r].serial == serial) {
        i = runBegin(r);
        wasEnd = runs_[r].end;
        wasFirst = runs_[r].first;
        ++r;
    }
    previousRun_ = r;
    // Read through plain pointers: the lists the walk appends to could
    // otherwise, for all the compiler knows, move these under it.
    const Pair* const was = pairs_.data();
    Pair* const now = nextPairs_.data();
    const bool anyRestarted = anyRestarted_;
    const bool triggerRestarted = anyRestarted && restarted_[t];
    const std::uint8_t* const restarted = restarted_.data();
    // Stays that follow one another make one stretch, never across runs.
    const std::size_t firstStretch = stretches_.size();
    const auto goOn = [&](std::size_t b, std::size_t e) {
        if (stretches_.size() > firstStretch && stretches_.back().end == b)
            stretches_.back().end = static_cast<std::uint32_t>(e);
        else
            stretches_.push_back({static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)});
    };
    std::size_t j = from;
    // Most of a run goes on as in the last step: as far as both agree, pair
    // by pair, and the last step's pairs were reported, these are stays,
    // found without the merge's tests. Looked for again after each change.
    const auto takeStays = [&] {
        if (anyRestarted) return;
        const std::size_t same = physics::takeUnchanged(was + i, now + j, std::min(to - j, wasEnd - i));
        if (same == 0) return;
        goOn(j, j + same);
        i += same;
        j += same;
    };
    for (takeStays(); j < to; takeStays()) {
        const std::uint32_t other = now[j].serial;
        if (i == wasEnd || other < was[i].serial) {
            enters_.push_back({static_cast<std::uint32_t>(j++), t});
            continue;
        }
        const Pair& before = was[i++];
        if (before.serial < other) {
            endedPair(before, wasFirst);
            continue;
        }
        Pair& pair = now[j];
        if (before.entered() && !(triggerRestarted || (anyRestarted && restarted[pair.second()]))) {
            pair.enter();
            goOn(j, j + 1);
        } else {
            // Switched off and on again since the last step (a new
            // overlap), or never reported.
            endedPair(before, wasFirst);
            enters_.push_back({static_cast<std::uint32_t>(j), t});
        }
        ++j;
    }
    while (i < wasEnd)
        endedPair(was[i++], wasFirst);
    if (stretches_.size() > firstStretch)
        stayRuns_.push_back({t, static_cast<std::uint32_t>(stretches_.size())});
}

void PhysicsWorld::endComparison() {
    for (std::size_t r = previousRun_; r < runs_.size(); ++r)
        endedRun(r);
    pairs_.swap(nextPairs_);
    runs_.swap(nextRuns_);
}

} // namespace engine
