// A small 2D painter for procedural pictures (badges, the skull, card
// backgrounds): anti-aliased filled shapes composited over a float RGBA
// buffer, then turned into an engine Picture. Coordinates are pixels with
// the origin at the top-left corner and y going down, like Picture rows.
#pragma once

#include "engine/render/Picture.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace content::models {

class Canvas {
public:
    Canvas(int width, int height, const glm::vec4& fill = glm::vec4(0.0f));

    [[nodiscard]] int width() const noexcept { return w_; }
    [[nodiscard]] int height() const noexcept { return h_; }

    // Any shape given by a signed distance in pixels (negative inside), over
    // the box [lo, hi]. Each pixel takes the colour by how much of it is inside.
    void fill(const std::function<float(glm::vec2)>& distance, const glm::vec2& lo, const glm::vec2& hi,
              const glm::vec4& color);
    // The same with a colour per pixel.
    void fill(const std::function<float(glm::vec2)>& distance, const glm::vec2& lo, const glm::vec2& hi,
              const std::function<glm::vec4(glm::vec2)>& color);
    // Cuts the shape out: what it covers becomes transparent.
    void erase(const std::function<float(glm::vec2)>& distance, const glm::vec2& lo, const glm::vec2& hi);

    void circle(const glm::vec2& c, float r, const glm::vec4& color);
    void ellipse(const glm::vec2& c, const glm::vec2& r, const glm::vec4& color);
    void ring(const glm::vec2& c, float r, float width, const glm::vec4& color);
    void roundRect(const glm::vec2& lo, const glm::vec2& hi, float radius, const glm::vec4& color);
    // A line with round ends.
    void line(const glm::vec2& a, const glm::vec2& b, float width, const glm::vec4& color);
    // A polygon (any simple outline, in order).
    void polygon(const std::vector<glm::vec2>& points, const glm::vec4& color);
    // An arc of a circle as a stroke, from angle a0 to a1 (radians, 0 along +x, clockwise on screen).
    void arc(const glm::vec2& c, float r, float a0, float a1, float width, const glm::vec4& color);

    // Every pixel, a colour by position.
    void paint(const std::function<glm::vec4(glm::vec2)>& color);
    // A picture scaled into the box [lo, hi] (bilinear), blended over. With
    // premultiplied set, the picture's colours are already multiplied by alpha.
    void draw(const engine::Picture& picture, const glm::vec2& lo, const glm::vec2& hi,
              bool premultiplied = false);

    [[nodiscard]] engine::Picture picture() const;

    // Signed distances used by the shapes, for composing others.
    [[nodiscard]] static float circleDistance(const glm::vec2& p, const glm::vec2& c, float r);
    [[nodiscard]] static float roundRectDistance(const glm::vec2& p, const glm::vec2& lo, const glm::vec2& hi,
                                                 float radius);
    [[nodiscard]] static float segmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b);
    [[nodiscard]] static float polygonDistance(const glm::vec2& p, const std::vector<glm::vec2>& points);

private:
    void blend(int x, int y, const glm::vec4& color, float coverage);
    std::vector<glm::vec4> px_; // straight (not premultiplied) colours
    int w_;
    int h_;
};

} // namespace content::models
