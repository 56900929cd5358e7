// The root of an interface: a Canvas on an object makes its subtree an
// interface drawn over the 3D scene. The canvas covers the whole screen and
// is laid out in reference units: the game's screens are designed for 750 x
// 1334 (portrait), and the canvas scales them to the screen.
//
// Scaling. With MatchWidthOrHeight (the default) the scale follows the
// screen's width (match 0), its height (match 1) or a blend of both on a
// logarithmic scale. The default match is 1, the height: a 450 x 800 or 1080
// x 1920 screen is a hair wider than 750 x 1334 (9:16 against 0.5622), so
// matching the height keeps the full 1334 units of height and gives a little
// more than 750 of width; the whole portrait layout stays on screen, where
// matching the width would cut a sliver off the top and bottom. Expand takes
// the smaller of the two scales, which keeps the whole layout on screen on
// any shape (on taller phones too); ConstantPixelSize uses a scale of 1.
//
// Canvas units are screen pixels divided by scaleFactor(). screenToCanvas and
// canvasToScreen convert between the two with the origin at the bottom-left
// corner of the screen; an element's own coordinates are given by
// screenToLocalPoint (UIRect.h).
//
// Several canvases are drawn in sortOrder order (higher in front, equal ones
// in the order they were enabled); pointer events go to the front-most
// first. A Canvas below another canvas is an ordinary element of that one.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::ui {

struct UIRect;

class Canvas final : public Component {
public:
    enum class ScaleMode { MatchWidthOrHeight, Expand, ConstantPixelSize };
    static constexpr glm::vec2 kReferenceResolution{750.0f, 1334.0f};

    [[nodiscard]] const glm::vec2& referenceResolution() const noexcept { return reference_; }
    void setReferenceResolution(const glm::vec2& r) noexcept { reference_ = r; }
    [[nodiscard]] ScaleMode scaleMode() const noexcept { return mode_; }
    void setScaleMode(ScaleMode m) noexcept { mode_ = m; }
    // 0 follows the width, 1 the height.
    [[nodiscard]] float matchWidthOrHeight() const noexcept { return match_; }
    void setMatchWidthOrHeight(float m) noexcept;
    [[nodiscard]] int sortOrder() const noexcept { return sortOrder_; }
    void setSortOrder(int order) noexcept { sortOrder_ = order; }

    // The screen in pixels (the display's size).
    [[nodiscard]] glm::vec2 screenSize() const;
    // Screen pixels per canvas unit.
    [[nodiscard]] float scaleFactor() const;
    // The canvas's size in canvas units (the screen divided by the scale).
    [[nodiscard]] glm::vec2 size() const;
    [[nodiscard]] glm::vec2 screenToCanvas(const glm::vec2& screen) const;
    [[nodiscard]] glm::vec2 canvasToScreen(const glm::vec2& canvas) const;
    // The canvas's own rectangle: the whole screen, pivot in the middle.
    [[nodiscard]] UIRect rect() const;

    // The scale for a screen size under the given rules.
    [[nodiscard]] static float scaleFactorFor(const glm::vec2& screen, const glm::vec2& reference,
                                              ScaleMode mode, float match) noexcept;

    // Enabled canvases that are not inside another canvas, back to front.
    [[nodiscard]] static std::vector<Canvas*> roots();
    // The same into out (emptied first), for callers that ask every frame and
    // keep one list rather than allocate a new one each time.
    static void roots(std::vector<Canvas*>& out);

    ~Canvas() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The scale for a screen size, kept with what it came from: layouts ask
    // for it hundreds of times a frame, and the blend costs two logarithms and
    // a power.
    struct KeptScale {
        glm::vec2 screen{0.0f};
        glm::vec2 reference{0.0f};
        ScaleMode mode = ScaleMode::MatchWidthOrHeight;
        float match = 0.0f;
        float scale = 1.0f;
        bool valid = false;
    };
    [[nodiscard]] float scaleFactorAt(const glm::vec2& screen) const;

    mutable KeptScale kept_;
    glm::vec2 reference_ = kReferenceResolution;
    ScaleMode mode_ = ScaleMode::MatchWidthOrHeight;
    float match_ = 1.0f;
    int sortOrder_ = 0;
    unsigned long long enableSerial_ = 0;
};

} // namespace engine::ui
