#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RoundScan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// A trigger covering more cells than this, or a body wider than this many
// cells, is tested against the others directly instead of through the grid.
constexpr double kMaxCellsPerTrigger = 256.0;
constexpr float kMaxBodyCells = 4.0f;

bool finite(const physics::Aabb& b) noexcept {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// The cell of a coordinate on the lattice of cells through the origin, kept
// inside int range.
double latticeCell(double v, double invCell) noexcept {
    constexpr double lo = std::numeric_limits<int>::min() / 2;
    constexpr double hi = std::numeric_limits<int>::max() / 2;
    return std::clamp(std::floor(v * invCell), lo, hi);
}

} // namespace

std::uint8_t PhysicsWorld::ignoreBit(Report report) noexcept {
    switch (report) {
    case Report::Enter:
        return Component::kIgnoresEnter;
    case Report::Stay:
        return Component::kIgnoresStay;
    case Report::Exit:
        break;
    }
    return Component::kIgnoresExit;
}

namespace {

// How many colliders ahead the gathering, and the noting of receivers, ask
// for one's memory.
constexpr std::size_t kCollidersAhead = 8;
// How many runs of stays ahead the delivery asks for their hearers' memory.
constexpr std::size_t kStayRunsAhead = 4;
// Up to how many colliders that hear stays are looked up in a run of stays,
// rather than the run read through.
constexpr std::size_t kFewStayHearers = 8;

// A row of cells under a round trigger is narrowed to the disc's chord only
// when it holds more bodies than this: working out the chord costs about as
// much as testing a dozen bodies.
constexpr std::uint32_t kNarrowAbove = 12;
// Runs of items at most this far apart are tested as one.
constexpr std::uint32_t kMergeGap = 8;

std::uint32_t layerBit(int layer) noexcept {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : PhysicsWorld() {
    engine_ = &engine;
    engine_->addSystem(this);
}

PhysicsWorld::PhysicsWorld() {
    layerMatrix_.fill(0xffffffffu);
}

PhysicsWorld::~PhysicsWorld() {
    if (engine_) engine_->removeSystem(this);
}

void PhysicsWorld::setCellSize(float size) {
    if (std::isfinite(size) && size > 1e-3f) cellSize_ = size;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    const std::uint32_t ba = layerBit(a);
    const std::uint32_t bb = layerBit(b);
    if (!ba || !bb) return;
    if (collide) {
        layerMatrix_[a] |= bb;
        layerMatrix_[b] |= ba;
    } else {
        layerMatrix_[a] &= ~bb;
        layerMatrix_[b] &= ~ba;
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const noexcept {
    return layerBit(a) && layerBit(b) && (layerMatrix_[a] & layerBit(b)) != 0;
}

void PhysicsWorld::step() {
    if (stepping_) return;
    stepping_ = true;
    gather();
    buildGrid();
    findPairs();
    deliver();
    stepping_ = false;
}

void PhysicsWorld::gather() {
    physics::compactColliders();
    switchOffsAtStart_ = Collider::switchOffCount();
    const physics::ColliderList all = physics::allColliders();
    proxies_.swap(previousProxies_); // the last step's pairs point into these
    proxies_.clear();
    chains_.clear();
    lineage_.clear();
    restarted_.clear();
    anyRestarted_ = false;
    const std::uint64_t gather = ++gathers_;
    proxyNext_.clear();
    stayOthers_.clear();
    hearsStay_.clear();
    bodies_.clear();
    largeBodies_.clear();
    largeTriggers_.clear();
    triggerLayers_ = 0;
    bodyLayers_ = 0;
    bodyReach_ = 0.0;
    const double inv = 1.0 / cellSize_;
    const float maxBodyHalf = kMaxBodyCells * cellSize_;
    for (std::size_t i = 0; i < all.size; ++i) {
        // Colliders and their objects lie all over memory: ask for the ones
        // a few places ahead early, the collider first, then its object.
        if (i + kCollidersAhead < all.size && all.data[i + kCollidersAhead])
            __builtin_prefetch(all.data[i + kCollidersAhead]);
        if (i + kCollidersAhead / 2 < all.size)
            if (const Collider* next = all.data[i + kCollidersAhead / 2]) {
                const GameObject& o = next->gameObject();
                __builtin_prefetch(&o);
                __builtin_prefetch(&o.transform());
            }
        Collider* c = all.data[i];
        if (!c || !c->simulated()) continue;
        GameObject& object = c->gameObject();
        const int layer = object.layer();
        if (!layerBit(layer)) continue; // pairs with nothing
        Proxy p;
        p.shape = c->worldShape();
        p.box = physics::boundsOf(p.shape);
        if (!finite(p.box)) continue; // a broken transform: left out rather than poisoning the grid
        const auto index = static_cast<std::uint32_t>(proxies_.size());
        p.trigger = c->isTrigger();
        if (p.trigger) {
            const double cells = (latticeCell(p.box.max.x, inv) - latticeCell(p.box.min.x, inv) + 1) *
                                 (latticeCell(p.box.max.z, inv) - latticeCell(p.box.min.z, inv) + 1);
            p.large = cells > kMaxCellsPerTrigger;
            if (p.large) largeTriggers_.push_back(index);
            triggerLayers_ |= layerBit(layer);
        } else {
            const float half = std::max(p.box.max.x - p.box.min.x, p.box.max.z - p.box.min.z) * 0.5f;
            p.large = half > maxBodyHalf;
            if (p.large) {
                largeBodies_.push_back(index);
            } else {
                bodies_.push_back(index);
                bodyReach_ = std::max(bodyReach_, static_cast<double>(half));
            }
            bodyLayers_ |= layerBit(layer);
        }
        p.layer = layer;
        p.collider = c;
        p.object = &object;
        p.id = c->id();
        p.serial = c->creationIndex();
        const auto chain = static_cast<std::uint32_t>(chains_.size());
        noteColliderOn(object, index);
        for (GameObject* o = &object; o; o = o->parent()) {
            chains_.push_back(o->id().index);
            if (o != &object) noteOf(*o).physicsCollidersBelow_ = true;
        }
        lineage_.kin.push_back({object.id().index, static_cast<std::uint32_t>(chains_.size() - chain - 1)});
        lineage_.chain.push_back(chain);
        lineage_.asOther.emplace_back(p.serial, index);
        p.receivers = kUnknown;
        p.receiverCount = 0;
        proxies_.push_back(p);
        stayOthers_.push_back(c->asStayOther());
        hearsStay_.push_back(0);
        // Switched off and on again since it last took part, the step
        // before: its pairs of that step are over.
        const bool restarted = c->gatherSeen_ + 1 == gather && c->activationSeen_ != c->activation();
        c->gatherSeen_ = gather;
        c->activationSeen_ = c->activation();
        restarted_.push_back(restarted);
        anyRestarted_ = anyRestarted_ || restarted;
    }
}

void PhysicsWorld::placeWindow() {
    // Over every body's centre and every trigger's bounds, on the lattice of
    // cells through the origin, and never more cells than a few per collider:
    // a collider far from the rest must not make the cells of all the others
    // huge or their number explode. Then the window keeps to the middle of
    // the crowd (the medians), and the stray ones fall in its edge cells.
    const double cell = cellSize_;
    const double inv = 1.0 / cell;
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minZ = minX, maxZ = -minX;
    std::size_t count = 0;
    for (const Proxy& p : proxies_) {
        if (p.large) continue;
        if (p.trigger) {
            minX = std::min(minX, static_cast<double>(p.box.min.x));
            maxX = std::max(maxX, static_cast<double>(p.box.max.x));
            minZ = std::min(minZ, static_cast<double>(p.box.min.z));
            maxZ = std::max(maxZ, static_cast<double>(p.box.max.z));
        } else {
            const double cx = (static_cast<double>(p.box.min.x) + p.box.max.x) * 0.5;
            const double cz = (static_cast<double>(p.box.min.z) + p.box.max.z) * 0.5;
            minX = std::min(minX, cx);
            maxX = std::max(maxX, cx);
            minZ = std::min(minZ, cz);
            maxZ = std::max(maxZ, cz);
        }
        ++count;
    }
    invCell_ = inv;
    if (count == 0) {
        originX_ = originZ_ = 0.0;
        columns_ = rows_ = 1;
        return;
    }
    double x0 = latticeCell(minX, inv), x1 = latticeCell(maxX, inv);
    double z0 = latticeCell(minZ, inv), z1 = latticeCell(maxZ, inv);
    const double cap = std::max(4096.0, 8.0 * static_cast<double>(count));
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > cap) {
        std::vector<double>& xs = medianScratch_;
        const auto median = [&](bool alongX) {
            xs.clear();
            for (const Proxy& p : proxies_)
                if (!p.large)
                    xs.push_back(alongX ? (static_cast<double>(p.box.min.x) + p.box.max.x) * 0.5
                                        : (static_cast<double>(p.box.min.z) + p.box.max.z) * 0.5);
            std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(xs.size() / 2), xs.end());
            return latticeCell(xs[xs.size() / 2], inv);
        };
        const double side = std::floor(std::sqrt(cap));
        const double rowsWanted = std::min(z1 - z0 + 1, side);
        const double columnsWanted = std::min(x1 - x0 + 1, std::floor(cap / rowsWanted));
        if (x1 - x0 + 1 > columnsWanted) {
            x0 = std::clamp(median(true) - std::floor(columnsWanted / 2), x0, x1 - columnsWanted + 1);
            x1 = x0 + columnsWanted - 1;
        }
        if (z1 - z0 + 1 > rowsWanted) {
            z0 = std::clamp(median(false) - std::floor(rowsWanted / 2), z0, z1 - rowsWanted + 1);
            z1 = z0 + rowsWanted - 1;
        }
    }
    invCell_ = inv;
    originX_ = x0 * cell;
    originZ_ = z0 * cell;
    columns_ = static_cast<int>(x1 - x0 + 1);
    rows_ = static_cast<int>(z1 - z0 + 1);
}

inline int PhysicsWorld::columnOf(double x) const noexcept {
    const double c = std::floor((x - originX_) * invCell_);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(columns_ - 1)));
}

inline int PhysicsWorld::rowOf(double z) const noexcept {
    const double c = std::floor((z - originZ_) * invCell_);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(rows_ - 1)));
}

void PhysicsWorld::buildGrid() {
    placeWindow();
    // Counting sorts of items into cells: count, running sums, then fill from
    // the last proxy back, so that each cell lists its items in creation order
    // and start[c] ends at the cell's beginning.
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    const auto itemOf = [](const Proxy& p, std::uint32_t index) {
        const physics::WorldShape& s = p.shape;
        const std::uint32_t round = s.kind != physics::ShapeKind::Box ? 1u : 0u;
        return Item{s.centre.x, s.centre.y, s.centre.z, s.radius, s.halfSegment, 1u << p.layer, index, round};
    };
    const auto sums = [cells](std::vector<std::uint32_t>& start) {
        for (std::size_t c = 1; c < cells; ++c)
            start[c] += start[c - 1];
        start[cells] = start[cells - 1];
    };

    // Bodies: one item each, in the cell of the centre of their bounds.
    bodyStart_.assign(cells + 1, 0);
    bodyCell_.resize(bodies_.size());
    for (std::size_t k = 0; k < bodies_.size(); ++k) {
        const Proxy& p = proxies_[bodies_[k]];
        const int cx = columnOf((static_cast<double>(p.box.min.x) + p.box.max.x) * 0.5);
        const int cz = rowOf((static_cast<double>(p.box.min.z) + p.box.max.z) * 0.5);
        bodyCell_[k] = static_cast<std::uint32_t>(cz * columns_ + cx);
        ++bodyStart_[bodyCell_[k]];
    }
    sums(bodyStart_);
    bodyItems_.resize(bodies_.size());
    for (std::size_t k = bodies_.size(); k-- > 0;)
        bodyItems_[--bodyStart_[bodyCell_[k]]] = itemOf(proxies_[bodies_[k]], bodies_[k]);
    // The same items by field, for the round triggers' scan over many at once.
    // A box among them (rare) is never taken by that scan: its radius is NaN.
    const std::size_t n = bodyItems_.size();
    bodyColumns_.reset(n);
    gridHasBoxes_ = false;
    for (std::size_t k = 0; k < n; ++k) {
        const Item& item = bodyItems_[k];
        bodyColumns_.set(k, item.x, item.y, item.z,
                         item.round ? item.radius : std::numeric_limits<float>::quiet_NaN(), item.halfSegment,
                         item.layerBit, item.index);
        gridHasBoxes_ = gridHasBoxes_ || !item.round;
    }

    // Triggers: an item in every cell they cover, when any trigger pairs with
    // another at all.
    triggersMeet_ = false;
    for (int l = 0; l < 32; ++l)
        if ((triggerLayers_ & (1u << l)) && (layerMatrix_[l] & triggerLayers_)) triggersMeet_ = true;
    triggerStart_.assign(triggersMeet_ ? cells + 1 : 1, 0);
    triggerItems_.clear();
    if (!triggersMeet_) return;
    for (const Proxy& p : proxies_) {
        if (!p.trigger || p.large) continue;
        const int x0 = columnOf(p.box.min.x), x1 = columnOf(p.box.max.x);
        for (int z = rowOf(p.box.min.z), z1 = rowOf(p.box.max.z); z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                ++triggerStart_[static_cast<std::size_t>(z) * columns_ + x];
    }
    sums(triggerStart_);
    triggerItems_.resize(triggerStart_[cells]);
    for (std::size_t i = proxies_.size(); i-- > 0;) {
        const Proxy& p = proxies_[i];
        if (!p.trigger || p.large) continue;
        const Item item = itemOf(p, static_cast<std::uint32_t>(i));
        const int x0 = columnOf(p.box.min.x), x1 = columnOf(p.box.max.x);
        for (int z = rowOf(p.box.min.z), z1 = rowOf(p.box.max.z); z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                triggerItems_[--triggerStart_[static_cast<std::size_t>(z) * columns_ + x]] = item;
    }
}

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

void PhysicsWorld::Lineage::clear() noexcept {
    kin.clear();
    chain.clear();
    asOther.clear();
}

GameObject& PhysicsWorld::noteOf(GameObject& object) noexcept {
    if (object.physicsStep_ != gathers_) {
        object.physicsStep_ = gathers_;
        object.physicsFirstProxy_ = kUnknown;
        object.physicsCollidersBelow_ = false;
    }
    return object;
}

void PhysicsWorld::noteColliderOn(GameObject& object, std::uint32_t proxy) {
    GameObject& o = noteOf(object);
    proxyNext_.push_back(o.physicsFirstProxy_);
    o.physicsFirstProxy_ = proxy;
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
        auto lo = static_cast<std::uint32_t>(partnerBits_.size());
        std::uint32_t hi = 0;
        for (const std::uint32_t j : partners_) {
            const std::uint32_t w = j >> 6;
            partnerBits_[w] |= std::uint64_t{1} << (j & 63);
            lo = std::min(lo, w);
            hi = std::max(hi, w);
        }
        // With no collider below the trigger's object, the partners of one
        // body with it are exactly the colliders on its own object and its
        // ancestors: their marks are taken out, and the rest need no test.
        if (!collidersBelow(*tp.object)) {
            for (const GameObject* o = tp.object; o; o = o->parent())
                for (std::uint32_t p = firstProxyOn(*o); p != kUnknown; p = proxyNext_[p])
                    partnerBits_[p >> 6] &= ~(std::uint64_t{1} << (p & 63));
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

bool PhysicsWorld::calm() const noexcept {
    return Collider::switchOffCount() == switchOffsAtStart_;
}

void PhysicsWorld::deliver() {
    reportingEngine_ = engine_ ? engine_ : Engine::currentIfAny();
    receivers_.clear();
    for (const Ended& e : exits_)
        deliverEnded(e);
    for (const Enter& e : enters_)
        if (deliverCurrent(e.pair, e.first, Report::Enter)) pairs_[e.pair].enter();
    // The stays of one trigger come in one run (pairs are ordered by their
    // first collider): where only one component hears the run, it may take
    // it at once. Whether anyone on the other side hears stays is looked up
    // per proxy, so every proxy's receivers are noted before the first run.
    if (!stayRuns_.empty()) noteAllReceivers();
    std::size_t from = 0;
    for (std::size_t r = 0; r < stayRuns_.size(); ++r) {
        const StayRun& run = stayRuns_[r];
        // The components that hear a run lie all over memory, and each run
        // asks them whether its stays matter: ask for those of a run a few
        // ahead early.
        if (r + kStayRunsAhead < stayRuns_.size()) {
            const Proxy& ahead = proxies_[stayRuns_[r + kStayRunsAhead].first];
            for (std::uint32_t i = ahead.receivers, e = i + ahead.receiverCount; i < e; ++i) {
                const char* c = reinterpret_cast<const char*>(receivers_[i]);
                __builtin_prefetch(c);
                __builtin_prefetch(c + 64);
            }
        }
        if (!deliverStayRun(run.first, from, run.stretchesEnd))
            eachStay(from, run.stretchesEnd, [&](std::uint32_t p) {
                deliverCurrent(p, run.first, Report::Stay);
                return true;
            });
        from = run.stretchesEnd;
    }
}

bool PhysicsWorld::deliverStayRun(std::uint32_t first, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t k = from; k < to; ++k)
        count += stretches_[k].end - stretches_[k].begin;
    if (count < 2 || (reportingEngine_ && reportingEngine_->constructing())) return false;
    Proxy& a = proxies_[first];
    const bool calmNow = calm();
    // Not calm: a handler switched something off this step; the trigger's
    // reports go out only while it still takes part (as one by one).
    if (!calmNow && !(a.collider->isAlive() && a.collider->simulated())) return true;
    Component* hearer = nullptr;
    for (std::uint32_t i = a.receivers, e = i + a.receiverCount; i < e; ++i) {
        Component* c = receivers_[i];
        if (c->ignoredReports() & Component::kIgnoresStay) continue;
        if (hearer || (c->ignoredReports() & Component::kNoStayBatches)) return false;
        hearer = c;
    }
    const bool listen = hearer && hearer->isAlive() && hearer->enabled() && hearer->staysMayMatter();
    // Nobody on the other side may hear these stays, or the order of who
    // hears what would change.
    if (othersHearStays(from, to)) return false;
    if (!listen) return true; // nobody to tell
    // The others, only those still taking part when something was switched off.
    const Pair* const pairs = pairs_.data();
    batch_.resize(count);
    StayOther* const batch = batch_.data();
    std::size_t told = 0;
    eachStay(from, to, [&](std::uint32_t p) {
        const StayOther& other = stayOthers_[pairs[p].second()];
        batch[told] = other;
        told += calmNow || (other.collider->isAlive() && other.collider->simulated());
        return true;
    });
    if (told == 0) return true;                                             // nothing to tell of
    return hearer->onTriggerStays(std::span<const StayOther>(batch, told)); // false: none was told yet
}

bool PhysicsWorld::othersHearStays(std::size_t from, std::size_t to) {
    const Pair* const pairs = pairs_.data();
    const Stretch* const stretches = stretches_.data();
    if (stayHearers_.size() > kFewStayHearers)
        return !eachStay(from, to, [&](std::uint32_t p) {
            const std::uint32_t b = pairs[p].second();
            return !(hearsStay_[b] && stillHearsStays(b));
        });
    // Few can hear stays at all (a crowd's units soon learn that they do
    // not): look each of them up in the run, whose pairs are in the order
    // of the others' creation, instead of reading every pair.
    const std::uint32_t lowest = pairs[stretches[from].begin].serial;
    const std::uint32_t highest = pairs[stretches[to - 1].end - 1].serial;
    bool hears = false;
    for (const std::uint32_t h : stayHearers_) {
        const std::uint32_t serial = proxies_[h].serial;
        if (!hearsStay_[h] || serial < lowest || serial > highest) continue;
        for (std::size_t k = from; k < to; ++k) {
            // The last pair of the stretch whose other was made no later,
            // halving without a branch to guess wrong.
            const Pair* at = pairs + stretches[k].begin;
            for (std::size_t n = stretches[k].end - stretches[k].begin; n > 1;) {
                const std::size_t half = n / 2;
                at = at[half].serial <= serial ? at + half : at;
                n -= half;
            }
            if (at->serial != serial) continue;
            hears = stillHearsStays(h) || hears;
            break;
        }
    }
    return hears;
}

bool PhysicsWorld::stillHearsStays(std::uint32_t index) {
    // A new unit's components learn at their first stays that they ignore
    // them: from then on its stays need not go one by one any more.
    const Proxy& p = proxies_[index];
    bool hears = false;
    for (std::uint32_t i = p.receivers, e = i + p.receiverCount; i < e && !hears; ++i) {
        const Component* c = receivers_[i];
        hears = c->isAlive() && !(c->ignoredReports() & Component::kIgnoresStay);
    }
    hearsStay_[index] = hears;
    return hears;
}

// Memory of anything seen alive during this step stays valid until the end of
// the frame, so within the step an object's own alive flag can be read; across
// steps only ids are trusted. Destruction switches a collider off first, so
// while no collider was switched off at all (calm) the colliders of this
// step's pairs are all still there and taking part, and their objects active.

inline void PhysicsWorld::call(Component& c, Collider& other, Report report) {
    if (c.ignoredReports() & ignoreBit(report)) return;
    switch (report) {
    case Report::Enter:
        c.onTriggerEnter(other);
        break;
    case Report::Stay:
        c.onTriggerStay(other);
        break;
    case Report::Exit:
        c.onTriggerExit(other);
        break;
    }
}

bool PhysicsWorld::deliverCurrent(std::uint32_t k, std::uint32_t first, Report report) {
    Proxy& a = proxies_[first];
    Proxy& b = proxies_[pairs_[k].second()];
    // Reported only while both still take part (a handler may have switched
    // one off or destroyed it earlier in this step).
    if (!calm() && !(a.collider->isAlive() && b.collider->isAlive() && a.collider->simulated() &&
                     b.collider->simulated()))
        return false;
    tellCurrent(a, b, report);
    if (calm() || (a.collider->isAlive() && b.collider->isAlive())) tellCurrent(b, a, report);
    return true;
}

void PhysicsWorld::noteReceivers(Proxy& receiver) {
    // The receiving object's components, noted once per step (components added
    // by a handler during the step hear from the next step on). The collider
    // itself is not told.
    // The collider keeps the list from its last step while nothing it was
    // made from changed: looking at every component of thousands of objects
    // each step costs more than the reports themselves.
    Collider::Receivers& kept = receiver.collider->receivers_;
    const std::uint32_t version = receiver.object->componentsVersion();
    if (!kept.valid || kept.componentsVersion != version) {
        kept.list.clear();
        kept.hearsStay = false;
        for (const auto& c : receiver.object->components()) {
            const std::uint8_t ignored = c->ignoredReports();
            if (c.get() == receiver.collider || (ignored & Component::kIgnoresAll) == Component::kIgnoresAll)
                continue;
            kept.list.push_back(c.get());
            if (!(ignored & Component::kIgnoresStay)) kept.hearsStay = true;
        }
        kept.componentsVersion = version;
        kept.valid = true;
    }
    receiver.receivers = static_cast<std::uint32_t>(receivers_.size());
    receivers_.insert(receivers_.end(), kept.list.begin(), kept.list.end());
    receiver.receiverCount = static_cast<std::uint32_t>(kept.list.size());
    hearsStay_[static_cast<std::size_t>(&receiver - proxies_.data())] = kept.hearsStay;
}

void PhysicsWorld::noteAllReceivers() {
    // Each note reads the collider's kept list, the list itself and its
    // object's version, all over memory: ask for them a few proxies ahead,
    // the list once its collider has come in.
    const std::size_t n = proxies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kCollidersAhead < n) {
            const Proxy& ahead = proxies_[i + kCollidersAhead];
            __builtin_prefetch(&ahead.collider->receivers_);
            __builtin_prefetch(&ahead.object->componentsVersion_);
        }
        if (i + kCollidersAhead / 2 < n)
            __builtin_prefetch(proxies_[i + kCollidersAhead / 2].collider->receivers_.list.data());
        if (proxies_[i].receivers == kUnknown) noteReceivers(proxies_[i]);
    }
    // Only triggers that meet other triggers can be the other of a stay.
    stayHearers_.clear();
    for (std::uint32_t i = 0; i < proxies_.size(); ++i)
        if (hearsStay_[i] && (triggersMeet_ || !proxies_[i].trigger)) stayHearers_.push_back(i);
}

inline void PhysicsWorld::tellCurrent(Proxy& receiver, const Proxy& other, Report report) {
    if (receiver.receivers == kUnknown) noteReceivers(receiver);
    // An enabled component on an active object is active, unless a
    // construction is open (it may not be awake yet).
    const bool constructing = reportingEngine_ && reportingEngine_->constructing();
    for (std::uint32_t i = receiver.receivers, e = i + receiver.receiverCount; i < e; ++i) {
        Component* c = receivers_[i];
        if (calm() && !constructing) {
            if (c->isAlive() && c->enabled()) call(*c, *other.collider, report);
            continue;
        }
        if (!other.collider->isAlive() || !receiver.collider->isAlive()) return;
        if (!c->isAlive()) continue;
        const bool active =
            receiver.collider->simulated() && !constructing ? c->enabled() : c->isActiveAndEnabled();
        if (active) call(*c, *other.collider, report);
    }
}

void PhysicsWorld::deliverEnded(const Ended& e) {
    // The colliders may be long gone: check by id first.
    if (Object::find(e.firstId) != e.first || Object::find(e.secondId) != e.second) return;
    tellEnded(*e.first, *e.second);
    if (e.first->isAlive() && e.second->isAlive()) tellEnded(*e.second, *e.first);
}

void PhysicsWorld::tellEnded(Collider& receiver, Collider& other) {
    // Who may hear it: the receivers noted at the collider's last step while
    // its object's components are still the same (the others ignore every
    // report), else every component but the collider.
    scratch_.clear();
    const Collider::Receivers& kept = receiver.receivers_;
    if (kept.valid && kept.componentsVersion == receiver.gameObject().componentsVersion()) {
        scratch_.assign(kept.list.begin(), kept.list.end());
    } else {
        for (const auto& c : receiver.gameObject().components())
            if (c.get() != &receiver) scratch_.push_back(c.get());
    }
    for (Component* c : scratch_) {
        if (!other.isAlive() || !receiver.isAlive()) return;
        if (c->isAlive() && c->isActiveAndEnabled()) call(*c, other, Report::Exit);
    }
}

} // namespace engine
