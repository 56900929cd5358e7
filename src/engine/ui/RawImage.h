// Shows any texture over the element's rectangle, for example a render
// texture that a camera draws a 3D model into. uvRect picks the part of the
// texture shown (x, y, width, height in texture coordinates, v = 0 at the
// bottom). Without a texture it draws its colour.
#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace engine::ui {

class RawImage : public Graphic {
public:
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const noexcept { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    [[nodiscard]] const glm::vec4& uvRect() const noexcept { return uvRect_; }
    void setUvRect(const glm::vec4& r) noexcept { uvRect_ = r; }
    // Sizes the element to the texture's pixel size times the uv rectangle.
    void setNativeSize();

    void buildMesh(const UIRect& rect, float pixelsPerUnit, UIMesh& out) override;

private:
    std::shared_ptr<Texture> texture_;
    glm::vec4 uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace engine::ui
