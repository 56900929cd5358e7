/*
 * Collects triangles in one vertex list and a list of draws, each draw covering a contiguous run
 * of those vertices, until end() passes both to the virtual submit(). drawRect() goes through
 * drawQuad(), which, like drawTriangles(), does nothing outside begin() and end(). begin() also
 * drops the clip, so a clip has to be set after it.
 */
#include "engine/render/SpriteBatch.h"

namespace engine {

void SpriteBatch::begin(const glm::ivec2& targetSize) {
    target_ = targetSize;
    vertices_.clear();
    draws_.clear();
    clip_.reset();
    drawing_ = true;
}

void SpriteBatch::end() {
    // An unmatched end() stops here, so the counts of the last real batch survive.
    if (!drawing_) return;
    drawing_ = false;
    lastDrawCalls_ = static_cast<int>(draws_.size());
    lastTriangles_ = vertices_.size() / 3;
    if (!draws_.empty()) submit(target_, vertices_, draws_);
    vertices_.clear();
    draws_.clear();
}

void SpriteBatch::submit(const glm::ivec2&, std::span<const SpriteVertex>, std::span<const SpriteDraw>) {}

void SpriteBatch::setClip(const glm::vec4& rect) {
    clip_ = rect;
}
void SpriteBatch::clearClip() {
    clip_.reset();
}

// Only the latest draw can be extended, so textures A, B, A give three draws and the drawing order
// is kept. Call it before appending vertices: a new draw takes firstVertex from the current vertex
// count. The reference holds until the next push into draws_.
SpriteDraw& SpriteBatch::drawFor(const Texture* texture) {
    if (draws_.empty() || draws_.back().texture != texture || draws_.back().clip != clip_)
        draws_.push_back({texture, clip_, static_cast<std::uint32_t>(vertices_.size()), 0});
    return draws_.back();
}

void SpriteBatch::drawRect(const Texture* texture, const glm::vec2& min, const glm::vec2& max,
                           const glm::vec4& color, const glm::vec4& uv) {
    drawQuad(texture, {min, {max.x, min.y}, max, {min.x, max.y}}, color, uv);
}

void SpriteBatch::drawQuad(const Texture* texture, const std::array<glm::vec2, 4>& c, const glm::vec4& color,
                           const glm::vec4& uv) {
    if (!drawing_) return;
    const SpriteVertex bl{c[0], {uv.x, uv.y}, color}, br{c[1], {uv.z, uv.y}, color};
    const SpriteVertex tr{c[2], {uv.z, uv.w}, color}, tl{c[3], {uv.x, uv.w}, color};
    SpriteDraw& d = drawFor(texture);
    // Two triangles share the diagonal from bl to tr, both wound the same way.
    vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    d.vertexCount += 6;
}

void SpriteBatch::drawTriangles(const Texture* texture, std::span<const SpriteVertex> vertices) {
    if (!drawing_) return;
    // Leaves out an incomplete last triangle: 7 vertices give n = 6. With n = 0 the return comes
    // before drawFor(), so no empty draw is added.
    const std::size_t n = vertices.size() - vertices.size() % 3;
    if (n == 0) return;
    SpriteDraw& d = drawFor(texture);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n));
    d.vertexCount += static_cast<std::uint32_t>(n);
}

} // namespace engine
