/*
 * Gathers an element's triangles in one vertex list, kept in the order they are added. Only the
 * last run is extended, so quads with textures A, A, B, A give three runs.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

UIMesh::Run& UIMesh::runFor(const Texture* texture) {
    if (runs.empty() || runs.back().texture != texture)
        runs.push_back({texture, static_cast<std::uint32_t>(vertices.size()), 0});
    return runs.back();
}

void UIMesh::addQuad(const Texture* texture, const std::array<glm::vec2, 4>& c, const glm::vec4& uv,
                     const glm::vec4& color) {
    const SpriteVertex bl{c[0], {uv.x, uv.y}, color}, br{c[1], {uv.z, uv.y}, color};
    const SpriteVertex tr{c[2], {uv.z, uv.w}, color}, tl{c[3], {uv.x, uv.w}, color};
    // Must come before the insert: a new run takes the current vertex count as its first index.
    Run& r = runFor(texture);
    vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
    r.count += 6;
}

void UIMesh::addTriangle(const Texture* texture, const SpriteVertex& a, const SpriteVertex& b,
                         const SpriteVertex& c) {
    Run& r = runFor(texture);
    vertices.insert(vertices.end(), {a, b, c});
    r.count += 3;
}

std::array<glm::vec2, 2> UIMesh::bounds() const noexcept {
    if (vertices.empty()) return {glm::vec2(0.0f), glm::vec2(0.0f)};
    // Starts from a real vertex, so the origin is not drawn into the box.
    glm::vec2 lo = vertices.front().position, hi = lo;
    for (const SpriteVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo, hi};
}

} // namespace engine::ui
