// Texts: UTF-8 decoding that survives bad bytes, and the layout of mixed
// Chinese and English strings (widths, wrapping and where lines may break,
// alignment, best fit, truncation) with the real font, plus the glyph atlas
// that rasterises every glyph once.
#include "support/UiTestSupport.h"

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

#include <string>

namespace {

using namespace engine::ui;
using uitest::centered;
using uitest::UiTest;

TEST(Utf8, DecodesMixedChineseAndLatin) {
    EXPECT_EQ(decodeUtf8("A中文 ok"), U"A中文 ok");
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
    EXPECT_EQ(encodeUtf8(U"A中文\U0001F600"), "A中文\xF0\x9F\x98\x80");
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    const std::pair<std::string, std::u32string> cases[] = {
        {"a\xFF"
         "b",
         U"a\uFFFDb"},                                     // never valid
        {"\x80", U"\uFFFD"},                               // stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong "/"
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},           // overlong, three bytes
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\xE4\xB8", U"\uFFFD\uFFFD"},                     // cut off at the end
        {"\xE4\xB8"
         "A",
         U"\uFFFD\uFFFDA"},                                   // cut off before a letter
        {std::string("x\0y", 3), std::u32string(U"x\0y", 3)}, // NUL is a character
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(decodeUtf8(in), out);
    EXPECT_EQ(encodeUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
}

class TextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (!Fonts::available(FontStyle::Normal)) GTEST_SKIP() << "Noto Sans CJK is not installed";
        canvas = makeCanvas();
    }
    Text* label(const std::string& s, const glm::vec2& size, int fontSize = 28) {
        Text* t = element("label", &canvas->gameObject(), centered({0, 0}, size))->addComponent<Text>();
        t->setFontSize(fontSize);
        t->setText(s);
        return t;
    }
    // The lines as text.
    static std::string lineText(const std::string& s, const TextLayout& l, std::size_t i) {
        const std::u32string cps = decodeUtf8(s);
        return encodeUtf8(
            std::u32string_view(cps).substr(l.lines[i].begin, l.lines[i].end - l.lines[i].begin));
    }
    Canvas* canvas = nullptr;
};

TEST_F(TextTest, WidthGrowsWithEveryGlyph) {
    Text* t = label("", {2000, 100});
    t->setWrap(false);
    float last = 0.0f;
    for (const char* s : {"A", "AB", "AB中", "AB中文", "AB中文 ok"}) {
        t->setText(s);
        const float w = t->preferredWidth();
        EXPECT_GT(w, last) << s;
        last = w;
    }
    // A Chinese character is one font size wide; Latin letters are narrower.
    t->setText("中文中文");
    EXPECT_NEAR(t->preferredWidth(), 4 * 28.0f, 4 * 1.5f);
    t->setText("abcd");
    EXPECT_LT(t->preferredWidth(), 4 * 28.0f * 0.8f);
    // The empty text takes no room.
    t->setText("");
    EXPECT_EQ(t->preferredWidth(), 0.0f);
    EXPECT_TRUE(t->layout().glyphs.empty());
}

TEST_F(TextTest, LongMixedTextsWrapInsideTheRectangle) {
    const std::string s = "升级士兵可以提升战斗力 Level up your soldiers to raise their power 获得更多金币";
    Text* t = label(s, {300, 600});
    const TextLayout& l = t->layout();
    ASSERT_GT(l.lines.size(), 3u);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_LE(l.lines[i].width, 300.0f + 1e-3f) << i;
        if (i > 0) {
            EXPECT_LT(l.lines[i].baseline, l.lines[i - 1].baseline);
        }
    }
    // Every line but the last is filled reasonably: breaking is greedy.
    EXPECT_GT(l.lines[0].width, 300.0f - 2 * 28.0f);
    // English words stay whole: no line ends between two letters.
    const std::u32string cps = decodeUtf8(s);
    auto letter = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); };
    for (std::size_t i = 0; i + 1 < l.lines.size(); ++i) {
        const std::size_t at = l.lines[i].end;
        EXPECT_FALSE(at > 0 && letter(cps[at - 1]) && letter(cps[at])) << "line " << i << " splits a word";
    }
    // The lines put together give the text back.
    std::string joined;
    for (std::size_t i = 0; i < l.lines.size(); ++i)
        joined += lineText(s, l, i);
    EXPECT_EQ(joined, s);
    // Every glyph lies inside the rectangle horizontally.
    const auto r = engine::ui::rectOf(t->gameObject()).value();
    for (const PlacedGlyph& g : l.glyphs) {
        EXPECT_GE(g.pen.x, r.min.x - 1e-3f);
        EXPECT_LE(g.pen.x, r.max().x);
    }
}

struct BreakCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST_F(TextTest, LinesBreakAtSpacesAndBetweenChineseCharacters) {
    const BreakCase cases[] = {
        // Latin breaks at spaces only; the space stays at the end of the line.
        {"hello world", 100, {"hello ", "world"}},
        // Chinese breaks between any two characters...
        {"中文中文中文", 60, {"中文", "中文", "中文"}},
        // ...but "，" and "。" never start a line: the character before goes along.
        {"中文，中文。", 60, {"中", "文，", "中", "文。"}},
        // An opening bracket never ends a line, a closing one never starts one.
        {"中文「中文」", 90, {"中文", "「中", "文」"}},
        // A word longer than the line is broken between letters.
        {"abcdefghijklmnop", 60, {"abcd", "efgh", "ijkl", "mnop"}},
        // Newlines always break, and keep empty lines.
        {"中\n\n文", 1000, {"中", "", "文"}},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::u32string cps = decodeUtf8(c.text);
        TextSettings s;
        s.fontSize = 28;
        const TextLayout l = layoutText(cps, s, {0, 0}, {c.width, 1000}, 1.0f);
        std::vector<std::string> got;
        for (const TextLine& line : l.lines)
            got.push_back(encodeUtf8(std::u32string_view(cps).substr(line.begin, line.end - line.begin)));
        if (std::string(c.text) == "abcdefghijklmnop") {
            // Letter widths vary: check only that the pieces fit and join up.
            std::string joined;
            for (std::size_t i = 0; i < l.lines.size(); ++i) {
                EXPECT_LE(l.lines[i].width, c.width + 1e-3f);
                joined += got[i];
            }
            EXPECT_EQ(joined, c.text);
            EXPECT_GT(got.size(), 2u);
        } else {
            EXPECT_EQ(got, c.lines);
        }
    }
}

TEST_F(TextTest, NineWayAlignment) {
    const glm::vec2 min{-200, -100}, size{400, 200};
    const std::u32string cps = U"对齐 Align";
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        TextSettings s;
        s.alignment = static_cast<TextAnchor>(a);
        const TextLayout l = layoutText(cps, s, min, size, 1.0f);
        ASSERT_EQ(l.lines.size(), 1u);
        const TextLine& line = l.lines[0];
        const float left = line.x, right = line.x + line.width;
        switch (a % 3) {
        case 0:
            EXPECT_NEAR(left, -200, 1e-3f);
            break;
        case 1:
            EXPECT_NEAR(left + right, 0, 1e-3f);
            break;
        case 2:
            EXPECT_NEAR(right, 200, 1e-3f);
            break;
        }
        // The block's top, middle or bottom meets the rectangle's.
        const float blockTop = (a / 3 == 0) ? 100.0f : (a / 3 == 1) ? l.size.y * 0.5f : -100.0f + l.size.y;
        EXPECT_LT(line.baseline, blockTop);
        EXPECT_GT(line.baseline, blockTop - l.size.y);
    }
}

TEST_F(TextTest, BestFitShrinksLongTextsAndKeepsShortOnesLarge) {
    Text* t = label("短", {400, 100});
    t->setBestFit(true, 10, 40);
    EXPECT_EQ(t->layout().fontSize, 40);
    t->setText("这是一段很长的说明文字，需要缩小字号才能放进这个小小的框里 with some English too");
    const TextLayout& l = t->layout();
    EXPECT_LT(l.fontSize, 40);
    EXPECT_GE(l.fontSize, 10);
    EXPECT_TRUE(l.fits);
    EXPECT_LE(l.size.y, 100.0f + 1e-3f);
    // One size up would not fit.
    TextSettings bigger = t->settings();
    bigger.bestFit = false;
    bigger.fontSize = l.fontSize + 1;
    EXPECT_GT(layoutText(decodeUtf8(t->text()), bigger, {0, 0}, {400, 100}, canvas->scaleFactor()).size.y,
              100.0f);
}

TEST_F(TextTest, TruncationDropsLinesThatDoNotFit) {
    Text* t = label("一\n二\n三\n四\n五", {200, 100});
    EXPECT_EQ(t->layout().lines.size(), 5u);
    t->setTruncate(true);
    const TextLayout& l = t->layout();
    EXPECT_GE(l.lines.size(), 1u);
    EXPECT_LT(l.lines.size(), 5u);
    EXPECT_LE(l.size.y, 100.0f + 1e-3f);
}

TEST_F(TextTest, BadBytesAndControlCharactersAreSafeToShow) {
    Text* t = label("ok\xFF\xC0 \x01\t中\xE4\xB8", {400, 100});
    const TextLayout& l = t->layout();
    // o, k, two replacement characters, 中 and two more (one per bad byte); no control characters.
    EXPECT_EQ(l.glyphs.size(), 7u);
    engine::ui::UIMesh mesh;
    t->buildMesh(engine::ui::rectOf(t->gameObject()).value(), canvas->scaleFactor(), mesh);
    EXPECT_EQ(mesh.vertices.size(), 7u * 6u);
}

TEST_F(TextTest, GlyphsAreRasterisedOncePerSize) {
    Text* t = label("缓存测试 cache", {600, 100});
    engine::ui::UIMesh mesh;
    const auto r = engine::ui::rectOf(t->gameObject()).value();
    t->buildMesh(r, canvas->scaleFactor(), mesh);
    const int made = Fonts::rasterisedCount();
    mesh.clear();
    t->buildMesh(r, canvas->scaleFactor(), mesh);
    Text* again = label("测试 ache", {600, 100}); // the same glyphs, another label
    again->buildMesh(r, canvas->scaleFactor(), mesh);
    EXPECT_EQ(Fonts::rasterisedCount(), made);
    // Glyph quads sample the atlas with its white, coverage-in-alpha pixels.
    ASSERT_FALSE(mesh.runs.empty());
    const engine::Texture* atlas = mesh.runs[0].texture;
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->width(), Fonts::kPageSize);
    Fonts::flush();
    const auto& px = atlas->picture();
    bool inked = false;
    for (int y = 0; y < 64 && !inked; ++y)
        for (int x = 0; x < 256 && !inked; ++x) {
            const auto p = px.pixel(x, y);
            EXPECT_EQ(p.r, 255);
            inked = p.a > 200;
        }
    EXPECT_TRUE(inked);
    // Another size is a new set of glyphs.
    t->setFontSize(40);
    mesh.clear();
    t->buildMesh(r, canvas->scaleFactor(), mesh);
    EXPECT_GT(Fonts::rasterisedCount(), made);
}

TEST_F(TextTest, TextsKeepTheirSizeInCanvasUnitsOnBothScreens) {
    const std::string s = "战斗力 Power 1234";
    float widths[2] = {0, 0};
    int i = 0;
    for (const auto& [w, h] : {std::pair{450, 800}, std::pair{1080, 1920}}) {
        engine::platform::Display::setVirtualSize(w, h);
        widths[i++] = label(s, {2000, 100}, 30)->preferredWidth();
    }
    EXPECT_NEAR(widths[0], widths[1], widths[1] * 0.05f);
}

TEST_F(TextTest, AMissingFontMeasuresAsEmpty) {
    engine::ui::Fonts::setFontFile(FontStyle::Bold, "/nonexistent/font.ttc", 0);
    TextSettings s;
    s.style = FontStyle::Bold;
    const TextLayout l = layoutText(U"粗体", s, {0, 0}, {100, 100}, 1.0f);
    EXPECT_TRUE(l.glyphs.empty());
    EXPECT_FALSE(Fonts::available(FontStyle::Bold));
    engine::ui::Fonts::setFontFile(FontStyle::Bold, "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2);
    EXPECT_TRUE(Fonts::available(FontStyle::Bold));
    EXPECT_FALSE(layoutText(U"粗体", s, {0, 0}, {100, 100}, 1.0f).glyphs.empty());
}

} // namespace
