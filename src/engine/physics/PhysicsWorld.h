// The trigger reports. Once per fixed step (after every component's
// fixedUpdate) the world finds every overlapping pair of colliders of which at
// least one is a trigger, compares them with the previous step, and tells both
// objects: onTriggerEnter when a pair starts, onTriggerStay in every later step
// while it lasts, onTriggerExit when it ends. Each object's components get the
// other collider; only components that are enabled and active hear anything,
// and the collider itself is not told. A component that does not handle a
// kind of report is called for it once and then no more (see
// Component::ignoredReports). Every live collider belongs to the one
// world there is (make one per engine).
//
// A component that hears a trigger's many stays may take them all at once
// (Component::onTriggerStays); the world hands them over so only when nobody
// else would hear any of them, so the order of what is heard is the same.
// It may also name a user tag whose colliders' stays change nothing for it
// (Component::staysUnheardTag): the run it is handed leaves those out.
//
// Order, so that battles replay the same way: first every pair that ended,
// then every pair that started, then every pair that goes on. Within each
// group, pairs are ordered by their first collider's creation, then the
// second's. A pair's first collider is its trigger (for two triggers, the one
// made first); its object hears first, then the other collider's object.
//
// A pair ends when the shapes no longer touch, and also when either collider
// stops taking part (disabled, its object deactivated): the exit is reported
// at the next step and still names that collider. A collider switched off and
// on again between two steps starts over: exit, then enter. A destroyed
// collider's pairs end without any report, because there is nothing left to
// name: the other side simply hears no more about it.
//
// Colliders on the same object, or on an object and one of its descendants,
// are one body and never pair (a unit's range sphere on its child never
// reports the unit's own capsule). Layers that do not collide (see
// setLayerCollision) never pair either.
//
// Handlers may move, create, disable or destroy anything: every report is
// checked just before it is delivered, so nothing is said about or to a
// destroyed collider or component. When a handler switches a collider off,
// the pair being reported is finished (both sides hear it, so each side's
// enters and exits still match) and its later pairs wait: they end at the
// next step, and one that never started is never ended. Other changes made by
// handlers (moves, new colliders, new components) show in the next step.
// This leans on the engine freeing destroyed objects only at the end of the
// frame.
//
// Broad phase: a uniform grid of square cells over the x-z plane, laid each
// step over where the colliders are; colliders spanning too many cells (the
// ground) are tested against every trigger directly. The work per step grows
// linearly with the number of colliders at a given density, and the steady
// state allocates nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/DefaultInitAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/PairRun.h"
#include "engine/physics/RoundScan.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/StayList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class GameObject;

class PhysicsWorld final : public System {
public:
    // Joins the engine's frame: step() runs in every fixed step.
    explicit PhysicsWorld(Engine& engine);
    // A world that only steps when told to (tests, benchmarks).
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void onFixedStep() override { step(); }
    // Finds the overlaps and delivers the reports. A step asked for from
    // inside a report handler is ignored.
    void step();

    // Side of a grid cell in world units (3 by default). With range spheres
    // of 5 to 7 units and bodies under one unit across, about half a
    // sphere's radius works best: fewer rows of cells to visit per sphere,
    // few bodies tested in vain.
    void setCellSize(float size);
    [[nodiscard]] float cellSize() const noexcept { return cellSize_; }

    // Whether colliders on layers a and b pair at all (all layers do by
    // default). Layers outside 0..31 never pair.
    void setLayerCollision(int a, int b, bool collide);
    [[nodiscard]] bool layersCollide(int a, int b) const noexcept;

    // Overlapping pairs found by the last step.
    [[nodiscard]] std::size_t pairCount() const noexcept { return pairs_.size(); }
    // Colliders that took part in the last step.
    [[nodiscard]] std::size_t colliderCount() const noexcept { return proxies_.size(); }

private:
    // A collider as seen in one step.
    struct Proxy {
        physics::Aabb box;
        int layer;
        std::uint32_t receivers; // where its object's components start in receivers_, or kUnknown
        std::uint32_t receiverCount;
        bool trigger;
        bool large; // tested directly, not through the grid
        // A trigger's: whether a collider sits below its object, and where its
        // own colliders (on its object and its ancestors) are in ownColliders_.
        bool ownBelow;
        std::uint32_t ownBegin, ownEnd;
        Collider* collider;
        GameObject* object;
        ObjectId id;
        std::uint32_t serial;
        physics::WorldShape shape;
    };
    // A proxy as kept in a grid cell, so that testing a candidate reads memory
    // in order: spheres and capsules whole, boxes by reference.
    struct Item {
        float x, y, z, radius, halfSegment;
        std::uint32_t layerBit;
        std::uint32_t index;
        std::uint32_t round; // a sphere or capsule (else a box: see its proxy)
    };
    using Pair = physics::RunPair;
    struct Run {
        std::uint32_t serial; // the trigger's creation index
        std::uint32_t first;  // its proxy in the step that found the run
        std::uint32_t end;    // where its pairs end; they start where the run before ends
    };
    // Pairs [begin, end) of one run that go on from the last step.
    using Stretch = physics::PairStretch;
    // One trigger's stays: its stretches end where this says.
    struct StayRun {
        std::uint32_t first;
        std::uint32_t stretchesEnd;
    };
    // A pair that started, as delivered: the pair and its trigger's proxy.
    struct Enter {
        std::uint32_t pair;
        std::uint32_t first;
    };
    struct Ended {
        Collider* first;
        Collider* second;
        ObjectId firstId, secondId;
    };
    // What the pair search needs of a proxy besides its shape, per proxy in
    // arrays of their own, small enough to stay in the nearest cache while
    // a crowd's partners are paired: where its object stands in the tree
    // (the one-body test) and the pair it makes as the other collider.
    // Objects are named by their registry slot, unique among live objects.
    struct Kin {
        std::uint32_t object; // its object's slot
        std::uint32_t depth;  // how many ancestors its object has
    };
    struct Lineage {
        std::vector<Kin> kin;
        std::vector<std::uint32_t> chain; // where its object and its ancestors start in chains_
        std::vector<Pair> asOther;
    };
    enum class Report { Enter, Stay, Exit };
    static constexpr std::uint32_t kUnknown = 0xffffffffu;
    // How many colliders ahead the gathering, and the noting of receivers, ask
    // for one's memory.
    static constexpr std::size_t kCollidersAhead = 8;

    void gather();
    // Sizes every list kept per proxy (the proxies, their lineage, stay
    // others and notes) to n.
    void resizeProxyLists(std::size_t n);
    void placeWindow();
    void buildGrid();
    // The grid's column and row of a coordinate, the edge ones for those
    // outside. Clamped first, the cell number is never negative, so the
    // cast's truncation is the floor (without a call to work it out).
    [[nodiscard]] int columnOf(double x) const noexcept {
        return static_cast<int>(
            std::clamp((x - originX_) * invCell_, 0.0, static_cast<double>(columns_ - 1)));
    }
    [[nodiscard]] int rowOf(double z) const noexcept {
        return static_cast<int>(std::clamp((z - originZ_) * invCell_, 0.0, static_cast<double>(rows_ - 1)));
    }
    void findPairs();
    void queryTrigger(std::uint32_t t);
    void scanBodies(std::uint32_t t);
    // Writes to out the bodies among grid items [k0, e) that touch a round
    // trigger's shape; returns how many. out has room for physics::kScanSlack
    // more than the items.
    std::size_t touchingBodies(const physics::WorldShape& shape, std::uint32_t wants, std::uint32_t k0,
                               std::uint32_t e, std::uint32_t* out) const;
    void scanTriggers(std::uint32_t t);
    void testItem(std::uint32_t t, const Item& item);
    void testExact(std::uint32_t t, std::uint32_t j);
    [[nodiscard]] bool oneBody(std::uint32_t a, std::uint32_t b) const noexcept;
    // Per object, for this step (noted in the object itself): the colliders
    // on it, and whether any collider sits on one of its descendants.
    GameObject& noteOf(GameObject& object) noexcept; // made fresh for this step
    void noteColliderOn(GameObject& object, std::uint32_t proxy);
    [[nodiscard]] std::uint32_t firstProxyOn(const GameObject& object) const noexcept;
    [[nodiscard]] bool collidersBelow(const GameObject& object) const noexcept;
    // True when no collider stopped taking part since the step began.
    [[nodiscard]] bool calm() const noexcept;
    // The comparison with the last step's pairs, run by run as they are found.
    void startComparison();
    void compareRun(std::uint32_t t, std::size_t from); // nextPairs_[from, end): trigger t's run
    void endComparison();
    void endedPair(const Pair& was, std::uint32_t first);
    void endedRun(std::size_t r); // every pair of the last step's run r
    // Where the last step's run r starts in pairs_.
    [[nodiscard]] std::size_t runBegin(std::size_t r) const noexcept { return r == 0 ? 0 : runs_[r - 1].end; }
    // Calls fn with each stay (a pair's index) of stretches_[from, to) in
    // order while it returns true; false when it stopped early.
    template <class Fn> bool eachStay(std::size_t from, std::size_t to, Fn&& fn) {
        for (std::size_t k = from; k < to; ++k)
            for (std::uint32_t p = stretches_[k].begin; p < stretches_[k].end; ++p)
                if (!fn(p)) return false;
        return true;
    }
    void deliver();
    bool deliverCurrent(std::uint32_t pair, std::uint32_t first, Report report);
    // The stays of stretches_[from, to), all of trigger `first`, at once,
    // when that is the same as one by one; false when they must go one by one.
    bool deliverStayRun(std::uint32_t first, std::size_t from, std::size_t to);
    // Whether a noted receiver still hears stays (it may have learned since
    // that it ignores them); updates the note.
    bool stillHearsStays(std::uint32_t p);
    // Whether the other collider of some stay of stretches_[from, to) still
    // hears stays; updates the notes of those looked at.
    bool othersHearStays(std::size_t from, std::size_t to);
    void deliverEnded(const Ended& e);
    void noteReceivers(Proxy& receiver);
    // Notes every proxy's receivers not noted yet.
    void noteAllReceivers();
    void tellCurrent(Proxy& receiver, const Proxy& other, Report report);
    void tellEnded(Collider& receiver, Collider& other);
    static void call(Component& c, Collider& other, Report report);
    [[nodiscard]] static std::uint8_t ignoreBit(Report report) noexcept;

    Engine* engine_ = nullptr;
    float cellSize_ = 3.0f;
    std::array<std::uint32_t, 32> layerMatrix_{};
    bool stepping_ = false;
    Engine* reportingEngine_ = nullptr; // for the construction test during a step

    std::vector<Proxy> proxies_;
    std::vector<Proxy> previousProxies_; // what the last step's pairs refer to
    std::vector<std::uint32_t> chains_;  // slots of objects, each followed by its ancestors'
    // Each trigger's own colliders, listed as it is gathered (see Proxy), and
    // whether those lists are whole: false when a collider gathered later
    // joined a listed trigger's chain or came below its object.
    std::vector<std::uint32_t> ownColliders_;
    bool ownListed_ = true;
    Lineage lineage_;
    // Per proxy, whether its collider was switched off and on again since
    // the last step (its pairs restart), and whether any was.
    std::vector<std::uint8_t> restarted_;
    bool anyRestarted_ = false;
    static inline std::uint64_t gathers_ = 0; // steps of any world, for Collider::gatherSeen_
    std::uint64_t switchOffsAtStart_ = 0;
    std::vector<std::uint32_t> bodies_, largeBodies_, largeTriggers_;
    std::uint32_t triggerLayers_ = 0; // layers holding triggers this step
    std::uint32_t bodyLayers_ = 0;    // layers holding bodies this step

    // The grid: a window of cells over where the colliders are, each cell a
    // run of items in creation order, row after row, so that a row of cells
    // is one run. Bodies sit in the cell of their centre only (queries reach
    // out by the widest body's half size); triggers in every cell they cover.
    // Colliders outside the window count as being in its edge cells.
    double originX_ = 0.0, originZ_ = 0.0;
    double invCell_ = 0.5;
    int columns_ = 1, rows_ = 1;
    bool triggersMeet_ = false; // some trigger pairs with another this step
    double bodyReach_ = 0.0;
    std::vector<std::uint32_t> bodyStart_, triggerStart_, bodyCell_;
    std::vector<Item> bodyItems_, triggerItems_;
    // The body items by field (a box's radius is NaN), and whether any is a box.
    physics::BodyColumns bodyColumns_;
    bool gridHasBoxes_ = false;
    std::vector<double> medianScratch_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t stampValue_ = 0;
    // Grown to the most a query could find before it writes them: never cleared.
    std::vector<std::uint32_t, DefaultInitAllocator<std::uint32_t>> partners_;
    std::vector<std::uint64_t> partnerBits_; // one bit per proxy, clear between triggers
    std::vector<std::uint32_t> proxyNext_;   // per proxy: the next on its object, or kUnknown

    // The last step's pairs, in runs by their trigger's creation, and within
    // a run by the other's; and this step's, being built.
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Run> runs_, nextRuns_;
    std::size_t previousRun_ = 0; // the first of runs_ not compared yet
    std::vector<Ended> exits_;
    std::vector<Enter> enters_;
    std::vector<Stretch> stretches_;
    std::vector<StayRun> stayRuns_;
    std::vector<Component*> receivers_; // components of the objects told this step
    std::vector<Component*> scratch_;   // components of an object told about an ended pair
    std::vector<Pair> keptStays_; // a run's stays still taking part, when something was switched off
    // Per proxy, apart from the rest so that a run of stays reads little:
    // itself as the other of a stay, and whether some receiver of its object
    // hears stays (valid once its receivers are noted).
    std::vector<StayOther> stayOthers_;
    std::vector<std::uint8_t> hearsStay_;
    // The proxies that can be the other of a stay and whose receivers heard
    // stays when noted (a note only ever turns to not hearing).
    std::vector<std::uint32_t> stayHearers_;
};

} // namespace engine
