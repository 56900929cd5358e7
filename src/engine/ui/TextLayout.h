// Lays out a text in a rectangle: lines broken at newlines and, with
// wrapping, where the next word would run past the right edge; Chinese and
// Japanese characters may break anywhere, except that closing punctuation
// (such as "，" or "。") never starts a line and opening brackets never end
// one; a word longer than the line is broken between letters. Lines are
// aligned in nine ways, and best fit picks the largest font size between a
// minimum and a maximum at which the text fits the rectangle.
//
// Sizes are in the element's local units. The font is rasterised at
// fontSize x pixelsPerUnit pixels (rounded), so the text is crisp on the
// screen it is drawn on; measurements follow that pixel size.
#pragma once

#include "engine/ui/Font.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextSettings {
    FontStyle style = FontStyle::Normal;
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = true;      // break lines at the rectangle's width
    bool truncate = false; // drop the lines that do not fit the rectangle's height
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

struct TextLine {
    std::size_t begin = 0; // code point range, without the line break
    std::size_t end = 0;
    float width = 0.0f;    // without trailing spaces
    float x = 0.0f;        // left end, local units
    float baseline = 0.0f; // local y
};

struct PlacedGlyph {
    char32_t codePoint = 0;
    glm::vec2 pen{0.0f}; // on the baseline, local units
};

struct TextLayout {
    std::vector<TextLine> lines;
    std::vector<PlacedGlyph> glyphs; // every drawn code point (no spaces or control characters)
    int fontSize = 0;                // after best fit
    int pixelSize = 0;               // the size rasterised at
    float unitsPerPixel = 1.0f;
    glm::vec2 size{0.0f}; // widest line and height of all lines, local units
    bool fits = true;     // all lines fit inside the rectangle
};

[[nodiscard]] TextLayout layoutText(std::u32string_view text, const TextSettings& settings,
                                    const glm::vec2& rectMin, const glm::vec2& rectSize, float pixelsPerUnit);

// True when a line may break between a and b (b would start the next line).
[[nodiscard]] bool canBreakBetween(char32_t a, char32_t b) noexcept;

} // namespace engine::ui
