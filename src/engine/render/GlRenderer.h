// The OpenGL renderer. It needs a current OpenGL 3.3 core context (the game
// window's) or an OpenGL ES 3.0 one, and uses nothing beyond what both have:
// vertex array objects, instanced draws with per-instance attributes, frame
// buffers with a depth buffer, blits, and GLSL "#version 330 core" programs
// that become "#version 300 es" ones on ES.
//
// GL objects for meshes, textures and render textures are made the first
// time they are drawn and deleted when the resource is freed. Destroy the
// renderer while its context is still current (before the window).
//
// When the platform display has a render resolution set, the screen is drawn
// into a target of that size and stretched over the window at the end of the
// frame; captures read that target.
#pragma once

#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class GlRenderer final : public Renderer {
public:
    // nullptr (and a log line) when there is no current context or it is too old.
    [[nodiscard]] static std::unique_ptr<GlRenderer> create();
    ~GlRenderer() override;

    [[nodiscard]] bool headless() const noexcept override { return false; }

    struct Impl;

protected:
    void beginFrame(const glm::ivec2& screenSize) override;
    void drawCamera(const CameraFrame& frame) override;
    void beginOverlays(const glm::ivec2& screenSize) override;
    void endFrame() override;
    [[nodiscard]] Picture readPixels(const RenderTexture* source, const glm::ivec4& rect) override;

private:
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
