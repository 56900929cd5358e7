#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>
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
    const std::uint32_t ba = layerMask(a);
    const std::uint32_t bb = layerMask(b);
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
    return layerMask(a) && layerMask(b) && (layerMatrix_[a] & layerMask(b)) != 0;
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
    chains_.clear();
    ownColliders_.clear();
    ownListed_ = true;
    anyRestarted_ = false;
    const std::uint64_t gather = ++gathers_;
    bodies_.clear();
    largeBodies_.clear();
    largeTriggers_.clear();
    triggerLayers_ = 0;
    bodyLayers_ = 0;
    bodyReach_ = 0.0;
    // The per-proxy lists get room for every collider and are written in
    // place, then cut to the proxies made: cheaper than growing each list
    // by one per collider.
    resizeProxyLists(all.size);
    std::uint32_t count = 0;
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
        if (!layerMask(layer)) continue; // pairs with nothing
        const std::uint32_t index = count;
        Proxy& p = proxies_[index];
        p.shape = c->worldShape();
        p.box = physics::boundsOf(p.shape);
        if (!finite(p.box)) continue; // a broken transform: left out rather than poisoning the grid
        ++count;
        p.trigger = c->isTrigger();
        if (p.trigger) {
            const double cells = (latticeCell(p.box.max.x, inv) - latticeCell(p.box.min.x, inv) + 1) *
                                 (latticeCell(p.box.max.z, inv) - latticeCell(p.box.min.z, inv) + 1);
            p.large = cells > kMaxCellsPerTrigger;
            if (p.large) largeTriggers_.push_back(index);
            triggerLayers_ |= layerMask(layer);
        } else {
            const float half = std::max(p.box.max.x - p.box.min.x, p.box.max.z - p.box.min.z) * 0.5f;
            p.large = half > maxBodyHalf;
            if (p.large) {
                largeBodies_.push_back(index);
            } else {
                bodies_.push_back(index);
                bodyReach_ = std::max(bodyReach_, static_cast<double>(half));
            }
            bodyLayers_ |= layerMask(layer);
        }
        p.layer = layer;
        p.collider = c;
        p.object = &object;
        p.id = c->id();
        p.serial = c->creationIndex();
        const auto chain = static_cast<std::uint32_t>(chains_.size());
        // A collider on an object of an earlier trigger's chain, or below an
        // earlier trigger's object, changes what that trigger listed as one
        // body with it: the lists are not to be trusted this step.
        ownListed_ = ownListed_ && !noteOf(object).physicsTriggerAtOrBelow_;
        noteColliderOn(object, index);
        if (p.trigger) {
            object.physicsHoldsTrigger_ = true;
            p.ownBegin = static_cast<std::uint32_t>(ownColliders_.size());
            p.ownBelow = object.physicsCollidersBelow_;
        }
        for (GameObject* o = &object; o; o = o->parent()) {
            chains_.push_back(o->id().index);
            GameObject& noted = noteOf(*o);
            if (o != &object) {
                noted.physicsCollidersBelow_ = true;
                ownListed_ = ownListed_ && !noted.physicsHoldsTrigger_;
            }
            // The trigger's own colliders, while its chain is at hand: those
            // on its object and its ancestors (the ones gathered so far).
            if (p.trigger) {
                noted.physicsTriggerAtOrBelow_ = true;
                for (std::uint32_t q = noted.physicsFirstProxy_; q != kUnknown; q = proxyNext_[q])
                    ownColliders_.push_back(q);
            }
        }
        if (p.trigger) p.ownEnd = static_cast<std::uint32_t>(ownColliders_.size());
        lineage_.kin[index] = {object.id().index, static_cast<std::uint32_t>(chains_.size() - chain - 1)};
        lineage_.chain[index] = chain;
        lineage_.asOther[index] = Pair(p.serial, index, c->userTag());
        p.receivers = kUnknown;
        p.receiverCount = 0;
        stayOthers_[index] = c->asStayOther();
        hearsStay_[index] = 0;
        // Switched off and on again since it last took part, the step
        // before: its pairs of that step are over.
        const bool restarted = c->gatherSeen_ + 1 == gather && c->activationSeen_ != c->activation();
        c->gatherSeen_ = gather;
        c->activationSeen_ = c->activation();
        restarted_[index] = restarted;
        anyRestarted_ = anyRestarted_ || restarted;
    }
    resizeProxyLists(count);
}

void PhysicsWorld::resizeProxyLists(std::size_t n) {
    proxies_.resize(n);
    lineage_.kin.resize(n);
    lineage_.chain.resize(n);
    lineage_.asOther.resize(n);
    proxyNext_.resize(n);
    stayOthers_.resize(n);
    hearsStay_.resize(n);
    restarted_.resize(n);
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

GameObject& PhysicsWorld::noteOf(GameObject& object) noexcept {
    if (object.physicsStep_ != gathers_) {
        object.physicsStep_ = gathers_;
        object.physicsFirstProxy_ = kUnknown;
        object.physicsCollidersBelow_ = false;
        object.physicsHoldsTrigger_ = false;
        object.physicsTriggerAtOrBelow_ = false;
    }
    return object;
}

void PhysicsWorld::noteColliderOn(GameObject& object, std::uint32_t proxy) {
    GameObject& o = noteOf(object);
    proxyNext_[proxy] = o.physicsFirstProxy_;
    o.physicsFirstProxy_ = proxy;
}

} // namespace engine
