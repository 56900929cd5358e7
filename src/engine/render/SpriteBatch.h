// The 2D drawing path the interface is built on: textured, coloured triangles
// and quads in screen pixels (origin bottom-left, y up), drawn after the 3D
// scene, in the order given, with alpha blending and an optional clip
// rectangle. Consecutive draws with the same texture and clip are merged
// into one draw call.
//
// The renderer calls begin() before its overlays run and end() after them;
// overlay code (Renderer::addOverlay) just draws:
//
//   renderer.addOverlay([&](SpriteBatch& batch) {
//       batch.setClip({0, 0, 200, 100});
//       batch.drawRect(icon.get(), {10, 10}, {74, 74}, {1, 1, 1, 0.8f});
//       batch.clearClip();
//   });
//
// A texture passed in must stay alive until end(). nullptr means plain colour.
// Texture coordinates have v = 0 at the bottom of the picture.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Texture;

struct SpriteVertex {
    glm::vec2 position{0.0f}; // screen pixels
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct SpriteDraw {
    const Texture* texture = nullptr;
    std::optional<glm::vec4> clip; // x, y, width, height in pixels
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

class SpriteBatch {
public:
    SpriteBatch() = default;
    virtual ~SpriteBatch() = default;
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void begin(const glm::ivec2& targetSize);
    void end();
    [[nodiscard]] bool drawing() const noexcept { return drawing_; }
    [[nodiscard]] const glm::ivec2& targetSize() const noexcept { return target_; }

    // Later draws show only inside rect (x, y, width, height in pixels).
    void setClip(const glm::vec4& rect);
    void clearClip();
    [[nodiscard]] const std::optional<glm::vec4>& clip() const noexcept { return clip_; }

    // An axis-aligned rectangle from min to max; uv is (u0, v0, u1, v1).
    void drawRect(const Texture* texture, const glm::vec2& min, const glm::vec2& max,
                  const glm::vec4& color = glm::vec4(1.0f), const glm::vec4& uv = {0, 0, 1, 1});
    // Any four corners: bottom-left, bottom-right, top-right, top-left.
    void drawQuad(const Texture* texture, const std::array<glm::vec2, 4>& corners,
                  const glm::vec4& color = glm::vec4(1.0f), const glm::vec4& uv = {0, 0, 1, 1});
    // Triangles, three vertices each (for radial fills and the like).
    void drawTriangles(const Texture* texture, std::span<const SpriteVertex> vertices);

    // Of the last end(): draw calls made and triangles drawn.
    [[nodiscard]] int drawCalls() const noexcept { return lastDrawCalls_; }
    [[nodiscard]] std::uint64_t triangles() const noexcept { return lastTriangles_; }

protected:
    // Draws what was batched; the null batch draws nothing.
    virtual void submit(const glm::ivec2& targetSize, std::span<const SpriteVertex> vertices,
                        std::span<const SpriteDraw> draws);

private:
    SpriteDraw& drawFor(const Texture* texture);

    bool drawing_ = false;
    glm::ivec2 target_{0, 0};
    std::optional<glm::vec4> clip_;
    std::vector<SpriteVertex> vertices_;
    std::vector<SpriteDraw> draws_;
    int lastDrawCalls_ = 0;
    std::uint64_t lastTriangles_ = 0;
};

} // namespace engine
