/*
 * Draws a texture, or part of it, as one quad over the element's rectangle.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

void RawImage::setNativeSize() {
    if (!texture_) return;
    gameObject().rectTransform().sizeDelta = {static_cast<float>(texture_->width()) * uvRect_.z,
                                              static_cast<float>(texture_->height()) * uvRect_.w};
}

void RawImage::buildMesh(const UIRect& rect, float, UIMesh& out) {
    // uvRect_ stores a size but addRect wants corners: x 0.25 with width 0.5 gives u from 0.25 to
    // 0.75.
    const glm::vec4 uv{uvRect_.x, uvRect_.y, uvRect_.x + uvRect_.z, uvRect_.y + uvRect_.w};
    out.addRect(texture_.get(), rect.min, rect.max(), uv, drawColor());
}

} // namespace engine::ui
