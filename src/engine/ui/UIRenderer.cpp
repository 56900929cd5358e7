/*
 * Registers an overlay callback with the renderer; each run turns the graphics of every root
 * canvas into screen-space triangles for the sprite batch. The walk from UIWalk.h supplies an
 * object's rectangle, combined alpha and clip, and draw() applies them to one mesh buffer reused
 * for the whole pass. Only the callback stores the counts in stats_, so calling the static draw()
 * directly leaves lastStats() as it was.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIWalk.h"

#include <cmath>
#include <span>

namespace engine::ui {

// The callback keeps this, so the destructor must take the overlay off, and the renderer must
// outlive this object.
UIRenderer::UIRenderer(Renderer& renderer, int order) : renderer_(renderer) {
    token_ = renderer_.addOverlay([this](SpriteBatch& batch) { stats_ = draw(batch); }, order);
}

UIRenderer::~UIRenderer() {
    renderer_.removeOverlay(token_);
}

namespace {

// One enabled mask that hides its graphic suppresses every graphic on the object; its children are
// still walked and clipped.
bool hidesOwnGraphic(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* m = as<Mask>(c.get()); m && m->isActiveAndEnabled() && !m->showMaskGraphic()) return true;
    return false;
}

// Moves every quad of a pixel-snapped mesh so its first corner sits on a whole pixel.
void snapQuads(std::span<SpriteVertex> v) {
    // Six vertices make a quad and share one offset, so its size stays the same: a first corner at
    // x 10.3 shifts all six by -0.3.
    for (std::size_t q = 0; q + 6 <= v.size(); q += 6) {
        const glm::vec2 d = glm::round(v[q].position) - v[q].position;
        for (std::size_t i = q; i < q + 6; ++i)
            v[i].position += d;
    }
}

} // namespace

UIRenderer::Stats UIRenderer::draw(SpriteBatch& batch) {
    Stats stats;
    // The loop changes the batch's clip for each graphic, so the caller's is kept here and put
    // back at the end.
    const std::optional<glm::vec4> outerClip = batch.clip();
    UIMesh mesh;
    for (Canvas* canvas : Canvas::roots()) {
        const float ppu = canvas->scaleFactor();
        walkCanvas(*canvas, [&](GameObject& o, const WalkState& w) {
            // Returning skips this object only: a child whose group ignores its parents can still
            // be visible.
            if (w.alpha <= 0.0f) return;
            if (w.clip && (w.clip->z <= 0.0f || w.clip->w <= 0.0f)) return;
            if (hidesOwnGraphic(o)) return;
            for (const auto& c : o.components()) {
                auto* g = as<Graphic>(c.get());
                if (!g || !g->isActiveAndEnabled()) continue;
                mesh.clear();
                g->buildMesh(w.rect, ppu, mesh);
                if (mesh.vertices.empty()) continue;
                for (SpriteVertex& v : mesh.vertices) {
                    v.position = w.rect.toScreen(v.position);
                    v.color.a *= w.alpha;
                }
                const glm::vec2 s = w.rect.screenScale();
                // Checked after the move to screen pixels, which snapping rounds. The tolerance is
                // relative (0.002 at ppu 2), and a mirrored element fails because its scale is
                // negative.
                if (g->snapToPixels() && w.rect.axisAligned() && std::abs(s.x - ppu) < 1e-3f * ppu &&
                    std::abs(s.y - ppu) < 1e-3f * ppu)
                    snapQuads(mesh.vertices);
                if (w.clip)
                    batch.setClip(*w.clip);
                else
                    batch.clearClip();
                for (const UIMesh::Run& run : mesh.runs)
                    batch.drawTriangles(
                        run.texture,
                        std::span<const SpriteVertex>(mesh.vertices).subspan(run.first, run.count));
                ++stats.graphics;
                stats.triangles += mesh.triangleCount();
            }
        });
    }
    if (outerClip)
        batch.setClip(*outerClip);
    else
        batch.clearClip();
    // Glyphs first met while building the meshes go into the atlas textures
    // now, before the batch is drawn.
    Fonts::flush();
    return stats;
}

} // namespace engine::ui
