/*
 * Turns a camera's settings and its object's pose into a viewport, a view matrix and a projection
 * matrix, and converts points between world, viewport and screen. The queries go through
 * derived(), which gathers the current inputs, compares them with those behind the kept result,
 * and rebuilds viewport, view and projection on a difference or on first use. Setters therefore
 * need not mark anything as changed. Enabled cameras sit in the render registry's list, which
 * main() searches when no enabled camera was set as main.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

float aspectOf(const glm::vec4& pixelRect) {
    // A viewport without height counts as square, which avoids a division by zero.
    return pixelRect.w > 0.0f ? pixelRect.z / pixelRect.w : 1.0f;
}

} // namespace

Camera* Camera::main() {
    // Unit bars ask for the main camera once each a frame; the registry lives
    // as long as the program, so its address is looked up only once.
    static render::Registry& reg = render::registry();
    // A camera set with setMain counts while enabled even if it draws into a texture; only the
    // search below skips cameras with a target texture.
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
    return platform::Display::size();
}

// Inline: every projected point asks for it, and it is used only here.
inline Camera::Inputs Camera::currentInputs() const {
    const Transform& t = transform();
    Inputs in;
    in.position = t.position();
    in.rotation = t.rotation();
    in.rect = rect_;
    in.targetSize = targetSize();
    in.fov = fov_;
    in.nearClip = near_;
    in.farClip = far_;
    in.orthoSize = orthoSize_;
    in.ortho = ortho_ ? 1 : 0;
    return in;
}

const Camera::Derived& Camera::derived() const {
    // Position 3, rotation 4, rect 4, target size 2 and five single values make 18. Padding bytes
    // could differ between equal inputs and defeat the comparison, which is also why ortho is held
    // as a 32-bit integer and not as a bool.
    static_assert(sizeof(Inputs) == 18 * sizeof(float), "Inputs must have no padding to compare bytes");
    const Inputs in = currentInputs();
    // Callers get a reference into derived_, so a later call that finds changed inputs overwrites
    // what they hold.
    if (derived_.valid && std::memcmp(&in, &derived_.inputs, sizeof in) == 0) return derived_;
    derived_.inputs = in;
    derived_.pixelRect = pixelRectFor(in);
    derived_.view = viewMatrixFor(in);
    derived_.projection = projectionMatrixFor(in, derived_.pixelRect);
    derived_.valid = true;
    return derived_;
}

glm::vec4 Camera::pixelRectFor(const Inputs& in) {
    const glm::vec2 size = in.targetSize;
    const glm::vec4& rect = in.rect;
    // Both corners are clamped, not the size, so a rect hanging over the edge is cut there: (0.5,
    // 0, 1, 1) on 800 x 600 gives (400, 0, 400, 600).
    const glm::vec2 lo = glm::clamp(glm::vec2(rect.x, rect.y), 0.0f, 1.0f);
    const glm::vec2 hi = glm::clamp(glm::vec2(rect.x + rect.z, rect.y + rect.w), 0.0f, 1.0f);
    return {lo.x * size.x, lo.y * size.y, std::max(hi.x - lo.x, 0.0f) * size.x,
            std::max(hi.y - lo.y, 0.0f) * size.y};
}

glm::mat4 Camera::viewMatrixFor(const Inputs& in) {
    // Camera space as GL wants it looks down -z; our forward is +z, so the
    // inverse of the camera's pose is followed by a flip of z.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), in.position) * glm::mat4_cast(in.rotation);
    // For an unturned camera at the origin the world point (0, 0, 5) becomes (0, 0, -5).
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrixFor(const Inputs& in, const glm::vec4& pixelRect) {
    const float a = aspectOf(pixelRect);
    const float s = in.orthoSize;
    if (in.ortho) return glm::ortho(-s * a, s * a, -s, s, in.nearClip, in.farClip);
    // The clamp keeps the half angle's tangent above zero and finite, which the perspective matrix
    // divides by.
    return glm::perspective(glm::radians(std::clamp(in.fov, 1e-3f, 179.0f)), a, in.nearClip, in.farClip);
}

glm::vec3 Camera::viewportPointOf(const Derived& d, const glm::vec3& world) {
    const glm::vec4 view = d.view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = d.projection * view;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

glm::vec4 Camera::pixelRect() const {
    return derived().pixelRect;
}

float Camera::aspect() const {
    return aspectOf(pixelRect());
}

glm::mat4 Camera::viewMatrix() const {
    return derived().view;
}

glm::mat4 Camera::projectionMatrix() const {
    return derived().projection;
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    return viewportPointOf(derived(), world);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const Derived& d = derived();
    const glm::vec3 v = viewportPointOf(d, world);
    const glm::vec4& r = d.pixelRect;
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
        // With a 60 degree view, aspect 1 and viewport point (1, 0.5, 10), ndc is (1, 0), tanHalf
        // is about 0.577 and viewPos becomes (5.77, 0, -10).
        const float tanHalf = std::tan(glm::radians(std::clamp(fov_, 1e-3f, 179.0f)) * 0.5f);
        viewPos = {ndc.x * tanHalf * aspect() * viewport.z, ndc.y * tanHalf * viewport.z, -viewport.z};
    }
    return glm::vec3(glm::inverse(viewMatrix()) * glm::vec4(viewPos, 1.0f));
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec4 r = pixelRect();
    // A viewport with no width or height has no fraction to work out, so its middle is used.
    const glm::vec2 v{r.z > 0.0f ? (screen.x - r.x) / r.z : 0.5f, r.w > 0.0f ? (screen.y - r.y) / r.w : 0.5f};
    return viewportToWorldPoint({v, screen.z});
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
    const glm::vec3 nearPoint = viewportToWorldPoint({viewport, near_});
    // Two points one unit of depth apart give the direction for both kinds of camera: in
    // perspective they spread from the eye, in orthographic they differ only along the view axis.
    const glm::vec3 farPoint = viewportToWorldPoint({viewport, near_ + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
    const glm::vec4 r = pixelRect();
    const glm::vec2 v{r.z > 0.0f ? (screen.x - r.x) / r.z : 0.5f, r.w > 0.0f ? (screen.y - r.y) / r.w : 0.5f};
    return viewportPointToRay(v);
}

} // namespace engine
