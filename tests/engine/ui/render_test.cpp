// Drawing the interface: what reaches the sprite batch (order, fading,
// clipping, texts on whole pixels) with no GL at all, the headless renderer
// path, and a real OpenGL picture of a small screen (where a display is
// available, for example under xvfb-run; set LL_UI_SNAPSHOT to a folder to
// keep the picture).
#include "support/UiTestSupport.h"

#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

#include "support/GlTestWindow.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine::ui;
using engine::GameObject;
using engine::Picture;
using engine::SpriteDraw;
using engine::SpriteVertex;
using uitest::centered;
using uitest::UiTest;

// Keeps what would be drawn.
class RecordingBatch final : public engine::SpriteBatch {
public:
    std::vector<SpriteVertex> vertices;
    std::vector<SpriteDraw> draws;

protected:
    // The spans are only borrowed for the call, so their contents are copied. Each call replaces
    // what the one before left, so a test sees the latest submit and not a sum over several draws.
    void submit(const glm::ivec2&, std::span<const SpriteVertex> v, std::span<const SpriteDraw> d) override {
        vertices.assign(v.begin(), v.end());
        draws.assign(d.begin(), d.end());
    }
};

// Draws the scene built through UiTest into a RecordingBatch. Tests give each graphic a colour of
// its own and find it again by that colour, so the lookups below do not depend on vertex indices.
class DrawTest : public UiTest {
protected:
    // The recorded vertices and draws are read after end(). The 450 by 800 target is what the
    // expected positions in the tests are worked out from, with its centre at (225, 400).
    UIRenderer::Stats drawNow() {
        batch.begin({450, 800});
        const auto stats = UIRenderer::draw(batch);
        batch.end();
        return stats;
    }
    // Alpha of the first vertex drawn in this colour (by its red, green and blue), or -1.
    float alphaOf(const glm::vec3& rgb) const {
        // Colours are compared exactly. That works because the tests use components of 0 and 1 and
        // expect fading to touch alpha alone, leaving red, green and blue as they were set.
        for (const SpriteVertex& v : batch.vertices)
            if (glm::vec3(v.color) == rgb) return v.color.a;
        return -1.0f;
    }
    // The draw call holding the first vertex of this colour.
    const SpriteDraw* drawOf(const glm::vec3& rgb) const {
        // Maps a vertex index to the draw whose half-open range holds it: a draw with firstVertex
        // 6 and vertexCount 6 owns vertices 6 to 11. The pointer leads into batch.draws, so use it
        // before the next drawNow() replaces that vector.
        for (std::size_t i = 0; i < batch.vertices.size(); ++i)
            if (glm::vec3(batch.vertices[i].color) == rgb)
                for (const SpriteDraw& d : batch.draws)
                    if (i >= d.firstVertex && i < d.firstVertex + d.vertexCount) return &d;
        return nullptr;
    }
    RecordingBatch batch;
};

const glm::vec3 kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

TEST_F(DrawTest, DrawsInTreeOrderWithFadeGroupsMultiplied) {
    Canvas* canvas = makeCanvas();
    Image* back = image("back", canvas, centered({0, 0}, {300, 300}));
    back->setColor({kRed, 1});
    Image* child = image("child", back, centered({0, 0}, {100, 100}));
    child->setColor({kGreen, 0.5f});
    Image* front = image("front", canvas, centered({0, 0}, {50, 50}));
    front->setColor({kBlue, 1});
    EXPECT_EQ(drawNow().graphics, 3);
    // Each plain image is one quad of two triangles, so 6 vertices, and three images give 18.
    // Their first vertices are therefore 0, 6 and 12, in drawing order: parent, its child, then
    // the parent's next sibling.
    ASSERT_EQ(batch.vertices.size(), 18u);
    EXPECT_EQ(glm::vec3(batch.vertices[0].color), kRed);
    EXPECT_EQ(glm::vec3(batch.vertices[6].color), kGreen);
    EXPECT_EQ(glm::vec3(batch.vertices[12].color), kBlue);
    // Placed on the screen: the back panel is 300 units, centred.
    const float s = canvas->scaleFactor();
    // The first vertex is the corner with the smallest x and y: half of the 300 units, scaled to
    // pixels, away from the screen centre.
    EXPECT_NEAR(batch.vertices[0].position.x, 225 - 150 * s, 1e-3f);
    EXPECT_NEAR(batch.vertices[0].position.y, 400 - 150 * s, 1e-3f);

    // The group sits on the back panel, so it fades that panel and its child but not the sibling
    // in front. The child's own 0.5 times the group's 0.5 gives 0.25.
    CanvasGroup* g = back->gameObject().addComponent<CanvasGroup>();
    g->setAlpha(0.5f);
    drawNow();
    EXPECT_FLOAT_EQ(alphaOf(kRed), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf(kGreen), 0.25f);
    EXPECT_FLOAT_EQ(alphaOf(kBlue), 1.0f);
    // Fully faded groups, inactive objects and disabled graphics draw nothing.
    g->setAlpha(0.0f);
    // Red and green are both under the faded group, which leaves blue as the single graphic.
    EXPECT_EQ(drawNow().graphics, 1);
    g->setAlpha(1.0f);
    front->gameObject().setActive(false);
    child->setEnabled(false);
    // With the group opaque again, front is out as an inactive object and child as a disabled
    // component, so the one graphic left is the red panel.
    EXPECT_EQ(drawNow().graphics, 1);
    EXPECT_EQ(glm::vec3(batch.vertices[0].color), kRed);
}

TEST_F(DrawTest, CanvasesDrawBackToFrontBySortOrder) {
    Canvas* a = makeCanvas("a");
    image("red", a, centered({0, 0}, {10, 10}))->setColor({kRed, 1});
    Canvas* b = makeCanvas("b");
    image("blue", b, centered({0, 0}, {10, 10}))->setColor({kBlue, 1});
    drawNow();
    EXPECT_EQ(glm::vec3(batch.vertices[0].color), kRed);
    // With no order set, the canvas created first was drawn first. Raising it to 1 puts it above
    // the other canvas, so blue now comes first in the batch.
    a->setSortOrder(1);
    drawNow();
    EXPECT_EQ(glm::vec3(batch.vertices[0].color), kBlue);
}

TEST_F(DrawTest, MasksClipTheirChildrenOnly) {
    Canvas* canvas = makeCanvas();
    // Anchors and pivot are all at the lower left corner, so the frame starts 100 units in from
    // both edges and is 200 wide and 100 high. These are the numbers the clip is checked against.
    Image* frame = image("frame", canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    frame->setColor({kRed, 1});
    frame->gameObject().addComponent<Mask>();
    // Far larger than the frame on every side, so the mask really has something to cut.
    image("content", frame, centered({0, 0}, {1000, 1000}))->setColor({kGreen, 1});
    image("outside", canvas, centered({0, 0}, {10, 10}))->setColor({kBlue, 1});
    batch.begin({450, 800});
    batch.setClip({1, 2, 3, 4}); // whatever the caller had is put back afterwards
    UIRenderer::draw(batch);
    EXPECT_EQ(batch.clip(), std::optional<glm::vec4>(glm::vec4(1, 2, 3, 4)));
    batch.end();
    const float s = canvas->scaleFactor();
    ASSERT_NE(drawOf(kGreen), nullptr);
    ASSERT_TRUE(drawOf(kGreen)->clip.has_value());
    const glm::vec4 clip = *drawOf(kGreen)->clip;
    // A clip is x, y, width and height in pixels, not two corners: as a corner, z would be 300 * s
    // rather than 200 * s.
    EXPECT_NEAR(clip.x, 100 * s, 1e-3f);
    EXPECT_NEAR(clip.y, 100 * s, 1e-3f);
    EXPECT_NEAR(clip.z, 200 * s, 1e-3f);
    EXPECT_NEAR(clip.w, 100 * s, 1e-3f);
    // Graphics outside the mask carry no clip at all, not even the one set before draw(). The
    // caller's clip is set aside while the interface is drawn, not combined with the mask's.
    EXPECT_FALSE(drawOf(kRed)->clip.has_value());
    EXPECT_FALSE(drawOf(kBlue)->clip.has_value());
    // A mask that hides its own graphic still clips.
    frame->gameObject().getComponent<Mask>()->setShowMaskGraphic(false);
    drawNow();
    EXPECT_EQ(drawOf(kRed), nullptr);
    EXPECT_NE(drawOf(kGreen), nullptr);
}

TEST_F(DrawTest, TextsLandOnWholePixelsUnlessScaled) {
    if (!Fonts::available(FontStyle::Normal)) GTEST_SKIP() << "Noto Sans CJK is not installed";
    Canvas* canvas = makeCanvas();
    // The offset of 0.3 and 0.7 units is there to keep the label off the pixel grid, so that whole
    // positions must come from snapping and not from a lucky layout.
    Text* t =
        element("label", &canvas->gameObject(), centered({0.3f, 0.7f}, {400, 60}))->addComponent<Text>();
    t->setText("像素 Pixel");
    t->setColor({kGreen, 1});
    drawNow();
    // Without this check an empty batch would pass the loop below without testing anything.
    ASSERT_FALSE(batch.vertices.empty());
    for (const SpriteVertex& v : batch.vertices) {
        EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_FLOAT_EQ(v.position.y, std::round(v.position.y));
    }
    // Scaled (as by a pulse), the quads follow the scale instead.
    t->transform().setLocalScale({1.1f, 1.1f, 1});
    drawNow();
    // One vertex off the grid is enough, since some scaled corners may still fall on whole pixels
    // by chance.
    bool fractional = false;
    for (const SpriteVertex& v : batch.vertices)
        fractional = fractional || v.position.x != std::round(v.position.x);
    EXPECT_TRUE(fractional);
}

TEST_F(UiTest, DrawsThroughTheHeadlessRenderer) {
    engine::NullRenderer renderer;
    t.engine.addSystem(&renderer);
    UIRenderer ui(renderer);
    Canvas* canvas = makeCanvas();
    image("a", canvas, centered({0, 0}, {10, 10}));
    image("b", canvas, centered({0, 0}, {10, 10}));
    frame();
    // Two images of two triangles each. They may share a draw call, so the number of calls has
    // only a lower bound.
    EXPECT_EQ(ui.lastStats().graphics, 2);
    EXPECT_EQ(ui.lastStats().triangles, 4u);
    EXPECT_GE(renderer.stats().spriteDrawCalls, 1);
    // The engine belongs to the fixture and outlives this local renderer, so it must let go of the
    // pointer before the test returns.
    t.engine.removeSystem(&renderer);
}

// ---- A real picture ----

// A white disc with a soft edge, for round images.
std::shared_ptr<engine::Texture> discTexture(int size) {
    // The loop writes every pixel, so this fill does not show in the result. Transparent pixels
    // are written as white too, so blending across the edge brings in no dark fringe.
    Picture p(size, size, {1, 1, 1, 0});
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Opacity falls from 1 to 0 over the last pixel of the radius. For size 128, r is 64:
            // the pixel at (1, 64) is about 62.5 from the centre and opaque, the one at (0, 64)
            // about 63.5 away and half covered, and the corners get 0.
            const float a = std::clamp(r - d, 0.0f, 1.0f);
            p.setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * 255)});
        }
    return engine::Texture::fromPicture(std::move(p));
}

// A white rounded square with corner radius r, for nine-slice panels.
std::shared_ptr<engine::Texture> roundedTexture(int size, float r) {
    Picture p(size, size, {1, 1, 1, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The nearest point of the inner square that runs from r to size - r on both axes.
            // Inside that square the distance is 0, beside it the distance is straight, and only
            // in the corners is it round. r must not exceed half the size, or the limits given to
            // clamp would cross.
            const float cx = std::clamp(x + 0.5f, r, size - r), cy = std::clamp(y + 0.5f, r, size - r);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The extra 0.5 keeps straight edges solid. With size 64 and r 20, the pixel at (0,
            // 32) is 19.5 from (20, 32) and gets exactly 1, where it would otherwise be half
            // transparent. The pixel at (0, 0) is about 27.6 from (20, 20) and gets 0.
            const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            p.setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(a * 255)});
        }
    return engine::Texture::fromPicture(std::move(p));
}

// Owns a window, a renderer, an engine and the UI drawing, each built on the ones before it. The
// engine and the UIRenderer refer to the renderer without owning it, so creation order and its
// reverse in TearDown both matter.
class GlDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::platform::Display::reset();
        window = std::make_unique<rendertest::GlTestWindow>(540, 960);
        // Skipping returns from SetUp here with the other members still null, and GoogleTest runs
        // TearDown all the same.
        if (!window->ok()) GTEST_SKIP() << "no OpenGL window here: " << window->why();
        // The window comes first because creating GL objects needs a current context.
        renderer = engine::GlRenderer::create();
        ASSERT_NE(renderer, nullptr);
        eng = std::make_unique<engine::Engine>();
        eng->addSystem(renderer.get());
        ui = std::make_unique<UIRenderer>(*renderer);
    }
    void TearDown() override {
        // Taken down in reverse: the UI drawing before the renderer it refers to, the renderer out
        // of the engine before it is destroyed, and the window last so that the context is still
        // there for the renderer's cleanup. The check on eng covers a SetUp that stopped early.
        ui.reset();
        if (eng) eng->removeSystem(renderer.get());
        eng.reset();
        renderer.reset();
        window.reset();
        engine::platform::Display::reset();
    }
    std::unique_ptr<rendertest::GlTestWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<UIRenderer> ui;
};

Image* panel(GameObject* parent, const char* name, const engine::RectTransform& rt, const glm::vec4& color,
             const Sprite& sprite = {}) {
    GameObject* o = GameObject::create(name, parent);
    o->rectTransform() = rt;
    Image* img = o->addComponent<Image>();
    img->setColor(color);
    img->setSprite(sprite);
    // Only a sprite with a border can be cut into nine parts. Others, such as the disc, keep the
    // image's default type until the caller changes it.
    if (sprite.border != glm::vec4(0.0f)) img->setType(Image::Type::Sliced);
    return img;
}

Text* label(GameObject* parent, const char* name, const std::string& s, int size, const glm::vec4& color,
            TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* o = GameObject::create(name, parent);
    // Stretched over the whole parent, which centres the text on it by default. Callers that want
    // another place overwrite this rectangle afterwards.
    o->rectTransform() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Text* t = o->addComponent<Text>();
    t->setText(s);
    t->setFontSize(size);
    t->setColor(color);
    t->setAlignment(align);
    return t;
}

TEST_F(GlDrawTest, ASmallScreenLooksRight) {
    if (!Fonts::available(FontStyle::Normal)) GTEST_SKIP() << "Noto Sans CJK is not installed";
    GameObject* root = GameObject::create("Canvas");
    root->addComponent<Canvas>();
    const auto disc = discTexture(128);
    // The border of 24 is wider than the corner radius of 20, so the round corners stay in the
    // unstretched parts and the 16 pixels in the middle take the stretching.
    const Sprite rounded(roundedTexture(64, 20), {0, 0, 0, 0}, {24, 24, 24, 24});

    panel(root, "background", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.93f, 0.95f, 0.98f, 1});
    Image* card = panel(root, "card", centered({0, 120}, {640, 900}), {1, 1, 1, 1}, rounded);
    GameObject* c = &card->gameObject();
    Text* title =
        label(c, "title", "战斗胜利 Victory!", 56, {0.15f, 0.2f, 0.35f, 1}, TextAnchor::UpperCenter);
    // Across a stretched axis the size is added to the parent's: 640 - 60 makes the title 580
    // wide. It hangs 40 below the card's top and is 80 high, so it ends at 120, above the body
    // that starts at 140.
    title->gameObject().rectTransform() = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-60, 80}};
    title->setFontStyle(FontStyle::Bold);
    Text* body = label(c, "body", "升级你的士兵，获得更多金币。Level up your soldiers and earn more coins.",
                       30, {0.3f, 0.33f, 0.4f, 1}, TextAnchor::UpperLeft);
    body->gameObject().rectTransform() = {{0, 1}, {1, 1}, {0.5f, 1}, {0, -140}, {-80, 120}};

    // A half-filled bar on its track.
    panel(c, "track", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -320}, {520, 40}}, {0.82f, 0.85f, 0.9f, 1},
          rounded);
    // Exactly the track's rectangle, and drawn after it, so the unfilled half lets the track show
    // through.
    Image* fill =
        panel(c, "fill", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -320}, {520, 40}}, {0.2f, 0.75f, 0.35f, 1});
    fill->setType(Image::Type::Filled);
    fill->setFillAmount(0.5f);
    Text* pct = label(&fill->gameObject(), "pct", "50%", 26, {1, 1, 1, 1});
    pct->setOutline(true, {0.1f, 0.3f, 0.15f, 1}, 1.5f);

    // A radial timer: a grey disc with 30% swept in orange from the top.
    panel(c, "timerBack", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, -120}, {180, 180}},
          {0.85f, 0.87f, 0.9f, 1}, Sprite(disc));
    Image* timer = panel(c, "timer", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, -120}, {180, 180}},
                         {1.0f, 0.55f, 0.1f, 1}, Sprite(disc));
    timer->setType(Image::Type::Filled);
    // 30% of a full turn is 108 degrees, clockwise from the top. The grey disc underneath has the
    // same rectangle and shows in the rest.
    timer->setFillMethod(Image::FillMethod::Radial360);
    timer->setFillOrigin(Image::Origin360::Top);
    timer->setFillAmount(0.3f);
    label(&timer->gameObject(), "secs", "3秒", 36, {0.2f, 0.2f, 0.25f, 1});

    // A list clipped by a mask, half faded.
    Image* list = panel(c, "list", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, -120}, {240, 180}},
                        {0.9f, 0.92f, 0.96f, 1}, rounded);
    list->gameObject().addComponent<Mask>();
    // Row i covers 10 + 60 * i to 60 + 60 * i units below the list's top. The third ends at 180,
    // exactly the list's height, and the fourth, from 190 to 240, lies wholly outside the mask.
    for (int i = 0; i < 4; ++i) {
        Image* row =
            panel(&list->gameObject(), "row", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10.0f - 60 * i}, {-20, 50}},
                  {0.35f, 0.5f, 0.9f, 1}, rounded);
        label(&row->gameObject(), "n", "第" + std::to_string(i + 1) + "关 Stage " + std::to_string(i + 1), 24,
              {1, 1, 1, 1});
    }
    // Applies to the list, its rows and their labels alike, each drawn at 0.85 of its own alpha.
    list->gameObject().addComponent<CanvasGroup>()->setAlpha(0.85f);

    // A button with a label, and a disabled one.
    Image* ok = panel(root, "okBtn", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-150, 120}, {260, 100}},
                      {0.2f, 0.55f, 1.0f, 1}, rounded);
    ok->gameObject().addComponent<Button>();
    label(&ok->gameObject(), "label", "确定 OK", 40, {1, 1, 1, 1})
        ->setShadow(true, {0, 0, 0, 0.35f}, {2, -2});
    Image* no = panel(root, "noBtn", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {150, 120}, {260, 100}},
                      {0.2f, 0.55f, 1.0f, 1}, rounded);
    no->gameObject().addComponent<Button>()->setInteractable(false);
    label(&no->gameObject(), "label", "取消 Cancel", 40, {1, 1, 1, 1});

    eng->runFrame(engine::Clock::kFixedDelta);
    eng->runFrame(engine::Clock::kFixedDelta);
    const Picture shot = renderer->captureScreen();
    // Saved before any check, so a failing run leaves its picture too.
    if (const char* dir = std::getenv("LL_UI_SNAPSHOT")) shot.savePng(std::string(dir) + "/ui_showcase.png");
    // A fatal check, because the pixel lookups below count on this size.
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);

    // Reads the pixel under a point given in the element's own units from its pivot. Screen points
    // count y upwards and picture rows count downwards, so y is flipped: a point at y 0 is read
    // from row 959.
    auto at = [&](const GameObject& o, const glm::vec2& local) {
        const glm::vec2 p = engine::ui::localToScreenPoint(o, local).value();
        return glm::ivec4(shot.pixel(static_cast<int>(p.x), shot.height - 1 - static_cast<int>(p.y)));
    };
    auto near = [](const glm::ivec4& got, const glm::vec3& want) {
        // Adding 0.5 rounds to the nearest byte, as the conversion to int cuts off: 0.87 * 255 is
        // 221.85 and becomes 222. The tolerance of 3 per channel leaves room for blending and
        // rounding on different drivers.
        const glm::ivec3 w(want * 255.0f + 0.5f);
        return std::abs(got.r - w.r) <= 3 && std::abs(got.g - w.g) <= 3 && std::abs(got.b - w.b) <= 3;
    };
    // The bar: green on the left half, the track's grey on the right.
    EXPECT_TRUE(near(at(fill->gameObject(), {-200, 0}), {0.2f, 0.75f, 0.35f}));
    EXPECT_TRUE(near(at(fill->gameObject(), {200, 0}), {0.82f, 0.85f, 0.9f}));
    // The timer: orange just right of twelve o'clock, grey just left of it.
    EXPECT_TRUE(near(at(timer->gameObject(), {20, 70}), {1.0f, 0.55f, 0.1f}));
    EXPECT_TRUE(near(at(timer->gameObject(), {-20, 70}), {0.85f, 0.87f, 0.9f}));
    // Buttons: the usable one in its colour, the disabled one dimmed over the background.
    EXPECT_TRUE(near(at(ok->gameObject(), {110, 40}), {0.2f, 0.55f, 1.0f}));
    EXPECT_FALSE(near(at(no->gameObject(), {110, 40}), {0.2f, 0.55f, 1.0f}));
    // The list is cut at the mask: below it, the card's white.
    EXPECT_TRUE(near(at(list->gameObject(), {0, -100}), {1, 1, 1}));
    // Text is drawn: some dark pixels inside the title's rectangle.
    const auto tr = engine::ui::rectOf(title->gameObject()).value().screenBounds();
    // The title's red is 0.15, about 38 of 255, on a white card, so pixels under 100 are glyph
    // ink. The count has only a modest lower bound and does not depend on exact glyph shapes.
    int dark = 0;
    for (int y = static_cast<int>(tr.y); y < static_cast<int>(tr.y + tr.w); ++y)
        for (int x = static_cast<int>(tr.x); x < static_cast<int>(tr.x + tr.z); ++x)
            if (shot.pixel(x, shot.height - 1 - y).r < 100) ++dark;
    EXPECT_GT(dark, 200);
}

} // namespace
