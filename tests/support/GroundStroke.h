// A finger drawing on the battle ground: a press at the first point of a
// stroke, one pointer move per frame through the following points and a
// release at the last, every point seen through the battle camera as it stands
// in that frame (the camera leans while a line is drawn). Also a tap on an
// interface element, as a press in one frame and a release in the next.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRect.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

class GroundStroke {
public:
    // Starts a stroke through the ground points; the first frame() presses.
    void begin(engine::Camera* camera, std::vector<glm::vec3> points) {
        camera_ = camera;
        points_ = std::move(points);
        next_ = 0;
    }
    [[nodiscard]] bool active() const noexcept { return next_ <= points_.size() && !points_.empty(); }

    // Injects the stroke's next pointer event; call once before each frame.
    // Returns false when there was nothing to inject (no stroke, or the point
    // is behind the camera, which ends the stroke).
    bool frame() {
        if (!active()) return false;
        engine::Camera* cam = camera_.get();
        const std::size_t at = next_ < points_.size() ? next_ : points_.size() - 1;
        const std::optional<glm::vec2> s = cam ? screenOf(*cam, points_[at]) : std::nullopt;
        if (!s) {
            points_.clear();
            return false;
        }
        if (next_ == 0)
            engine::Input::injectPointerDown(s->x, s->y);
        else if (next_ < points_.size())
            engine::Input::injectPointerMove(s->x, s->y);
        else
            engine::Input::injectPointerUp(s->x, s->y);
        if (++next_ > points_.size()) points_.clear();
        return true;
    }

    // Where the camera sees a world point on the screen; nothing when it lies
    // behind the camera.
    static std::optional<glm::vec2> screenOf(const engine::Camera& cam, const glm::vec3& world) {
        const glm::vec3 p = cam.worldToScreenPoint(world);
        if (p.z <= 0.0f) return std::nullopt;
        return glm::vec2(p.x, p.y);
    }

private:
    engine::Ref<engine::Camera> camera_;
    std::vector<glm::vec3> points_;
    std::size_t next_ = 0;
};

// A straight stroke from a to b in the given number of drag frames.
inline std::vector<glm::vec3> strokeLine(const glm::vec3& a, const glm::vec3& b, int dragFrames) {
    std::vector<glm::vec3> points{a};
    for (int i = 1; i <= dragFrames; ++i)
        points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(dragFrames)));
    return points;
}

// The centre of an interface element on the screen; nothing when it is not
// under a canvas.
inline std::optional<glm::vec2> centreOf(engine::GameObject& element) {
    const engine::RectTransform& r = element.rectTransform();
    return engine::ui::localToScreenPoint(element, (glm::vec2(0.5f) - r.pivot) * r.sizeDelta);
}
// Presses an interface element at its centre; release it a frame later with
// releaseElement. False when the element is not on the screen.
inline bool pressElement(engine::GameObject& element) {
    const auto p = centreOf(element);
    if (!p) return false;
    engine::Input::injectPointerDown(p->x, p->y);
    return true;
}
inline bool releaseElement(engine::GameObject& element) {
    const auto p = centreOf(element);
    if (!p) return false;
    engine::Input::injectPointerUp(p->x, p->y);
    return true;
}

} // namespace testsupport
