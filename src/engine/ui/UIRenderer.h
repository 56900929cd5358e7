// Draws every canvas over the 3D scene through the renderer's sprite batch:
// canvases back to front by sort order, and in each the elements in tree
// order (parents first, later siblings in front). Each graphic's mesh is
// placed on the screen, faded by the groups above it and clipped to the
// masks above it; texts land on whole pixels when they are not scaled or
// turned. Works with any renderer, the headless one included (nothing is
// drawn there, but the batch still counts what would be).
//
//   UIRenderer ui(renderer); // draws every frame while it lives
#pragma once

#include <cstddef>

namespace engine {
class Renderer;
class SpriteBatch;
} // namespace engine

namespace engine::ui {

class UIRenderer {
public:
    // Adds itself to the renderer's overlays (at the given order) until destroyed.
    explicit UIRenderer(Renderer& renderer, int order = 100);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    struct Stats {
        int graphics = 0;          // graphics drawn
        std::size_t triangles = 0; // triangles handed to the batch
    };
    // Draws all canvases into a batch between its begin() and end().
    static Stats draw(SpriteBatch& batch);
    [[nodiscard]] const Stats& lastStats() const noexcept { return stats_; }

private:
    Renderer& renderer_;
    int token_ = 0;
    Stats stats_;
};

} // namespace engine::ui
