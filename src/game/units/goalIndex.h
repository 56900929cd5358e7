// A spatial index over one side's soldier list for the goal choice: the same
// answer as the plain scan in list order (the strictly nearest fully grown
// member, ties to the earlier one), found by searching square cells of the
// x-z plane outward from the chooser.
//
// The index is a snapshot of the members' positions and sizes. It is rebuilt
// whenever it might be stale: in another frame or fixed step, for another
// list or list length, or after bump() (a soldier finished growing in or
// died). Within one frame's goal choices nothing else moves a grown soldier.
#pragma once

#include "game/units/unitLinks.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

class goalIndex {
public:
    // The goal choice over group from the point from (see soldierControl::nearestGrown).
    [[nodiscard]] static engine::GameObject* nearest(const unitLinks::Group& group, const glm::vec3& from);
    // Marks every snapshot as stale.
    static void bump() noexcept { ++version_; }

    // Lists shorter than this are simply scanned.
    static constexpr std::size_t kMinIndexed = 48;
    static constexpr float kCell = 2.0f;

private:
    struct Entry {
        glm::vec3 pos;
        std::uint32_t index;
    };
    struct Snapshot {
        const unitLinks::Group* group = nullptr;
        std::size_t size = 0;
        std::int64_t frame = -1, fixedStep = -1;
        std::uint64_t version = 0;
        int minX = 0, minZ = 0, width = 0, height = 0;
        std::vector<std::uint32_t> cellStart; // width * height + 1 offsets into entries
        std::vector<Entry> entries;           // by cell, each cell in list order
    };
    static Snapshot& snapshotFor(const unitLinks::Group& group);
    static void build(Snapshot& s, const unitLinks::Group& group);
    static inline std::uint64_t version_ = 1;
};
