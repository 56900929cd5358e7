/*
 * Turns loose draw items into sorted, instanced batches, and lines and sprites into triangles cut
 * into batches. buildDrawList filters the items into small sort keys, orders the keys, then walks
 * them once to write instances and batches side by side. EffectList grows instead by calls: each
 * add opens or continues the last batch, appends vertices and then updates that batch's count.
 * Effects keep the order in which they were added, since nothing sorts them here.
 */
#include "engine/render/DrawList.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine::render {

void DrawList::clear() {
    instances.clear();
    batches.clear();
    opaqueBatchCount = 0;
    triangles = 0;
}

void buildDrawList(std::span<const DrawItem> items, DrawList& out) {
    out.clear();
    // Sorting moves these small keys rather than whole items with their matrices; each key's item
    // index leads back to the source.
    auto& keys = out.scratch;
    keys.clear();
    keys.reserve(items.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (!it.mesh || !it.material || it.mesh->triangleCount() == 0) continue;
        keys.push_back({it.material->shaderKey(), it.material->id(), it.mesh->id(), it.depth, i});
    }
    // Opaque first, grouped; then transparent far to near (ties keep item order).
    auto transparent = [&](const DrawList::Key& k) { return items[k.item].material->isTransparent(); };
    // The partition has to come first, because the two halves are sorted by different rules and
    // mid also tells the loop below which draws are opaque.
    auto mid =
        std::stable_partition(keys.begin(), keys.end(), [&](const auto& k) { return !transparent(k); });
    std::sort(keys.begin(), mid, [](const DrawList::Key& a, const DrawList::Key& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        // The index as last criterion makes the order the same on every build, although std::sort
        // is not stable.
        return a.item < b.item;
    });
    std::stable_sort(mid, keys.end(),
                     [](const DrawList::Key& a, const DrawList::Key& b) { return a.depth > b.depth; });

    out.instances.reserve(keys.size());
    for (auto k = keys.begin(); k != keys.end(); ++k) {
        const DrawItem& it = items[k->item];
        const bool opaque = k < mid;
        DrawBatch* last = out.batches.empty() ? nullptr : &out.batches.back();
        // Transparent draws join the previous batch only when they are the
        // same pair next in far-to-near order, so the order stays intact.
        const bool sameBatch = last && last->mesh == it.mesh && last->material == it.material;
        if (!sameBatch) {
            // The new batch starts at the next free instance. Opaque draws sorted as A, A, B give
            // batches with first instance 0 and count 2, then first instance 2 and count 1.
            out.batches.push_back(
                {it.mesh, it.material, static_cast<std::uint32_t>(out.instances.size()), 0});
            if (opaque) out.opaqueBatchCount = out.batches.size();
        }
        out.batches.back().instanceCount++;
        out.instances.push_back({it.model, it.tint});
        out.triangles += it.mesh->triangleCount();
    }
}

// ---- effects ----

void EffectList::clear() {
    vertices.clear();
    batches.clear();
    objects = 0;
}

void EffectList::open(const Material* material, bool softDot) {
    // Only the last batch can be continued, because a batch is one unbroken run of vertices.
    if (!batches.empty() && batches.back().material == material && batches.back().softDot == softDot) return;
    batches.push_back({material, softDot, static_cast<std::uint32_t>(vertices.size()), 0});
}

bool EffectList::addRibbon(const Material* material, std::span<const glm::vec3> points,
                           std::span<const float> widths, std::span<const glm::vec4> colors,
                           const ViewInfo& view, bool flat) {
    const std::size_t n = points.size();
    if (n < 2 || widths.size() < n || colors.size() < n) return false;
    // Sides at each point: across the local direction of the line, facing
    // the eye (or the sky for flat strips).
    std::vector<glm::vec3> left(n), right(n);
    glm::vec3 lastTangent(0.0f), lastSide(0.0f);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        // The tangent spans both neighbours, so a corner gets the average direction; the end
        // points use themselves in place of the missing neighbour.
        const glm::vec3 a = points[i > 0 ? i - 1 : 0];
        const glm::vec3 b = points[i + 1 < n ? i + 1 : n - 1];
        glm::vec3 tangent = b - a;
        const float len = glm::length(tangent);
        // Points that coincide give no direction, so the previous one is carried on; the side
        // below falls back likewise when the line runs straight along the facing direction.
        tangent = len > 1e-6f ? tangent / len : lastTangent;
        const glm::vec3 facing =
            flat ? glm::vec3(0, 1, 0)
                 : (view.orthographic ? -view.forward : glm::normalize(view.eye - points[i]));
        glm::vec3 side = glm::cross(tangent, facing);
        const float sl = glm::length(side);
        side = sl > 1e-6f ? side / sl : lastSide;
        if (sl > 1e-6f) any = true;
        lastTangent = tangent;
        lastSide = side;
        const float half = widths[i] * 0.5f;
        left[i] = points[i] - side * half;
        right[i] = points[i] + side * half;
    }
    // No point had a usable side, so the strip would have no area; leaving before open() avoids an
    // empty batch.
    if (!any) return false;
    open(material, false);
    float total = 0.0f;
    for (std::size_t i = 1; i < n; ++i)
        total += glm::distance(points[i - 1], points[i]);
    float along = 0.0f;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // u runs by length, not by point number: segments of length 1 and 3 put the points at 0,
        // 0.25 and 1.
        const float u0 = total > 0.0f ? along / total : 0.0f;
        along += glm::distance(points[i], points[i + 1]);
        const float u1 = total > 0.0f ? along / total : 1.0f;
        const glm::vec4 c0 = glm::clamp(colors[i], 0.0f, 1.0f), c1 = glm::clamp(colors[i + 1], 0.0f, 1.0f);
        const EffectVertex l0{left[i], c0, {u0, 0}}, r0{right[i], c0, {u0, 1}};
        const EffectVertex l1{left[i + 1], c1, {u1, 0}}, r1{right[i + 1], c1, {u1, 1}};
        // Two triangles per segment, so n points add 6 * (n - 1) vertices.
        vertices.insert(vertices.end(), {l0, r0, r1, l0, r1, l1});
    }
    // Counting from the batch's start to the end of the array holds for a new batch and a
    // continued one alike.
    batches.back().vertexCount = static_cast<std::uint32_t>(vertices.size()) - batches.back().firstVertex;
    return true;
}

void EffectList::addSprite(const Material* material, bool softDot, const glm::vec3& center, float size,
                           const glm::vec4& color, const ViewInfo& view) {
    open(material, softDot);
    // Half the size goes to either side of the centre along the view's own axes, which keeps the
    // square parallel to the picture.
    const glm::vec3 r = view.right * (size * 0.5f), u = view.up * (size * 0.5f);
    const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f);
    const EffectVertex bl{center - r - u, c, {0, 0}}, br{center + r - u, c, {1, 0}};
    const EffectVertex tr{center + r + u, c, {1, 1}}, tl{center - r + u, c, {0, 1}};
    vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
    batches.back().vertexCount = static_cast<std::uint32_t>(vertices.size()) - batches.back().firstVertex;
}

} // namespace engine::render
