/*
 * Opens font faces through SDL_ttf, measures glyphs and packs their bitmaps into shared atlas
 * pages. One Library holds the state: open fonts by style and size, glyph records by key, and the
 * pages. Fonts::glyph() measures a glyph at its first request, draws it into a page only when
 * asked to raster, and reuses the record afterwards. Drawing changes only the page's picture and
 * marks it dirty, so flush() has to run before the texture shows new glyphs.
 */
#include "engine/ui/Font.h"

#include "engine/log/Log.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace engine::ui {
namespace {

constexpr int kPadding = 1; // transparent border around each glyph against bleeding

// One entry per style, indexed by styleIndex(). A failure at one pixel size also stops attempts at
// other sizes not yet open, until setFontFile() or clear() resets it.
struct FaceFile {
    std::string path;
    int index = 0;
    bool failed = false; // opening failed once: logged, not tried again
};

// Shelf packing: rows of glyphs, each row as tall as its tallest glyph.
struct Page {
    Picture pixels;
    std::shared_ptr<Texture> texture;
    int shelfY = 0;      // top of the current row
    int shelfHeight = 0; // its height so far
    int cursorX = 0;
    // True while pixels holds glyphs that the texture has not received.
    bool dirty = false;
};

struct Library {
    std::array<FaceFile, 2> files{{{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2, false},
                                   {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2, false}}};
    bool initialisedTtf = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts; // (style, pixel size)
    // Fonts::glyph() returns pointers into this map. An unordered_map keeps its elements in place
    // when it grows, so they stay valid until the record is erased.
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs;
    // Unlike the glyph records, pages move when the vector grows, so a Page reference must not be
    // kept across a call that may add one.
    std::vector<Page> pages;
    int rasterised = 0;

    ~Library() { close(); }

    // Fonts have to be closed while SDL_ttf is still initialised, so TTF_Quit() comes after them.
    // The file choices are left alone.
    void close() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
        glyphs.clear();
        pages.clear();
        if (initialisedTtf) {
            TTF_Quit();
            initialisedTtf = false;
        }
    }
};

Library& lib() {
    static Library l;
    return l;
}

int styleIndex(FontStyle s) {
    return s == FontStyle::Bold ? 1 : 0;
}

int clampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, Fonts::kMaxPixelSize);
}

// Opens each style and size once and keeps it. The size goes into the key as given, so callers
// clamp it first.
TTF_Font* font(FontStyle style, int pixelSize) {
    Library& l = lib();
    const int si = styleIndex(style);
    const auto key = std::make_pair(si, pixelSize);
    if (auto it = l.fonts.find(key); it != l.fonts.end()) return it->second;
    FaceFile& file = l.files[static_cast<std::size_t>(si)];
    if (file.failed) return nullptr;
    if (!l.initialisedTtf) { // SDL2_ttf counts its users, so this is ours to quit
        if (TTF_Init() != 0) {
            log::write(std::string("fonts unavailable: ") + TTF_GetError());
            file.failed = true;
            return nullptr;
        }
        l.initialisedTtf = true;
    }
    TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!f) {
        log::write("font not loaded: " + file.path + " face " + std::to_string(file.index) + ": " +
                   TTF_GetError());
        file.failed = true;
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    l.fonts.emplace(key, f);
    return f;
}

std::uint64_t glyphKey(int si, int size, char32_t cp) {
    // The code point takes the low 21 bits, enough for 0x10FFFF, the size starts at bit 21 and the
    // style at bit 40. Bold 'A' at size 16 is (1 << 40) | (16 << 21) | 0x41. setFontFile() reads
    // the style back from bit 40 up, so the two must change together.
    return (static_cast<std::uint64_t>(si) << 40) | (static_cast<std::uint64_t>(size) << 21) |
           static_cast<std::uint64_t>(cp & 0x1FFFFF);
}

// The code point the font draws for cp: cp itself, or a stand-in.
std::uint32_t drawable(TTF_Font* f, char32_t cp) {
    if (cp <= 0x10FFFF && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)))
        return static_cast<std::uint32_t>(cp);
    // The Unicode replacement character is preferred; '?' is the last resort and is returned
    // without asking the font.
    if (TTF_GlyphIsProvided32(f, 0xFFFD)) return 0xFFFD;
    return '?';
}

Page& newPage() {
    Library& l = lib();
    Page p;
    // White everywhere so filtered edges fade to white, not to black.
    p.pixels = Picture(Fonts::kPageSize, Fonts::kPageSize, {1.0f, 1.0f, 1.0f, 0.0f});
    p.texture = Texture::fromPicture(p.pixels);
    l.pages.push_back(std::move(p));
    return l.pages.back();
}

// Finds room for a w x h box; returns the page and its top-left corner.
bool allocate(int w, int h, int& pageIndex, int& x, int& y) {
    Library& l = lib();
    // A box larger than a page would not fit even on a new one.
    if (w > Fonts::kPageSize || h > Fonts::kPageSize) return false;
    if (l.pages.empty()) newPage();
    // Only the last page is tried; gaps on earlier ones stay empty. Boxes of 10 x 12 and 8 x 15 on
    // a fresh page go to (0, 0) and (10, 0), the row grows to 15, and the next row starts at y =
    // 15.
    Page* p = &l.pages.back();
    if (p->cursorX + w > Fonts::kPageSize) { // next row
        p->shelfY += p->shelfHeight;
        p->shelfHeight = 0;
        p->cursorX = 0;
    }
    // Checked for each box, not only on a new row: a tall glyph can overrun the bottom in a row
    // where shorter ones fitted.
    if (p->shelfY + h > Fonts::kPageSize) {
        p = &newPage();
    }
    pageIndex = static_cast<int>(l.pages.size()) - 1;
    x = p->cursorX;
    y = p->shelfY;
    p->cursorX += w;
    p->shelfHeight = std::max(p->shelfHeight, h);
    return true;
}

void rasterise(TTF_Font* f, std::uint32_t cp, GlyphInfo& g) {
    // Set before anything can fail, so a glyph that is blank or cannot be drawn is not tried again
    // at each request.
    g.rasterised = true;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // alphaAt() reads alpha from the top byte of a 32-bit pixel, which holds only for this format.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!c) return;
        s = c;
    }
    SDL_LockSurface(s);
    auto alphaAt = [s](int x, int y) {
        // The pitch is in bytes and may include padding, so rows are stepped in bytes before the
        // cast to pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
        return static_cast<std::uint8_t>(row[x] >> 24);
    };
    // The inked part of the surface.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    // The box starts inverted, so x1 is still -1 afterwards if no pixel has ink, as with a space;
    // such a glyph takes no atlas room.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        // Both ends are inclusive: ink in columns 3 to 9 is 7 wide, and 9 with the padding.
        const int w = x1 - x0 + 1 + 2 * kPadding;
        const int h = y1 - y0 + 1 + 2 * kPadding;
        int pageIndex = 0, px = 0, py = 0;
        if (allocate(w, h, pageIndex, px, py)) {
            // Looked up only after allocate(), which may have added a page and moved the others.
            Page& page = lib().pages[static_cast<std::size_t>(pageIndex)];
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    page.pixels.setPixel(px + kPadding + x - x0, py + kPadding + y - y0,
                                         {255, 255, 255, alphaAt(x, y)});
            page.dirty = true;
            // The surface's left edge is at the pen, or at the glyph's left
            // bearing when that is negative; its top row is the font's ascent.
            const int ascent = TTF_FontAscent(f);
            // With minx -2 and x0 0 the box starts at -3: the ink at -2 less one pixel of padding.
            // With ascent 20 and y0 5 its top is 16 above the baseline, so a box 12 high has its
            // lower edge at 4.
            const float left = static_cast<float>(std::min(0, minx) + x0 - kPadding);
            const float top = static_cast<float>(ascent - y0 + kPadding);
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            g.offset = {left, top - g.size.y};
            g.page = pageIndex;
            const float ps = static_cast<float>(Fonts::kPageSize);
            // Pictures are stored top row first, and v = 0 is the bottom row.
            g.uv = {static_cast<float>(px) / ps, 1.0f - static_cast<float>(py + h) / ps,
                    static_cast<float>(px + w) / ps, 1.0f - static_cast<float>(py) / ps};
            ++lib().rasterised;
        } else {
            log::write("glyph too large for the atlas: code point " + std::to_string(cp));
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

} // namespace

// Erases this style's glyph records, so pointers glyph() returned for them become invalid. The new
// file is not opened here but at the next request that needs it.
void Fonts::setFontFile(FontStyle style, const std::string& path, int faceIndex) {
    Library& l = lib();
    const int si = styleIndex(style);
    for (auto it = l.fonts.begin(); it != l.fonts.end();) {
        if (it->first.first == si) {
            TTF_CloseFont(it->second);
            it = l.fonts.erase(it);
        } else {
            ++it;
        }
    }
    // Glyphs of that style are measured again; their old bitmaps stay unused in the atlas.
    std::erase_if(l.glyphs, [si](const auto& kv) { return static_cast<int>(kv.first >> 40) == si; });
    l.files[static_cast<std::size_t>(si)] = {path, faceIndex, false};
}

bool Fonts::available(FontStyle style) {
    // One size is enough to ask about, since failure is recorded per file; the font opened here
    // stays cached.
    return font(style, 16) != nullptr;
}

std::optional<FontMetrics> Fonts::metrics(FontStyle style, int pixelSize) {
    TTF_Font* f = font(style, clampSize(pixelSize));
    if (!f) return std::nullopt;
    FontMetrics m;
    m.ascent = static_cast<float>(TTF_FontAscent(f));
    // SDL_ttf gives the descent as a negative offset from the baseline; -5 becomes a distance of
    // 5.
    m.descent = static_cast<float>(-TTF_FontDescent(f));
    m.lineHeight = static_cast<float>(TTF_FontLineSkip(f));
    return m;
}

const GlyphInfo* Fonts::glyph(FontStyle style, int pixelSize, char32_t codePoint, bool raster) {
    pixelSize = clampSize(pixelSize);
    TTF_Font* f = font(style, pixelSize);
    if (!f) return nullptr;
    Library& l = lib();
    const std::uint64_t key = glyphKey(styleIndex(style), pixelSize, codePoint);
    auto it = l.glyphs.find(key);
    if (it == l.glyphs.end()) {
        GlyphInfo g;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(f, drawable(f, codePoint), &minx, &maxx, &miny, &maxy, &advance) == 0)
            g.advance = static_cast<float>(advance);
        it = l.glyphs.emplace(key, g).first;
    }
    // A glyph first asked for without raster is drawn at a later request, into the same record, so
    // pointers already handed out see the size and page filled in.
    if (raster && !it->second.rasterised) rasterise(f, drawable(f, codePoint), it->second);
    return &it->second;
}

int Fonts::pageCount() {
    return static_cast<int>(lib().pages.size());
}

const Texture* Fonts::page(int index) {
    Library& l = lib();
    if (index < 0 || index >= static_cast<int>(l.pages.size())) return nullptr;
    // The texture is held through a shared_ptr, so adding pages does not move it; clear() lets go
    // of it.
    return l.pages[static_cast<std::size_t>(index)].texture.get();
}

void Fonts::flush() {
    for (Page& p : lib().pages) {
        if (!p.dirty) continue;
        // Sends the whole picture once, however many glyphs were added since the last flush.
        p.texture->setPicture(p.pixels);
        p.dirty = false;
    }
}

int Fonts::rasterisedCount() {
    return lib().rasterised;
}

void Fonts::clear() {
    Library& l = lib();
    const auto files = l.files;
    // Drops the fonts, glyph records and pages, so pointers from glyph() must not be used after
    // this. The chosen files are kept, and with failed reset below, one that would not open is
    // tried again.
    l.close();
    l.files = files;
    for (FaceFile& f : l.files)
        f.failed = false;
    l.rasterised = 0;
}

} // namespace engine::ui
