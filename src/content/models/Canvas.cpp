/*
 * Paints shapes into a float RGBA buffer and rounds it to bytes at the end. A shape is a function
 * giving the signed distance to its edge plus a box around it; fill samples that function at pixel
 * centres, turns the distance into coverage and passes the colour to blend. The paint and draw
 * methods hand their pixels to blend directly, while erase lowers alpha in the buffer itself. Each
 * call works on what earlier calls left, so the order of calls is the order of the layers.
 */
#include "content/models/Canvas.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace content::models {

using glm::vec2;
using glm::vec4;

// Negative sizes become 0, which gives an empty canvas whose loops never run. px_ is initialised
// before w_ and h_, so its size has to come from the parameters.
Canvas::Canvas(int width, int height, const vec4& fill)
    : px_(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), fill),
      w_(std::max(width, 0)), h_(std::max(height, 0)) {}

// Source-over blending on straight colours. A full-alpha colour at coverage 0.5 over a pixel of
// alpha 0.5 gives as = 0.5 and ao = 0.75, so the new colour weighs 2/3 and the old one 1/3.
void Canvas::blend(int x, int y, const vec4& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0.0f) return;
    vec4& d = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    const float as = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float ao = as + d.a * (1.0f - as);
    // A result this transparent has no usable colour, and dividing by ao below would blow up.
    if (ao <= 1e-6f) {
        d = vec4(0.0f);
        return;
    }
    const glm::vec3 rgb = (glm::vec3(c) * as + glm::vec3(d) * d.a * (1.0f - as)) / ao;
    d = vec4(rgb, ao);
}

void Canvas::fill(const std::function<float(vec2)>& distance, const vec2& lo, const vec2& hi,
                  const std::function<vec4(vec2)>& color) {
    // One pixel of margin on each side, because a soft edge reaches half a pixel beyond the shape.
    // Clamping to the canvas keeps the loops short for boxes that lie partly outside.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x)) + 1);
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Coverage falls over one pixel across the edge: distance -0.5 or less is full, 0 is
            // half, 0.5 or more is none.
            const float cover = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
            if (cover > 0.0f) blend(x, y, color(p), cover);
        }
}

void Canvas::fill(const std::function<float(vec2)>& distance, const vec2& lo, const vec2& hi,
                  const vec4& color) {
    fill(distance, lo, hi, [&color](vec2) { return color; });
}

// Uses the same box and coverage as fill but scales alpha alone. The colour stays behind at alpha
// 0, where blend gives it no weight. Pixels are indexed without a check, so the clamped bounds are
// essential here.
void Canvas::erase(const std::function<float(vec2)>& distance, const vec2& lo, const vec2& hi) {
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 1);
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(hi.x)) + 1);
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(hi.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float cover = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
            px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)].a *=
                1.0f - cover;
        }
}

float Canvas::circleDistance(const vec2& p, const vec2& c, float r) {
    return glm::length(p - c) - r;
}

// Measures to a box shrunk by radius, then takes radius off again, which rounds the corners. For
// the box 0 to 10 with radius 2, the point (10, 5) gives q = (2, -3) and distance 2 - 2 = 0, on
// the edge. The radius must not exceed half the shorter side, or half turns negative.
float Canvas::roundRectDistance(const vec2& p, const vec2& lo, const vec2& hi, float radius) {
    const vec2 c = (lo + hi) * 0.5f;
    const vec2 half = (hi - lo) * 0.5f - vec2(radius);
    const vec2 q = glm::abs(p - c) - half;
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Canvas::segmentDistance(const vec2& p, const vec2& a, const vec2& b) {
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // t is the nearest place along the segment, held to its ends. A segment of zero length counts
    // as the point a, which avoids dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// The size comes from the nearest edge and the sign from counting the edges crossed by a ray
// towards +x: an odd count is inside. Fewer than three points give a huge distance, so nothing is
// covered.
float Canvas::polygonDistance(const vec2& p, const std::vector<vec2>& pts) {
    if (pts.size() < 3) return 1e9f;
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        d = std::min(d, segmentDistance(p, pts[j], pts[i]));
        const vec2 &a = pts[i], &b = pts[j];
        // Comparing both ends with the same > counts a shared corner once and skips level edges,
        // so b.y - a.y is never zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -d : d;
}

void Canvas::circle(const vec2& c, float r, const vec4& color) {
    fill([&](vec2 p) { return circleDistance(p, c, r); }, c - vec2(r), c + vec2(r), color);
}

void Canvas::ellipse(const vec2& c, const vec2& r, const vec4& color) {
    // Distance in the circle the ellipse is stretched from, scaled by the smaller radius: close enough for
    // shapes.
    const float k = std::min(r.x, r.y);
    // With radii 10 and 5, a point 2 pixels beyond the long end measures (1.2 - 1) * 5 = 1, so the
    // edge is softer there. Both radii must be above zero.
    fill([&](vec2 p) { return (glm::length((p - c) / r) - 1.0f) * k; }, c - r, c + r, color);
}

// The stroke is centred on r: radius 10 and width 4 cover 8 to 12.
void Canvas::ring(const vec2& c, float r, float width, const vec4& color) {
    fill([&](vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; }, c - vec2(r + width),
         c + vec2(r + width), color);
}

void Canvas::roundRect(const vec2& lo, const vec2& hi, float radius, const vec4& color) {
    fill([&](vec2 p) { return roundRectDistance(p, lo, hi, radius); }, lo, hi, color);
}

void Canvas::line(const vec2& a, const vec2& b, float width, const vec4& color) {
    const float h = width * 0.5f;
    fill([&](vec2 p) { return segmentDistance(p, a, b) - h; }, glm::min(a, b) - vec2(h),
         glm::max(a, b) + vec2(h), color);
}

void Canvas::polygon(const std::vector<vec2>& pts, const vec4& color) {
    // The box below starts from pts[0], so an empty list has to leave here.
    if (pts.size() < 3) return;
    vec2 lo = pts[0], hi = pts[0];
    for (const vec2& q : pts) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    fill([&](vec2 p) { return polygonDistance(p, pts); }, lo, hi, color);
}

void Canvas::arc(const vec2& c, float r, float a0, float a1, float width, const vec4& color) {
    const float h = width * 0.5f;
    const vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0)), e1 = c + r * vec2(std::cos(a1), std::sin(a1));
    auto within = [&](float a) {
        // Is angle a between a0 and a1 going the positive way?
        const float span = std::fmod(a1 - a0 + 8.0f * glm::pi<float>(), glm::two_pi<float>());
        // fmod keeps the sign of its first argument, so four whole turns are added to make it
        // positive. In degrees, from 350 to 10 the span is 20, and angle 0 has offset 10, which is
        // within.
        const float off = std::fmod(a - a0 + 8.0f * glm::pi<float>(), glm::two_pi<float>());
        return off <= span;
    };
    fill(
        [&](vec2 p) {
            const vec2 d = p - c;
            const float a = std::atan2(d.y, d.x);
            if (within(a)) return std::abs(glm::length(d) - r) - h;
            // Beyond the sweep the nearer end point counts, which gives the stroke round caps.
            return std::min(glm::length(p - e0), glm::length(p - e1)) - h;
        },
        c - vec2(r + width), c + vec2(r + width), color);
}

void Canvas::paint(const std::function<vec4(vec2)>& color) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            blend(x, y, color({x + 0.5f, y + 0.5f}), 1.0f);
}

// Filtering is done on premultiplied colours, so the hidden colour of transparent texels doesn't
// bleed into the edges. Pixels touched by the box are drawn at full coverage, without a soft
// border.
void Canvas::draw(const engine::Picture& pic, const vec2& lo, const vec2& hi, bool premultiplied) {
    if (pic.empty() || hi.x <= lo.x || hi.y <= lo.y) return;
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, pic.width - 1);
        y = std::clamp(y, 0, pic.height - 1);
        const glm::u8vec4 v = pic.pixel(x, y);
        vec4 c = vec4(v) / 255.0f;
        if (!premultiplied) c = vec4(glm::vec3(c) * c.a, c.a);
        return c; // premultiplied
    };
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
              y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    const int x1 = std::min(w_, static_cast<int>(std::ceil(hi.x))),
              y1 = std::min(h_, static_cast<int>(std::ceil(hi.y)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Subtracting 0.5 puts texel centres on whole numbers. A picture 2 wide over 4 pixels
            // gives u = -0.25 for the first one; both its columns clamp to texel 0.
            const float u = ((x + 0.5f) - lo.x) / (hi.x - lo.x) * pic.width - 0.5f;
            const float v = ((y + 0.5f) - lo.y) / (hi.y - lo.y) * pic.height - 0.5f;
            const int ix = static_cast<int>(std::floor(u)), iy = static_cast<int>(std::floor(v));
            const float fx = u - ix, fy = v - iy;
            const vec4 s = glm::mix(glm::mix(texel(ix, iy), texel(ix + 1, iy), fx),
                                    glm::mix(texel(ix, iy + 1), texel(ix + 1, iy + 1), fx), fy);
            // Besides saving work, this guards the division that turns the sample back into the
            // straight colour blend expects.
            if (s.a <= 1e-4f) continue;
            blend(x, y, vec4(glm::vec3(s) / s.a, s.a), 1.0f);
        }
}

engine::Picture Canvas::picture() const {
    engine::Picture out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Channels may lie above 1 in the buffer and would not fit a byte. The result keeps
            // straight alpha.
            const vec4 c = glm::clamp(
                px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)],
                0.0f, 1.0f);
            out.setPixel(x, y, glm::u8vec4(glm::round(c * 255.0f)));
        }
    return out;
}

} // namespace content::models
