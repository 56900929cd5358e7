// The base of everything the interface draws (images, raw images, texts): a
// colour with alpha, whether the element catches the pointer, and the mesh
// it draws in its own local coordinates. The interface renderer places the
// mesh on the screen, multiplies in the fade groups' alpha and cuts it to the
// masks above.
#pragma once

#include "engine/core/Colorable.h"
#include "engine/core/Component.h"
#include "engine/core/Fadable.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/UIKinds.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Texture;
}

namespace engine::ui {

struct UIRect;

// Triangles in an element's local coordinates, in runs that share a texture.
struct UIMesh {
    struct Run {
        const Texture* texture = nullptr;
        std::uint32_t first = 0;
        std::uint32_t count = 0; // vertices, three per triangle
    };
    std::vector<SpriteVertex> vertices;
    std::vector<Run> runs;

    void clear() {
        vertices.clear();
        runs.clear();
    }
    // Corners bottom-left, bottom-right, top-right, top-left; uv is (u0, v0, u1, v1).
    void addQuad(const Texture* texture, const std::array<glm::vec2, 4>& corners, const glm::vec4& uv,
                 const glm::vec4& color);
    void addRect(const Texture* texture, const glm::vec2& min, const glm::vec2& max, const glm::vec4& uv,
                 const glm::vec4& color) {
        addQuad(texture, {min, {max.x, min.y}, max, {min.x, max.y}}, uv, color);
    }
    void addTriangle(const Texture* texture, const SpriteVertex& a, const SpriteVertex& b,
                     const SpriteVertex& c);
    [[nodiscard]] std::size_t triangleCount() const noexcept { return vertices.size() / 3; }
    // The box around every vertex in local coordinates: min and max; zero when empty.
    [[nodiscard]] std::array<glm::vec2, 2> bounds() const noexcept;

private:
    Run& runFor(const Texture* texture);
};

class Graphic : public Component, public Fadable, public Colorable {
public:
    Graphic() { addKinds(kGraphicKind); }
    [[nodiscard]] glm::vec4 color() const override { return color_; }
    void setColor(const glm::vec4& color) override { color_ = color; }
    [[nodiscard]] float alpha() const override { return color_.a; }
    void setAlpha(float alpha) override { color_.a = alpha; }

    // Whether the element can be found under the pointer (on by default).
    [[nodiscard]] bool raycastTarget() const noexcept { return raycastTarget_; }
    void setRaycastTarget(bool on) noexcept {
        if (on != raycastTarget_) markSubtreeChanged(); // the pointer test notes where targets are
        raycastTarget_ = on;
    }

    // A colour multiplied in on top of color(), for state feedback such as a
    // pressed button, so that it never fights colour tweens.
    [[nodiscard]] const glm::vec4& tint() const noexcept { return tint_; }
    void setTint(const glm::vec4& tint) noexcept { tint_ = tint; }

    // The mesh for the element's rectangle. pixelsPerUnit is the screen
    // pixels per local unit the element is drawn at (texts rasterise at it).
    // Colours come out as color() times tint(); fade groups are applied later.
    virtual void buildMesh(const UIRect& rect, float pixelsPerUnit, UIMesh& out) = 0;
    // Whether the renderer should place quads on whole pixels (texts).
    [[nodiscard]] virtual bool snapToPixels() const { return false; }

protected:
    [[nodiscard]] glm::vec4 drawColor() const noexcept { return color_ * tint_; }

private:
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    bool raycastTarget_ = true;
};

} // namespace engine::ui
