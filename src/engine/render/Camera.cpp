#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

Camera* Camera::main() {
    auto& reg = render::registry();
    if (Camera* c = reg.mainCamera.get())
        if (c->isActiveAndEnabled()) return c;
    for (Camera* c : reg.cameras)
        if (!c->targetTexture()) return c;
    return nullptr;
}

void Camera::setMain(Camera* camera) {
    render::registry().mainCamera = camera;
}

void Camera::onEnable() {
    render::Registry::add(render::registry().cameras, this);
}
void Camera::onDisable() {
    render::Registry::remove(render::registry().cameras, this);
}

glm::ivec2 Camera::targetSize() const {
    if (target_) return {target_->width(), target_->height()};
    return {platform::Display::width(), platform::Display::height()};
}

glm::vec4 Camera::pixelRect() const {
    const glm::vec2 size = targetSize();
    const glm::vec2 lo = glm::clamp(glm::vec2(rect_.x, rect_.y), 0.0f, 1.0f);
    const glm::vec2 hi = glm::clamp(glm::vec2(rect_.x + rect_.z, rect_.y + rect_.w), 0.0f, 1.0f);
    return {lo.x * size.x, lo.y * size.y, std::max(hi.x - lo.x, 0.0f) * size.x,
            std::max(hi.y - lo.y, 0.0f) * size.y};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // Camera space as GL wants it looks down -z; our forward is +z, so the
    // inverse of the camera's pose is followed by a flip of z.
    const Transform& t = transform();
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (ortho_) return glm::ortho(-orthoSize_ * a, orthoSize_ * a, -orthoSize_, orthoSize_, near_, far_);
    return glm::perspective(glm::radians(std::clamp(fov_, 1e-3f, 179.0f)), a, near_, far_);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = worldToViewportPoint(world);
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
    // A point at view distance d along the ray through the viewport point.
    const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    glm::vec3 viewPos;
    if (ortho_) {
        const float a = aspect();
        viewPos = {ndc.x * orthoSize_ * a, ndc.y * orthoSize_, -viewport.z};
    } else {
        const float tanHalf = std::tan(glm::radians(std::clamp(fov_, 1e-3f, 179.0f)) * 0.5f);
        viewPos = {ndc.x * tanHalf * aspect() * viewport.z, ndc.y * tanHalf * viewport.z, -viewport.z};
    }
    return glm::vec3(glm::inverse(viewMatrix()) * glm::vec4(viewPos, 1.0f));
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec4 r = pixelRect();
    const glm::vec2 v{r.z > 0.0f ? (screen.x - r.x) / r.z : 0.5f, r.w > 0.0f ? (screen.y - r.y) / r.w : 0.5f};
    return viewportToWorldPoint({v, screen.z});
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
    const glm::vec3 nearPoint = viewportToWorldPoint({viewport, near_});
    const glm::vec3 farPoint = viewportToWorldPoint({viewport, near_ + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    const glm::vec4 r = pixelRect();
    const glm::vec2 v{r.z > 0.0f ? (screen.x - r.x) / r.z : 0.5f, r.w > 0.0f ? (screen.y - r.y) / r.w : 0.5f};
    return viewportPointToRay(v);
}

} // namespace engine
