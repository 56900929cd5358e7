// A spatial index over one side's soldier list for the goal choice: the same
// answer as the plain scan in list order (the strictly nearest fully grown
// member, ties to the earlier one), found by searching square cells of the
// x-z plane outward from the chooser.
//
// The index is a snapshot of the members' positions and sizes. It is rebuilt
// whenever it might be stale: in another frame or fixed step, for another
// list or list length, or after bump(). A soldier that finishes growing in
// is added to the snapshot by grew() where it can be.
// Within one frame's goal choices nothing else moves a grown soldier. A
// soldier that dies leaves its list, and left() takes it out of the snapshot
// instead: the others keep their order, so the snapshot still gives the
// scan's answer, and a step's many deaths cost no rebuild each.
#pragma once

#include "game/units/unitLinks.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

class goalIndex {
public:
    // The goal choice over group from the point from (see soldierControl::nearestGrown).
    [[nodiscard]] static engine::GameObject* nearest(const unitLinks::Group& group, const glm::vec3& from);
    // Marks every snapshot as stale.
    static void bump() noexcept { ++version_; }
    // unit has just been taken out of group (by its death). A snapshot of
    // group that cannot tell for sure it held the unit is marked as stale.
    static void left(const unitLinks::Group& group, const engine::GameObject& unit);
    // unit, a member of group, has just finished growing in and may now be
    // chosen. A snapshot of group it cannot simply be added to is marked as
    // stale.
    static void grew(const unitLinks::Group& group, engine::GameObject& unit);

    // Lists shorter than this are simply scanned.
    static constexpr std::size_t kMinIndexed = 48;
    static constexpr float kCell = 2.0f;

private:
    struct Entry {
        glm::vec3 pos;
        std::uint32_t rank; // place in the list when built (kGone: left since)
        engine::Ref<engine::GameObject> member;
    };
    static constexpr std::uint32_t kGone = ~std::uint32_t{0};
    struct Snapshot {
        const unitLinks::Group* group = nullptr;
        std::size_t size = 0;
        std::int64_t frame = -1, fixedStep = -1;
        std::uint64_t version = 0;
        int minX = 0, minZ = 0, width = 0, height = 0;
        std::vector<std::uint32_t> cellStart; // width * height + 1 offsets into entries
        std::vector<Entry> entries;           // by cell
        std::vector<engine::ObjectId> listed; // the list when built: a member's rank is its place here
        // Scratch room of build, kept so that a rebuild allocates nothing.
        std::vector<Entry> eligible;
        std::vector<glm::ivec2> cellXZ;
        std::vector<std::uint32_t> cellNo, fill;
    };
    static std::array<Snapshot, 4>& snapshots();
    static Snapshot& snapshotFor(const unitLinks::Group& group);
    static void build(Snapshot& s, const unitLinks::Group& group);
    // Made in this frame and fixed step, and no bump() since.
    [[nodiscard]] static bool current(const Snapshot& s);
    static void forget(Snapshot& s, const unitLinks::Group& group, const engine::GameObject& unit);
    static void add(Snapshot& s, const unitLinks::Group& group, engine::GameObject& unit);
    [[nodiscard]] static std::size_t cellIndex(const Snapshot& s, const glm::vec3& p);
    static inline std::uint64_t version_ = 1;
};
