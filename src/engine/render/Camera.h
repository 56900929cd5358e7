// A camera: the point of view a picture is drawn from. Perspective (vertical
// field of view in degrees) or orthographic (half height in world units), near
// and far clip distances, a clear colour, a viewport as fractions of its target
// and a target: the screen, or a render texture (how a 3D model is shown inside
// the interface). Cameras looking at the screen draw after those drawing into
// textures, in order of depth.
//
// The camera looks along its object's forward axis (+z), +x to the right, +y
// up. Screen points are pixels with the origin at the bottom-left corner (as
// input reports them); a point's z is its distance in front of the camera,
// measured along the view direction. All of this is plain math on the
// transform and the screen size, so it works the same with no renderer.
//
// The view and projection matrices and the viewport are kept between calls
// (unit bars project hundreds of points a frame) and worked out again only
// when something they come from differs: the camera's world pose, its
// settings or the size of its target.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class RenderTexture;

class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, DepthOnly, Nothing };

    // The camera game code means by "the main camera": the one set with
    // setMain while it is enabled, else the first enabled camera that draws
    // to the screen. nullptr when there is none.
    [[nodiscard]] static Camera* main();
    static void setMain(Camera* camera);
    void setAsMain() { setMain(this); }

    [[nodiscard]] float fieldOfView() const noexcept { return fov_; }
    void setFieldOfView(float degrees) noexcept { fov_ = degrees; }
    [[nodiscard]] float nearClip() const noexcept { return near_; }
    void setNearClip(float d) noexcept { near_ = d; }
    [[nodiscard]] float farClip() const noexcept { return far_; }
    void setFarClip(float d) noexcept { far_ = d; }
    [[nodiscard]] bool orthographic() const noexcept { return ortho_; }
    void setOrthographic(bool on) noexcept { ortho_ = on; }
    // Half the view's height in world units, for orthographic cameras.
    [[nodiscard]] float orthographicSize() const noexcept { return orthoSize_; }
    void setOrthographicSize(float s) noexcept { orthoSize_ = s; }

    [[nodiscard]] ClearFlags clearFlags() const noexcept { return clearFlags_; }
    void setClearFlags(ClearFlags f) noexcept { clearFlags_ = f; }
    [[nodiscard]] const glm::vec4& backgroundColor() const noexcept { return background_; }
    void setBackgroundColor(const glm::vec4& c) noexcept { background_ = c; }
    // Draw order among cameras with the same kind of target (lower first).
    [[nodiscard]] float depth() const noexcept { return depth_; }
    void setDepth(float d) noexcept { depth_ = d; }
    // Bit i set: objects on layer i are drawn. All layers by default.
    [[nodiscard]] std::uint32_t cullingMask() const noexcept { return cullingMask_; }
    void setCullingMask(std::uint32_t mask) noexcept { cullingMask_ = mask; }
    [[nodiscard]] bool seesLayer(int layer) const noexcept {
        return layer >= 0 && layer < 32 && (cullingMask_ & (1u << layer)) != 0;
    }
    // Viewport as fractions of the target: x, y (bottom-left), width, height.
    [[nodiscard]] const glm::vec4& rect() const noexcept { return rect_; }
    void setRect(const glm::vec4& r) noexcept { rect_ = r; }

    [[nodiscard]] const std::shared_ptr<RenderTexture>& targetTexture() const noexcept { return target_; }
    void setTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }

    // Size of what the camera draws into: its texture, else the screen.
    [[nodiscard]] glm::ivec2 targetSize() const;
    // The viewport in pixels of the target: x, y, width, height.
    [[nodiscard]] glm::vec4 pixelRect() const;
    [[nodiscard]] float aspect() const;

    [[nodiscard]] glm::mat4 viewMatrix() const;
    [[nodiscard]] glm::mat4 projectionMatrix() const;
    [[nodiscard]] glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // World point to screen pixels; z is the distance in front of the camera
    // (negative behind it).
    [[nodiscard]] glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The same in viewport fractions (0..1 across the viewport).
    [[nodiscard]] glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    // Screen pixels plus a distance in front of the camera, back to the world.
    [[nodiscard]] glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    [[nodiscard]] glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through a screen point, away from the camera.
    [[nodiscard]] Ray screenPointToRay(const glm::vec2& screen) const;
    [[nodiscard]] Ray viewportPointToRay(const glm::vec2& viewport) const;

    void onEnable() override;
    void onDisable() override;

private:
    // Everything the matrices and the viewport are made from. Compared bit for
    // bit, so a kept result is exactly what working it out again would give.
    struct Inputs {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec4 rect{0.0f};
        glm::ivec2 targetSize{0};
        float fov = 0.0f;
        float nearClip = 0.0f;
        float farClip = 0.0f;
        float orthoSize = 0.0f;
        std::int32_t ortho = 0;
    };
    struct Derived {
        Inputs inputs;
        bool valid = false;
        glm::vec4 pixelRect{0.0f};
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
    };

    [[nodiscard]] Inputs currentInputs() const;
    // The matrices and viewport for the camera as it is now.
    [[nodiscard]] const Derived& derived() const;
    [[nodiscard]] static glm::vec4 pixelRectFor(const Inputs& in);
    [[nodiscard]] static glm::mat4 viewMatrixFor(const Inputs& in);
    [[nodiscard]] static glm::mat4 projectionMatrixFor(const Inputs& in, const glm::vec4& pixelRect);
    [[nodiscard]] static glm::vec3 viewportPointOf(const Derived& d, const glm::vec3& world);

    mutable Derived derived_;
    float fov_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool ortho_ = false;
    float orthoSize_ = 5.0f;
    ClearFlags clearFlags_ = ClearFlags::SolidColor;
    glm::vec4 background_{0.19f, 0.30f, 0.47f, 1.0f};
    float depth_ = 0.0f;
    std::uint32_t cullingMask_ = 0xffffffffu;
    glm::vec4 rect_{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<RenderTexture> target_;
};

} // namespace engine
