/*
 * Turns a string into coloured glyph rectangles in two stages. setText decodes the string to code
 * points, and layoutFor places them in a rectangle, keeping one cached result that layout and
 * buildMesh share. buildMesh then looks up each placed glyph and adds its rectangles from back to
 * front. The preferred sizes bypass the cache and lay the text out afresh on each call.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/Utf8.h"

#include <limits>

namespace engine::ui {

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    codePoints_ = decodeUtf8(text_);
    // layoutFor does not compare the code points, so a new text has to drop the cached layout
    // here; changed settings are noticed there by comparison.
    layoutValid_ = false;
}

void Text::setBestFit(bool on, int minSize, int maxSize) noexcept {
    settings_.bestFit = on;
    settings_.minSize = minSize;
    settings_.maxSize = maxSize;
}

void Text::setShadow(bool on, const glm::vec4& color, const glm::vec2& offset) {
    shadow_ = on;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Text::setOutline(bool on, const glm::vec4& color, float distance) {
    outline_ = on;
    outlineColor_ = color;
    outlineDistance_ = distance;
}

const TextLayout& Text::layoutFor(const glm::vec2& min, const glm::vec2& size, float ppu) {
    if (!layoutValid_ || layoutSettings_ != settings_ || layoutMin_ != min || layoutSize_ != size ||
        layoutPpu_ != ppu) {
        layout_ = layoutText(codePoints_, settings_, min, size, ppu);
        layoutValid_ = true;
        layoutSettings_ = settings_;
        layoutMin_ = min;
        layoutSize_ = size;
        layoutPpu_ = ppu;
    }
    return layout_;
}

const TextLayout& Text::layout() {
    const auto rect = rectOf(gameObject());
    Canvas* canvas = canvasOf(gameObject());
    if (!rect || !canvas) {
        layout_ = TextLayout{};
        // The empty result must not pass for a cached layout, or a later call with the old
        // rectangle would return it.
        layoutValid_ = false;
        return layout_;
    }
    return layoutFor(rect->min, rect->size, canvas->scaleFactor());
}

float Text::preferredWidth() {
    Canvas* canvas = canvasOf(gameObject());
    TextSettings s = settings_;
    s.wrap = false;
    s.bestFit = false;
    s.truncate = false;
    // Practically unlimited, yet far enough below the largest float that adding sizes cannot
    // overflow to infinity.
    const float big = std::numeric_limits<float>::max() / 4.0f;
    return layoutText(codePoints_, s, {0, 0}, {big, big}, canvas ? canvas->scaleFactor() : 1.0f).size.x;
}

float Text::preferredHeight() {
    const auto rect = rectOf(gameObject());
    Canvas* canvas = canvasOf(gameObject());
    TextSettings s = settings_;
    s.bestFit = false;
    s.truncate = false;
    // A width of 0 turns wrapping off in layoutText, so without a rectangle only newlines separate
    // the lines.
    const float width = rect ? rect->size.x : 0.0f;
    const float big = std::numeric_limits<float>::max() / 4.0f;
    return layoutText(codePoints_, s, {0, 0}, {width, big}, canvas ? canvas->scaleFactor() : 1.0f).size.y;
}

void Text::buildMesh(const UIRect& rect, float pixelsPerUnit, UIMesh& out) {
    const TextLayout& l = layoutFor(rect.min, rect.size, pixelsPerUnit);
    if (l.glyphs.empty()) return;
    const float k = l.unitsPerPixel;
    const glm::vec4 main = drawColor();
    auto emit = [&](const glm::vec2& shift, const glm::vec4& color) {
        for (const PlacedGlyph& pg : l.glyphs) {
            const GlyphInfo* g = Fonts::glyph(settings_.style, l.pixelSize, pg.codePoint, true);
            if (!g || g->page < 0) continue;
            const glm::vec2 lo = pg.pen + g->offset * k + shift;
            out.addRect(Fonts::page(g->page), lo, lo + g->size * k, g->uv, color);
        }
    };
    // The shadow fades with the label: its alpha of 0.5 at a main alpha of 0.4 gives 0.2.
    if (shadow_)
        emit(shadowOffset_, {shadowColor_.r, shadowColor_.g, shadowColor_.b, shadowColor_.a * main.a});
    if (outline_) {
        const glm::vec4 c{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a * main.a};
        const float d = outlineDistance_;
        // Puts the diagonal copies as far out as the straight ones: for d = 2, e is 1.4142 and (e,
        // e) is 2 long.
        const float e = d * 0.7071f;
        for (const glm::vec2 shift : {glm::vec2(d, 0), glm::vec2(-d, 0), glm::vec2(0, d), glm::vec2(0, -d),
                                      glm::vec2(e, e), glm::vec2(-e, e), glm::vec2(e, -e), glm::vec2(-e, -e)})
            emit(shift, c);
    }
    emit({0.0f, 0.0f}, main);
}

} // namespace engine::ui
