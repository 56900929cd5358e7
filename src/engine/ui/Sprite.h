// A picture for an image: a texture, or a part of one (a sub-rectangle in
// pixels, counted from the texture's bottom-left corner), with an optional
// border for nine-slice stretching. Sizes in pixels equal interface units
// (one pixel of the picture per canvas unit at its native size).
#pragma once

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine::ui {

struct Sprite {
    std::shared_ptr<Texture> texture;
    // x, y, width, height in pixels from the bottom-left; a zero size means the whole texture.
    glm::vec4 rect{0.0f};
    // Left, bottom, right and top borders in pixels that a sliced image keeps unstretched.
    glm::vec4 border{0.0f};

    Sprite() = default;
    Sprite(std::shared_ptr<Texture> t) : texture(std::move(t)) {}
    Sprite(std::shared_ptr<Texture> t, const glm::vec4& r, const glm::vec4& b = glm::vec4(0.0f))
        : texture(std::move(t)), rect(r), border(b) {}

    [[nodiscard]] bool valid() const noexcept { return texture != nullptr; }
    // The part used, in pixels (x, y, width, height).
    [[nodiscard]] glm::vec4 pixelRect() const noexcept {
        if (!texture) return glm::vec4(0.0f);
        if (rect.z <= 0.0f || rect.w <= 0.0f)
            return {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        return rect;
    }
    [[nodiscard]] glm::vec2 size() const noexcept {
        const glm::vec4 r = pixelRect();
        return {r.z, r.w};
    }
    // Texture coordinates of the part used: u0, v0, u1, v1.
    [[nodiscard]] glm::vec4 uv() const noexcept {
        if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0.0f, 0.0f, 1.0f, 1.0f};
        const glm::vec4 r = pixelRect();
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
    }

    friend bool operator==(const Sprite& a, const Sprite& b) noexcept {
        return a.texture == b.texture && a.rect == b.rect && a.border == b.border;
    }
};

} // namespace engine::ui
