/*
 * Places the code points of a text in a rectangle, measured at the pixel size they are drawn at.
 * layoutText settles the font size first, by bisection when best fit is on; each size tried goes
 * through measureAt, which picks the pixel size and has breakLines split the text. The finished
 * Block then loses the lines that do not fit if truncation is on, is aligned, and yields one pen
 * position for each drawn code point. Lines are index ranges into the caller's code points and
 * hold no text themselves.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine::ui {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool isSpace(char32_t c) noexcept {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

bool isCjk(char32_t c) noexcept {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool inSet(char32_t c, std::u32string_view set) noexcept {
    return set.find(c) != std::u32string_view::npos;
}

// Characters that must not start a line, and ones that must not end one.
bool noLineStart(char32_t c) noexcept {
    return inSet(c,
                 U"，。、！？；：）」』】》〉〕〗”’…—～·・ーぁぃぅぇぉっゃゅょァィゥェォッャュョ)]},.:;!?%");
}
bool noLineEnd(char32_t c) noexcept {
    return inSet(c, U"（「『【《〈〔〖“‘([{");
}

// Code points that take no room and draw nothing.
bool invisible(char32_t c) noexcept {
    return c < 0x20 || c == 0x7F || c == 0x200B || c == 0xFEFF;
}

struct Measure {
    FontStyle style;
    int pixelSize;
    float k; // units per pixel
    float spaceAdvance = 0.0f;

    float advance(char32_t c) const {
        if (c == U'\t') return spaceAdvance * 4.0f;
        if (c == U'\n' || invisible(c)) return 0.0f;
        const GlyphInfo* g = Fonts::glyph(style, pixelSize, c, false);
        return g ? g->advance * k : 0.0f;
    }
};

// A line grows until a character other than a space would pass the limit, then ends at the last
// allowed break, or right before that character if there is none. With letters 10 wide, a space 5
// and a limit of 40, "ab cd" reaches 35 at c; d would make 45, so the line ends at index 3 with
// width 20 and c starts the next. An empty text, or one ending in a newline, still gives a final
// empty line.
std::vector<TextLine> breakLines(std::u32string_view cps, const Measure& m, bool wrap, float maxWidth) {
    std::vector<TextLine> lines;
    std::vector<float> adv(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i)
        adv[i] = m.advance(cps[i]);
    auto widthOf = [&](std::size_t b, std::size_t e) {
        while (e > b && isSpace(cps[e - 1]))
            --e;
        float w = 0.0f;
        for (std::size_t i = b; i < e; ++i)
            w += adv[i];
        return w;
    };
    auto push = [&](std::size_t b, std::size_t e) { lines.push_back({b, e, widthOf(b, e), 0.0f, 0.0f}); };
    const bool wrapping = wrap && maxWidth > 0.0f;
    const float limit = maxWidth + 1e-3f;
    std::size_t lineStart = 0, lastBreak = kNone;
    float width = 0.0f;
    std::size_t i = 0;
    while (i < cps.size()) {
        const char32_t c = cps[i];
        if (c == U'\n') {
            push(lineStart, i);
            lineStart = i + 1;
            width = 0.0f;
            lastBreak = kNone;
            ++i;
            continue;
        }
        // Spaces may hang over the edge, since widthOf leaves them out at a line's end. The test i
        // > lineStart lets a character wider than the whole line stay on it; without that test the
        // loop would never advance.
        if (wrapping && !isSpace(c) && i > lineStart && width + adv[i] > limit) {
            const std::size_t brk = (lastBreak != kNone && lastBreak > lineStart) ? lastBreak : i;
            push(lineStart, brk);
            lineStart = brk;
            width = 0.0f;
            for (std::size_t j = brk; j < i; ++j)
                width += adv[j];
            lastBreak = kNone;
            for (std::size_t j = brk + 1; j <= i; ++j)
                if (canBreakBetween(cps[j - 1], cps[j])) lastBreak = j;
            continue; // look at c again on the new line
        }
        width += adv[i];
        if (i + 1 < cps.size() && canBreakBetween(c, cps[i + 1])) lastBreak = i + 1;
        ++i;
    }
    push(lineStart, cps.size());
    return lines;
}

struct Block {
    std::vector<TextLine> lines;
    FontMetrics metrics;
    Measure measure;
    float lineHeight = 0.0f;
    float height = 0.0f;
    float width = 0.0f;
};

bool measureAt(std::u32string_view cps, const TextSettings& s, int fontSize, float ppu, float maxWidth,
               Block& out) {
    // Rounding decides the real size: 15 units at 1.5 pixels per unit is 22.5, so 23 pixels, and
    // the glyphs measure as 23 / 1.5 = 15.33 units.
    const int wanted = static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu));
    const int px = std::clamp(wanted, 1, Fonts::kMaxPixelSize);
    const auto metrics = Fonts::metrics(s.style, px);
    if (!metrics) return false;
    out.metrics = *metrics;
    // One glyph pixel per screen pixel, so unscaled texts are drawn pixel for
    // pixel; only when the size had to be limited are the glyphs stretched.
    const float k = wanted == px ? 1.0f / ppu : static_cast<float>(fontSize) / static_cast<float>(px);
    out.measure = {s.style, px, k};
    // Tabs are measured from this, so it has to be set before breakLines runs.
    out.measure.spaceAdvance = out.measure.advance(U' ');
    out.lines = breakLines(cps, out.measure, s.wrap, maxWidth);
    out.lineHeight = metrics->lineHeight * k * s.lineSpacing;
    const float n = static_cast<float>(out.lines.size());
    // The first line takes ascent plus descent and each further one a line height, so lineSpacing
    // does not affect a single line.
    out.height = n > 0 ? (metrics->ascent + metrics->descent) * k + (n - 1.0f) * out.lineHeight : 0.0f;
    out.width = 0.0f;
    for (const TextLine& l : out.lines)
        out.width = std::max(out.width, l.width);
    return true;
}

} // namespace

// The order of the tests matters: closing punctuation is refused even after a space, and a run of
// spaces breaks only after its last one. A break may fall between 中 and 文 or a and 中, but not
// between 中 and ， or a and b.
bool canBreakBetween(char32_t a, char32_t b) noexcept {
    if (isSpace(b) || b == U'\n') return false;
    if (noLineStart(b)) return false;
    if (isSpace(a)) return true;
    if (noLineEnd(a)) return false;
    return isCjk(a) || isCjk(b);
}

TextLayout layoutText(std::u32string_view cps, const TextSettings& s, const glm::vec2& rectMin,
                      const glm::vec2& rectSize, float pixelsPerUnit) {
    TextLayout out;
    const float ppu = pixelsPerUnit > 0.0f && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1.0f;
    constexpr float eps = 1e-3f;
    int size = std::max(s.fontSize, 1);
    Block block;
    if (s.bestFit) {
        // With minSize above maxSize, only maxSize is tried, raised to 1 if it is lower.
        int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(lo, s.maxSize);
        auto fits = [&](int candidate, Block& b) {
            if (!measureAt(cps, s, candidate, ppu, rectSize.x, b)) return false;
            return b.height <= rectSize.y + eps && (s.wrap || b.width <= rectSize.x + eps);
        };
        // The largest size that fits (texts only grow with the size), else the minimum.
        int best = lo;
        // For sizes 10 to 40 this tries 25, then 33 if that fits or 17 if not, so at most five
        // layouts instead of 31.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            Block b;
            if (fits(mid, b)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    if (!measureAt(cps, s, size, ppu, rectSize.x, block)) {
        out.fontSize = size;
        return out;
    }
    const float k = block.measure.k;
    const float ascent = block.metrics.ascent * k;
    const float descent = block.metrics.descent * k;
    if (s.truncate && block.height > rectSize.y + eps) {
        std::size_t keep = 0;
        // For ascent 20, descent 5, line height 30 and a rectangle 90 high, keep is 1 + floor(65 /
        // 30) = 3 and the block becomes 85 high. A rectangle lower than one line keeps none.
        if (rectSize.y + eps >= ascent + descent)
            keep = 1 + static_cast<std::size_t>(
                           std::floor((rectSize.y + eps - ascent - descent) / block.lineHeight));
        block.lines.resize(std::min(keep, block.lines.size()));
        const float n = static_cast<float>(block.lines.size());
        block.height = n > 0 ? ascent + descent + (n - 1.0f) * block.lineHeight : 0.0f;
        block.width = 0.0f;
        for (const TextLine& l : block.lines)
            block.width = std::max(block.width, l.width);
    }
    out.fontSize = size;
    out.pixelSize = block.measure.pixelSize;
    out.unitsPerPixel = k;
    out.size = {block.width, block.height};
    // Judged after truncation, so a text that lost lines can still report that it fits.
    out.fits = block.height <= rectSize.y + eps && block.width <= rectSize.x + eps;

    // Relies on the order of TextAnchor: MiddleRight is 5, which gives column 2 and row 1.
    const int column = static_cast<int>(s.alignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;    // 0 upper, 1 middle, 2 lower
    const glm::vec2 rectMax = rectMin + rectSize;
    // The block hangs down from top, as y grows upwards. One taller than the rectangle sticks out
    // below, on both sides or above, depending on the row.
    float top = rectMax.y;
    if (row == 1) top = rectMin.y + rectSize.y * 0.5f + block.height * 0.5f;
    if (row == 2) top = rectMin.y + block.height;
    for (std::size_t li = 0; li < block.lines.size(); ++li) {
        TextLine line = block.lines[li];
        line.baseline = top - ascent - static_cast<float>(li) * block.lineHeight;
        line.x = rectMin.x;
        if (column == 1) line.x = rectMin.x + (rectSize.x - line.width) * 0.5f;
        if (column == 2) line.x = rectMax.x - line.width;
        float pen = line.x;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = cps[i];
            if (!isSpace(c) && !invisible(c)) out.glyphs.push_back({c, {pen, line.baseline}});
            pen += block.measure.advance(c);
        }
        out.lines.push_back(line);
    }
    return out;
}

} // namespace engine::ui
