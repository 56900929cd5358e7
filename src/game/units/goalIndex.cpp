#include "game/units/goalIndex.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/units/soldierControl.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

int cellOf(float v) {
    return static_cast<int>(std::floor(v / goalIndex::kCell));
}

} // namespace

std::array<goalIndex::Snapshot, 4>& goalIndex::snapshots() {
    // One snapshot per side is all a battle needs; a few spare slots for more lists.
    static std::array<Snapshot, 4> all;
    return all;
}

goalIndex::Snapshot& goalIndex::snapshotFor(const unitLinks::Group& group) {
    static std::size_t next = 0;
    std::array<Snapshot, 4>& all = snapshots();
    for (Snapshot& s : all)
        if (s.group == &group) return s;
    Snapshot& s = all[next];
    next = (next + 1) % all.size();
    s = Snapshot{};
    s.group = &group;
    return s;
}

bool goalIndex::current(const Snapshot& s) {
    engine::Engine* eng = engine::Engine::currentIfAny();
    if (!eng) return false;
    const engine::Clock& clock = eng->clock();
    return s.frame == clock.frameCount() && s.fixedStep == clock.fixedStepCount() && s.version == version_;
}

void goalIndex::left(const unitLinks::Group& group, const engine::GameObject& unit) {
    for (Snapshot& s : snapshots())
        if (s.group == &group) forget(s, group, unit);
}

void goalIndex::forget(Snapshot& s, const unitLinks::Group& group, const engine::GameObject& unit) {
    // Only a snapshot that was up to date with the unit still in the list,
    // and a list that no longer holds the unit, can be kept.
    if (!current(s) || s.size != group.size() + 1) {
        s.version = 0; // never the present version: rebuilt at its next use
        return;
    }
    const engine::ObjectId id = unit.id();
    for (const auto& member : group)
        if (member.id() == id) {
            s.version = 0;
            return;
        }
    s.size = group.size();
    for (Entry& e : s.entries) // no entry when it was not eligible
        if (e.member.id() == id) e.rank = kGone;
}

void goalIndex::grew(const unitLinks::Group& group, engine::GameObject& unit) {
    for (Snapshot& s : snapshots())
        if (s.group == &group) add(s, group, unit);
}

void goalIndex::add(Snapshot& s, const unitLinks::Group& group, engine::GameObject& unit) {
    // The new entry's rank is its place in the list when the snapshot was
    // built, as the others' are.
    if (!current(s) || s.size != group.size() || s.width <= 0) {
        s.version = 0; // never the present version: rebuilt at its next use
        return;
    }
    if (!soldierControl::isFullSize(unit)) return; // not eligible yet: nothing to add
    const glm::vec3 p = unit.transform().position();
    const int x = cellOf(p.x), z = cellOf(p.z);
    if (x < s.minX || z < s.minZ || x >= s.minX + s.width || z >= s.minZ + s.height) {
        s.version = 0; // outside the grid
        return;
    }
    const engine::ObjectId id = unit.id();
    // Not in the list (it may have died while growing in): a rebuild would
    // not see it either.
    if (std::none_of(group.begin(), group.end(), [&](const auto& member) { return member.id() == id; }))
        return;
    const auto at = std::find(s.listed.begin(), s.listed.end(), id);
    if (at == s.listed.end()) {
        s.version = 0; // came into the list unseen
        return;
    }
    for (const Entry& e : s.entries)
        if (e.member.id() == id) return; // already in (grown before the build)
    // Within a cell the order does not matter: ties are decided by rank.
    const std::size_t c = cellIndex(s, p);
    s.entries.insert(s.entries.begin() + s.cellStart[c + 1],
                     Entry{p, static_cast<std::uint32_t>(at - s.listed.begin()), &unit});
    for (std::size_t k = c + 1; k < s.cellStart.size(); ++k)
        ++s.cellStart[k];
}

std::size_t goalIndex::cellIndex(const Snapshot& s, const glm::vec3& p) {
    return static_cast<std::size_t>(cellOf(p.z) - s.minZ) * static_cast<std::size_t>(s.width) +
           static_cast<std::size_t>(cellOf(p.x) - s.minX);
}

void goalIndex::build(Snapshot& s, const unitLinks::Group& group) {
    s.entries.clear();
    s.listed.clear();
    for (const auto& member : group)
        s.listed.push_back(member.id());
    // The scratch lists keep their room from one build to the next, and each
    // member's cell is worked out once.
    std::vector<Entry>& eligible = s.eligible;
    std::vector<glm::ivec2>& cellXZ = s.cellXZ;
    eligible.clear();
    cellXZ.clear();
    int minX = std::numeric_limits<int>::max(), minZ = minX, maxX = std::numeric_limits<int>::min(),
        maxZ = maxX;
    for (std::size_t i = 0; i < group.size(); ++i) {
        engine::GameObject* m = group[i].get();
        if (!m || !soldierControl::isFullSize(*m)) continue;
        const glm::vec3 p = m->transform().position();
        const glm::ivec2 cell{cellOf(p.x), cellOf(p.z)};
        eligible.push_back({p, static_cast<std::uint32_t>(i), group[i]});
        cellXZ.push_back(cell);
        minX = std::min(minX, cell.x);
        maxX = std::max(maxX, cell.x);
        minZ = std::min(minZ, cell.y);
        maxZ = std::max(maxZ, cell.y);
    }
    if (eligible.empty()) {
        s.width = s.height = 0;
        s.cellStart.assign(1, 0);
        return;
    }
    s.minX = minX;
    s.minZ = minZ;
    s.width = maxX - minX + 1;
    s.height = maxZ - minZ + 1;
    const std::size_t cells = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    // From here on a member's cell is its number in the grid, row by row.
    std::vector<std::uint32_t>& cellNo = s.cellNo;
    cellNo.resize(eligible.size());
    for (std::size_t k = 0; k < eligible.size(); ++k)
        cellNo[k] = static_cast<std::uint32_t>(static_cast<std::size_t>(cellXZ[k].y - minZ) *
                                                   static_cast<std::size_t>(s.width) +
                                               static_cast<std::size_t>(cellXZ[k].x - minX));
    s.cellStart.assign(cells + 1, 0);
    for (const std::uint32_t c : cellNo)
        ++s.cellStart[c + 1];
    for (std::size_t c = 0; c < cells; ++c)
        s.cellStart[c + 1] += s.cellStart[c];
    s.entries.resize(eligible.size());
    std::vector<std::uint32_t>& fill = s.fill;
    fill.assign(s.cellStart.begin(), s.cellStart.end() - 1);
    for (std::size_t k = 0; k < eligible.size(); ++k)
        s.entries[fill[cellNo[k]]++] = eligible[k]; // list order kept per cell
}

engine::GameObject* goalIndex::nearest(const unitLinks::Group& group, const glm::vec3& from) {
    engine::Engine* eng = engine::Engine::currentIfAny();
    if (group.size() < kMinIndexed || !eng) return soldierControl::nearestGrown(group, from);
    Snapshot& s = snapshotFor(group);
    if (!current(s) || s.size != group.size()) {
        build(s, group);
        const engine::Clock& clock = eng->clock();
        s.size = group.size();
        s.frame = clock.frameCount();
        s.fixedStep = clock.fixedStepCount();
        s.version = version_;
    }
    // A grid too large to walk (members scattered far apart): the plain scan.
    if (s.width <= 0 || static_cast<std::int64_t>(s.width) * s.height > 1 << 20)
        return s.width <= 0 ? nullptr : soldierControl::nearestGrown(group, from);

    const int cx = cellOf(from.x), cz = cellOf(from.z);
    bool found = false;
    float bestD = 0.0f;
    std::uint32_t bestRank = 0;
    const Entry* best = nullptr;
    const int maxRing = std::max({std::abs(cx - s.minX), std::abs(cx - (s.minX + s.width - 1)),
                                  std::abs(cz - s.minZ), std::abs(cz - (s.minZ + s.height - 1))});
    auto visit = [&](int x, int z) {
        if (x < s.minX || z < s.minZ || x >= s.minX + s.width || z >= s.minZ + s.height) return;
        const std::size_t c = static_cast<std::size_t>(z - s.minZ) * static_cast<std::size_t>(s.width) +
                              static_cast<std::size_t>(x - s.minX);
        for (std::uint32_t k = s.cellStart[c]; k < s.cellStart[c + 1]; ++k) {
            const Entry& e = s.entries[k];
            if (e.rank == kGone) continue;
            const float d = glm::distance(e.pos, from);
            if (!found || d < bestD || (d == bestD && e.rank < bestRank)) {
                found = true;
                bestD = d;
                bestRank = e.rank;
                best = &e;
            }
        }
    };
    for (int ring = 0; ring <= maxRing; ++ring) {
        if (found) {
            // Nothing outside the rings searched so far lies nearer than this
            // (x-z distance only; a small margin covers rounding).
            const float x0 = static_cast<float>(cx - ring + 1) * kCell,
                        x1 = static_cast<float>(cx + ring) * kCell;
            const float z0 = static_cast<float>(cz - ring + 1) * kCell,
                        z1 = static_cast<float>(cz + ring) * kCell;
            const float lower = std::min({from.x - x0, x1 - from.x, from.z - z0, z1 - from.z});
            if (lower > bestD * 1.0001f + 1e-4f) break;
        }
        if (ring == 0) {
            visit(cx, cz);
            continue;
        }
        for (int x = cx - ring; x <= cx + ring; ++x) {
            visit(x, cz - ring);
            visit(x, cz + ring);
        }
        for (int z = cz - ring + 1; z <= cz + ring - 1; ++z) {
            visit(cx - ring, z);
            visit(cx + ring, z);
        }
    }
    if (!found) return nullptr;
    engine::GameObject* member = best->member.get();
    // The snapshot matched the list; should it not, the plain scan decides.
    return member ? member : soldierControl::nearestGrown(group, from);
}
