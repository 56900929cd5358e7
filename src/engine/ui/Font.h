// The interface's fonts and their glyph cache. Texts are drawn with Noto Sans
// CJK SC (regular and bold), which covers Chinese and Latin in one face, read
// through SDL2_ttf. Every glyph is rasterised once per (style, pixel size,
// code point) into a shared atlas of 1024 x 1024 pages (white, coverage in
// alpha), which all texts draw from. Measuring needs only the advances, so
// layout works without ever drawing.
//
// A missing font file is reported once in the log; texts in that style then
// measure as empty and draw nothing.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Texture;
}

namespace engine::ui {

enum class FontStyle { Normal, Bold };

// One glyph at one pixel size. Distances are pixels, y up from the baseline.
struct GlyphInfo {
    float advance = 0.0f;
    // Whether the bitmap below is filled in (see Fonts::glyph).
    bool rasterised = false;
    // The bitmap's bottom-left corner relative to the pen on the baseline, and
    // its size; zero size for blanks such as spaces.
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};
    int page = -1;      // atlas page, -1 for blanks
    glm::vec4 uv{0.0f}; // u0, v0 (bottom), u1, v1 (top)
};

struct FontMetrics {
    float ascent = 0.0f;     // pixels above the baseline
    float descent = 0.0f;    // pixels below it (positive)
    float lineHeight = 0.0f; // baseline to baseline
};

class Fonts {
public:
    static constexpr int kPageSize = 1024;
    // Pixel sizes are limited to this so a glyph always fits on a page.
    static constexpr int kMaxPixelSize = 256;

    // The font file and face of a style. Defaults: face 2 (Simplified
    // Chinese) of /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc and
    // of NotoSansCJK-Bold.ttc. Forgets what was loaded for that style.
    static void setFontFile(FontStyle style, const std::string& path, int faceIndex);

    // True when the style's font can be opened.
    [[nodiscard]] static bool available(FontStyle style);
    [[nodiscard]] static std::optional<FontMetrics> metrics(FontStyle style, int pixelSize);

    // The glyph of a code point at a pixel size; with raster, its bitmap is put
    // into the atlas if it is not there yet. Code points the font lacks show
    // as U+FFFD (or "?"). nullptr when the font is not available. The pointer
    // stays valid until clear().
    [[nodiscard]] static const GlyphInfo* glyph(FontStyle style, int pixelSize, char32_t codePoint,
                                                bool raster);

    // Atlas pages; textures are brought up to date by flush().
    [[nodiscard]] static int pageCount();
    [[nodiscard]] static const Texture* page(int index);
    // Hands glyphs rasterised since the last flush to the page textures. The
    // interface renderer calls it once per frame after building its meshes.
    static void flush();

    // Glyph bitmaps made so far (each made once).
    [[nodiscard]] static int rasterisedCount();

    // Closes the fonts and empties the atlas (glyph pointers become invalid).
    static void clear();
};

} // namespace engine::ui
