/*
 * Turns a sprite, or a plain colour, into textured triangles for an element's rectangle. buildMesh
 * first shrinks the rectangle to the sprite's proportions if asked, except for sliced images, and
 * then hands it to the builder for the current type. The builders append to the mesh and do not
 * clear it. Sliced images without borders fall back to the simple quad.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIRect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {

void Image::setNativeSize() {
    if (!sprite_.valid()) return;
    gameObject().rectTransform().sizeDelta = sprite_.size();
}

void Image::setFillAmount(float amount) noexcept {
    // The NaN test is needed because clamp passes NaN through, and NaN would also slip past the
    // empty check in buildFilled.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// Shrinks one axis and shares the spare room out by the pivot. A 100 x 50 sprite in a 300 x 100
// rectangle becomes 200 wide; with pivot.x 0.5 the left edge moves in by 50, with 0 it stays. An
// empty sprite or rectangle is left alone, which also avoids dividing by zero.
void Image::fitAspect(glm::vec2& min, glm::vec2& max, const glm::vec2& pivot) const {
    const glm::vec2 native = sprite_.size();
    const glm::vec2 size = max - min;
    if (native.x <= 0.0f || native.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;
    const float spriteRatio = native.x / native.y;
    const float rectRatio = size.x / size.y;
    if (rectRatio > spriteRatio) {
        const float w = size.y * spriteRatio;
        min.x += (size.x - w) * pivot.x;
        max.x = min.x + w;
    } else {
        const float h = size.x / spriteRatio;
        min.y += (size.y - h) * pivot.y;
        max.y = min.y + h;
    }
}

void Image::buildMesh(const UIRect& rect, float, UIMesh& out) {
    glm::vec2 min = rect.min, max = rect.max();
    // The local origin lies at the pivot, so min.x = -30 with width 120 means a pivot of 0.25. A
    // rectangle with a zero side uses the centre instead of dividing by zero.
    const glm::vec2 pivot =
        rect.size.x != 0.0f && rect.size.y != 0.0f ? -rect.min / rect.size : glm::vec2(0.5f);
    if (preserveAspect_ && sprite_.valid() && type_ != Type::Sliced) fitAspect(min, max, pivot);
    switch (type_) {
    case Type::Simple:
        buildSimple(min, max, out);
        break;
    case Type::Sliced:
        buildSliced(min, max, out);
        break;
    case Type::Filled:
        buildFilled(min, max, out);
        break;
    }
}

void Image::buildSimple(glm::vec2 min, glm::vec2 max, UIMesh& out) const {
    out.addRect(sprite_.texture.get(), min, max, sprite_.uv(), drawColor());
}

void Image::buildSliced(glm::vec2 min, glm::vec2 max, UIMesh& out) const {
    const glm::vec4 b = sprite_.valid() ? glm::max(sprite_.border, glm::vec4(0.0f)) : glm::vec4(0.0f);
    if (b == glm::vec4(0.0f)) {
        buildSimple(min, max, out);
        return;
    }
    const glm::vec2 size = max - min;
    const glm::vec2 native = sprite_.size();
    // Borders in units; shrunk together when the rectangle is too small for them.
    float l = b.x, bottom = b.y, r = b.z, t = b.w;
    // Borders of 30 and 10 in a width of 20 are halved to 15 and 5, so the columns meet and do not
    // overlap.
    if (l + r > size.x && l + r > 0.0f) {
        const float k = size.x / (l + r);
        l *= k;
        r *= k;
    }
    if (bottom + t > size.y && bottom + t > 0.0f) {
        const float k = size.y / (bottom + t);
        bottom *= k;
        t *= k;
    }
    const glm::vec4 uv = sprite_.uv();
    const glm::vec2 uvSize{uv.z - uv.x, uv.w - uv.y};
    const float xs[4] = {min.x, min.x + l, max.x - r, max.x};
    const float ys[4] = {min.y, min.y + bottom, max.y - t, max.y};
    // Uses the unshrunk borders from the sprite, so a squeezed corner still shows its whole piece
    // of the picture.
    const float us[4] = {uv.x, uv.x + b.x / native.x * uvSize.x, uv.z - b.z / native.x * uvSize.x, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y / native.y * uvSize.y, uv.w - b.w / native.y * uvSize.y, uv.w};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Skips cells with no area, such as the middle column when the borders fill the width.
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            out.addRect(sprite_.texture.get(), {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]},
                        {us[col], vs[row], us[col + 1], vs[row + 1]}, drawColor());
        }
}

void Image::buildFilled(glm::vec2 min, glm::vec2 max, UIMesh& out) const {
    if (fillAmount_ <= 0.0f) return;
    const Texture* tex = sprite_.texture.get();
    glm::vec4 uv = sprite_.uv();
    const glm::vec4 color = drawColor();
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        const float f = fillAmount_;
        const bool fromFar = fillOrigin_ == 1; // right or top
        const float lo = min[axis], hi = max[axis];
        const float ulo = axis == 0 ? uv.x : uv.y, uhi = axis == 0 ? uv.z : uv.w;
        float nlo = lo, nhi = hi, nulo = ulo, nuhi = uhi;
        // Position and texture coordinate are cut by the same fraction, so the picture is cropped,
        // not squashed. From 0 to 200 at 0.25, the far origin keeps 150 to 200 and the last
        // quarter of the texture.
        if (fromFar) {
            nlo = hi - (hi - lo) * f;
            nulo = uhi - (uhi - ulo) * f;
        } else {
            nhi = lo + (hi - lo) * f;
            nuhi = ulo + (uhi - ulo) * f;
        }
        min[axis] = nlo;
        max[axis] = nhi;
        if (axis == 0) {
            uv.x = nulo;
            uv.z = nuhi;
        } else {
            uv.y = nulo;
            uv.w = nuhi;
        }
        out.addRect(tex, min, max, uv, color);
        return;
    }

    // Radial360: a fan around the centre. Directions are measured in the unit
    // square the rectangle is mapped from, so the sweep reaches the corners
    // at 45, 135, 225 and 315 degrees from the start, whatever the shape.
    const glm::vec2 center = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f;
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
    const float start = kStart[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = fillAmount_ * 360.0f;
    const float dir = fillClockwise_ ? -1.0f : 1.0f;
    std::vector<float> stops{0.0f};
    // A triangle's outer edge is straight, so each corner passed needs its own stop or it would be
    // cut off. At 0.5 the sweep is 180 and the stops are 0, 45, 135 and 180, giving three
    // triangles.
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < sweep) stops.push_back(corner);
    stops.push_back(sweep);
    auto vertexAt = [&](float along) {
        const float a = glm::radians(start + dir * along);
        glm::vec2 d{std::cos(a), std::sin(a)};
        // The larger component becomes 1 in size: 45 degrees gives (1, 1), a corner. Sine and
        // cosine are never both zero, so the division holds.
        d /= std::max(std::abs(d.x), std::abs(d.y)); // onto the square's edge
        const glm::vec2 t = (d + 1.0f) * 0.5f;
        return SpriteVertex{center + d * half, {glm::mix(uv.x, uv.z, t.x), glm::mix(uv.y, uv.w, t.y)}, color};
    };
    const SpriteVertex c{center, {(uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f}, color};
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        if (stops[i + 1] - stops[i] <= 0.0f) continue;
        out.addTriangle(tex, c, vertexAt(stops[i]), vertexAt(stops[i + 1]));
    }
}

} // namespace engine::ui
