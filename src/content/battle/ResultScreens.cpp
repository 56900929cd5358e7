/*
 * Builds the four hidden full-canvas screens that follow a battle (share, treasure chests, win,
 * lose) and registers the chest cell template. Their pictures are painted in code and kept in one
 * map for the whole run, so equal panels, buttons and ribbons share a texture. Each screen starts
 * from screenRoot(), gets its controller component, and is then filled with children whose order
 * is also their drawing order. Button actions hold a weak reference to the controller and call one
 * of its methods. Numbers such as coins and power are built as placeholder text.
 * buildResultScreens() is the entry point and registers the template before the chest screen looks
 * it up.
 */
#include "content/battle/ResultScreens.h"

#include "content/models/Canvas.h"
#include "content/models/Textures.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Texture.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/boxUI.h"
#include "game/battle_ui/loseUI.h"
#include "game/battle_ui/winUI.h"
#include "game/data/LogiTool.h"
#include "game/menu/shareUI.h"
#include "game/platform/btnClickSound.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace content {
namespace {

using engine::GameObject;
using models::Canvas;

// ---------------------------------------------------------------------------
// Pictures, made once per run

std::shared_ptr<engine::Texture> cached(const std::string& key,
                                        const std::function<engine::Picture()>& make) {
    // The map holds shared pointers for the whole run, so a texture stays alive even when no
    // screen uses it.
    static std::map<std::string, std::shared_ptr<engine::Texture>> made;
    // The first lookup of a key inserts an empty slot, and only then does make() run. Later calls
    // with that key return the stored texture whatever make they pass, so a painter's result must
    // not depend on anything that changes during the run. References into a std::map survive other
    // insertions, so slot stays valid while make() runs.
    auto& slot = made[key];
    if (!slot) slot = engine::Texture::fromPicture(make());
    return slot;
}

// Scales the colour but keeps its alpha. Factors under 1 darken and factors over 1 lighten, with
// the clamp stopping each channel at 1: kOrange's red at 1.18 would be about 1.16 and becomes 1.
glm::vec4 shade(const glm::vec4& c, float k) {
    return {glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), c.a};
}

// Turns a colour into text for a cache key, each channel cut down to a whole number from 0 to 255.
// kGreen gives "76,188,71,255". Colours that differ by less than one such step can share a key and
// so a picture.
std::string colorKey(const glm::vec4& c) {
    return std::to_string(static_cast<int>(c.r * 255)) + "," + std::to_string(static_cast<int>(c.g * 255)) +
           "," + std::to_string(static_cast<int>(c.b * 255)) + "," +
           std::to_string(static_cast<int>(c.a * 255));
}

// A rounded panel: a border, a vertical gradient inside and a soft highlight
// along the top.
std::shared_ptr<engine::Texture> panelTexture(int w, int h, glm::vec4 top, glm::vec4 bottom,
                                              glm::vec4 border) {
    const std::string key =
        "panel" + std::to_string(w) + "x" + std::to_string(h) + colorKey(top) + colorKey(border);
    return cached(key, [=] {
        Canvas c(w, h);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // b is the full rim width and r the outer corner radius. Each inner layer reduces the
        // radius by its own inset (42, then 37, then 32), which keeps the corners concentric and
        // the rim evenly wide.
        const float b = 10.0f, r = 42.0f;
        c.roundRect({0, 0}, {fw, fh}, r, border);
        // Painted over the border shape 5 units in, so the rim ends up as 5 units of border colour
        // and 5 units of a lighter tone before the gradient starts.
        c.roundRect({b * 0.5f, b * 0.5f}, {fw - b * 0.5f, fh - b * 0.5f}, r - b * 0.5f, shade(border, 1.25f));
        c.fill(
            [&](glm::vec2 p) {
                return Canvas::roundRectDistance(p, {b, b}, {fw - b, fh - b}, r - b);
            },
            {b, b}, {fw - b, fh - b}, [&](glm::vec2 p) { return glm::mix(top, bottom, p.y / fh); });
        // Drawn last, over the gradient. On a 520 by 170 panel the strip runs from x 24 to 496 and
        // from y 20 to 38, with y growing downward in the picture.
        c.roundRect({b + 14, b + 10}, {fw - b - 14, b + 28}, 9.0f, {1, 1, 1, 0.35f});
        return c.picture();
    });
}

// A glossy button: a darker lip along the bottom, the face, a light band on top.
std::shared_ptr<engine::Texture> buttonTexture(int w, int h, glm::vec4 color) {
    return cached("button" + std::to_string(w) + "x" + std::to_string(h) + colorKey(color), [=] {
        Canvas c(w, h);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Just under half the height, so the ends are almost semicircles: a height of 104 gives a
        // radius of about 43.7.
        const float r = fh * 0.42f;
        // The darkened shape fills the whole picture first. The face then covers it except for 12
        // units at the bottom, 3 at the top and 4 at the sides, and that uneven margin reads as
        // thickness.
        c.roundRect({0, 0}, {fw, fh}, r, shade(color, 0.62f));
        c.fill(
            [&](glm::vec2 p) {
                return Canvas::roundRectDistance(p, {4, 3}, {fw - 4, fh - 12}, r - 4);
            },
            {4, 3}, {fw - 4, fh - 12},
            [&](glm::vec2 p) {
                return glm::mix(shade(color, 1.18f), color, glm::clamp(p.y / fh, 0.0f, 1.0f));
            });
        // The band scales with the height. At 104 it runs from y 9 to about 37, and its radius of
        // 13.5 stays below half of that span.
        c.roundRect({r * 0.6f, 9}, {fw - r * 0.6f, fh * 0.36f}, fh * 0.13f, {1, 1, 1, 0.28f});
        return c.picture();
    });
}

// A gold coin with a rim and a star.
std::shared_ptr<engine::Texture> coinTexture() {
    return cached("coin", [] {
        const float s = 128.0f;
        Canvas c(128, 128);
        const glm::vec2 m(s * 0.5f);
        // The dark disc sits 4 units lower than the gold one, so only its bottom edge shows as the
        // coin's thickness. It reaches y 126 and still fits the 128 picture.
        c.circle(m + glm::vec2(0, 4), 58, {0.62f, 0.36f, 0.05f, 1});
        c.circle(m, 58, {0.96f, 0.66f, 0.12f, 1});
        c.circle(m, 46, {1.0f, 0.84f, 0.26f, 1});
        c.ring(m, 46, 4, {0.90f, 0.58f, 0.10f, 1});
        std::vector<glm::vec2> star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, starting at -90 degrees, which is straight up because
            // y grows downward. Even corners use the long radius and odd ones the short radius,
            // which gives five tips.
            const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
            const float rr = i % 2 == 0 ? 30.0f : 13.0f;
            star.push_back(m + rr * glm::vec2(std::cos(a), std::sin(a)));
        }
        c.polygon(star, {0.93f, 0.60f, 0.10f, 1});
        c.ellipse(m + glm::vec2(-18, -24), {14, 7}, {1, 1, 1, 0.45f});
        return c.picture();
    });
}

// A five-pointed star.
std::shared_ptr<engine::Texture> starTexture() {
    return cached("star", [] {
        Canvas c(128, 128);
        // The centre lies 4 units below the middle because a star reaches further up than down.
        // With radius 62 the top tip is at y 6 and the lower tips are near y 118.
        const glm::vec2 m(64, 68);
        auto points = [&](float outer, float inner, glm::vec2 at) {
            std::vector<glm::vec2> p;
            for (int i = 0; i < 10; ++i) {
                const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
                p.push_back(at + (i % 2 == 0 ? outer : inner) * glm::vec2(std::cos(a), std::sin(a)));
            }
            return p;
        };
        // Three stars from back to front: a dark outline, the gold body 10 units smaller, and a
        // translucent highlight shifted up and to the left.
        c.polygon(points(62, 27, m), {0.72f, 0.40f, 0.04f, 1});
        c.polygon(points(52, 22, m), {1.0f, 0.82f, 0.18f, 1});
        c.polygon(points(30, 12, m + glm::vec2(-6, -8)), {1.0f, 0.93f, 0.55f, 0.7f});
        return c.picture();
    });
}

// The light behind a title: soft wedges fading outward around a glow.
std::shared_ptr<engine::Texture> raysTexture() {
    return cached("rays", [] {
        const int n = 512;
        Canvas c(n, n);
        const float half = static_cast<float>(n) * 0.5f;
        c.paint([half](glm::vec2 p) {
            const glm::vec2 d = p - glm::vec2(half);
            const float r = glm::length(d) / half;
            // Cuts the picture to a disc. Without it the squared fade below would grow again past
            // the rim, and the corners of the square would light up.
            if (r >= 1.0f) return glm::vec4(0.0f);
            const float a = std::atan2(d.y, d.x);
            // Nine wedges around the circle. The factor must be a whole number so the pattern
            // joins where the angle jumps from pi to -pi. The smoothstep softens the wedge edges
            // instead of switching at zero.
            const float wedge = glm::smoothstep(-0.15f, 0.15f, std::sin(a * 9.0f));
            const float fade = (1.0f - r) * (1.0f - r);
            // The glow reaches zero at r = 0.625, and beyond that only the wedges remain. At r =
            // 0.5 a wedge has an alpha of about 0.17 and a gap about 0.03. At the centre the sum
            // can pass 1, hence the clamp.
            const float glow = std::pow(glm::max(0.0f, 1.0f - r * 1.6f), 2.0f);
            return glm::vec4(1.0f, 0.93f, 0.62f, glm::clamp(wedge * fade * 0.55f + glow * 0.7f, 0.0f, 1.0f));
        });
        return c.picture();
    });
}

// A title ribbon: a band with folded, notched tails.
std::shared_ptr<engine::Texture> ribbonTexture(glm::vec4 color) {
    return cached("ribbon" + colorKey(color), [=] {
        const float w = 600, h = 150;
        Canvas c(600, 150);
        const glm::vec4 dark = shade(color, 0.62f);
        // The tails come first because the band, from x 80 to 520, covers their inner ends. The
        // point at x 38, halfway down the outer edge, cuts the notch.
        c.polygon({{0, 50}, {110, 50}, {110, 140}, {0, 140}, {38, 95}}, dark);
        c.polygon({{w, 50}, {w - 110, 50}, {w - 110, 140}, {w, 140}, {w - 38, 95}}, dark);
        // The fold joins the band's lower edge to the tail's lower edge at y 140. It is darker
        // than the tail, so the ribbon seems to turn behind the band.
        c.polygon({{80, 120}, {110, 140}, {110, 120}}, shade(color, 0.4f));
        c.polygon({{w - 80, 120}, {w - 110, 140}, {w - 110, 120}}, shade(color, 0.4f));
        c.fill(
            [&](glm::vec2 p) {
                return Canvas::roundRectDistance(p, {80, 8}, {w - 80, 122}, 16);
            },
            {80, 8}, {w - 80, 122},
            [&](glm::vec2 p) { return glm::mix(shade(color, 1.2f), color, (p.y - 8) / 114); });
        c.roundRect({100, 18}, {w - 100, 40}, 10, {1, 1, 1, 0.25f});
        (void)h;
        return c.picture();
    });
}

// A round badge with a white play triangle (rewarded video).
std::shared_ptr<engine::Texture> playTexture() {
    return cached("play", [] {
        Canvas c(96, 96);
        c.circle({48, 50}, 44, {0.55f, 0.16f, 0.10f, 1});
        c.circle({48, 47}, 42, {0.93f, 0.30f, 0.22f, 1});
        // The triangle's corners average to (48, 47), the centre of the red disc, so it looks
        // centred although its bounding box sits to the right.
        c.polygon({{38, 28}, {38, 66}, {68, 47}}, {1, 1, 1, 1});
        return c.picture();
    });
}

// A round red close button with a white cross.
std::shared_ptr<engine::Texture> closeTexture() {
    return cached("close", [] {
        Canvas c(96, 96);
        c.circle({48, 51}, 44, {0.55f, 0.12f, 0.10f, 1});
        c.circle({48, 47}, 42, {0.92f, 0.30f, 0.26f, 1});
        // Both strokes cross at (48, 47), the centre of the upper disc and not of the whole
        // picture.
        c.line({33, 32}, {63, 62}, 10, {1, 1, 1, 1});
        c.line({63, 32}, {33, 62}, 10, {1, 1, 1, 1});
        return c.picture();
    });
}

// A plain white rounded frame (photo border).
std::shared_ptr<engine::Texture> frameTexture(int w, int h) {
    return cached("frame" + std::to_string(w) + "x" + std::to_string(h), [=] {
        Canvas c(w, h);
        c.roundRect({0, 0}, {static_cast<float>(w), static_cast<float>(h)}, 18, {1, 1, 1, 1});
        return c.picture();
    });
}

// A soft glow under a chest.
std::shared_ptr<engine::Texture> glowTexture() {
    return cached("glow", [] {
        Canvas c(128, 128);
        c.paint([](glm::vec2 p) {
            const float r = glm::length(p - glm::vec2(64)) / 64.0f;
            return glm::vec4(1.0f, 0.92f, 0.55f, glm::clamp((1.0f - r) * (1.0f - r), 0.0f, 1.0f) * 0.8f);
        });
        return c.picture();
    });
}

// ---------------------------------------------------------------------------
// Elements

engine::ui::Image* image(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                         const std::shared_ptr<engine::Texture>& texture, glm::vec4 color = glm::vec4(1.0f),
                         bool catchesPointer = false) {
    // The texture is stretched to the given size, so one picture can serve several sizes: the 512
    // rays are shown at 760 and at 900.
    GameObject* g = uiElement(name, parent, {0.5f, 0.5f}, pos, size);
    auto* img = g->addComponent<engine::ui::Image>();
    // With no texture the image stays a plain rectangle of its colour. The share screen's picture
    // starts that way.
    if (texture) img->setSprite(engine::ui::Sprite(texture));
    img->setColor(color);
    // Off by default, so a picture laid over a button does not take the button's taps.
    img->setRaycastTarget(catchesPointer);
    return img;
}

// A full-screen layer of one colour (catches the pointer, so nothing under it
// is pressed while a screen is up).
engine::ui::Image* dimLayer(GameObject* parent, const std::string& name, float alpha) {
    // Much larger than the 750 by 1334 screen root, so the layer still reaches the edges when the
    // canvas is taller or wider than that.
    GameObject* g = uiElement(name, parent, {0.5f, 0.5f}, {0, 0}, {2000, 3000});
    auto* img = g->addComponent<engine::ui::Image>();
    img->setColor({0.02f, 0.03f, 0.08f, alpha});
    return img;
}

// A label in the game's language.
engine::ui::Text* label(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                        int fontSize, const std::string& en, const std::string& zn,
                        glm::vec4 color = glm::vec4(1.0f), bool bold = false) {
    engine::ui::Text* t = uiLabel(parent, name, {0.5f, 0.5f}, pos, size, fontSize);
    // The language is chosen once, when the label is built. A later change of language does not
    // alter the text by itself.
    t->setText(LogiTool::YuYan(en, zn));
    t->setColor(color);
    if (bold) t->setFontStyle(engine::ui::FontStyle::Bold);
    // Dark text gets no shadow. kInk sums to 0.76 and loses it, while the yellow hint on the chest
    // screen sums to 2.47 and keeps the default.
    if (color.r + color.g + color.b < 1.5f) t->setShadow(false);
    return t;
}

// A title: white bold text with a dark outline.
engine::ui::Text* title(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                        int fontSize, const std::string& en, const std::string& zn, glm::vec4 outline) {
    engine::ui::Text* t = label(parent, name, pos, size, fontSize, en, zn, glm::vec4(1.0f), true);
    t->setOutline(true, outline, 3.0f);
    return t;
}

// A button: the picture, its label, the click sound and the action.
GameObject* button(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                   glm::vec4 color, const std::string& en, const std::string& zn,
                   std::function<void()> action, int fontSize = 38) {
    GameObject* g = uiElement(name, parent, {0.5f, 0.5f}, pos, size);
    auto* img = g->addComponent<engine::ui::Image>();
    // The face is painted at the button's own size, so it is not stretched. Buttons of equal size
    // and colour share one picture.
    img->setSprite(
        engine::ui::Sprite(buttonTexture(static_cast<int>(size.x), static_cast<int>(size.y), color)));
    auto* b = g->addComponent<engine::ui::Button>();
    b->setTransition(engine::ui::Button::Transition::Scale);
    b->setPressedScale(0.92f);
    // The action can run long after the build function has returned, so it must not capture locals
    // by reference. The callers here capture an engine::Ref to the controller and test it first,
    // so a press after the controller is gone does nothing.
    b->onClick().addListener(std::move(action));
    g->addComponent<btnClickSound>();
    // When both texts are empty the button gets no label object.
    if (!en.empty() || !zn.empty()) {
        // Raised by 4 because the painted face is not centred: its 3 unit top and 12 unit bottom
        // margins put its middle 4.5 units above the button's.
        engine::ui::Text* t = label(g, "label", {0, 4}, size, fontSize, en, zn, glm::vec4(1.0f), true);
        t->setOutline(true, shade(color, 0.45f), 2.5f);
    }
    return g;
}

// The root of a screen: covers the canvas, hidden behind its fade group.
GameObject* screenRoot(GameObject* canvas, const std::string& name) {
    // The object stays active and is hidden only by its group: alpha 0 makes it invisible, and
    // with raycasts off its dim layer and buttons let taps through to the battle. Showing a screen
    // means changing both settings.
    GameObject* root = uiElement(name, canvas, {0.5f, 0.5f}, {0, 0}, {750, 1334});
    auto* group = root->addComponent<engine::ui::CanvasGroup>();
    group->setAlpha(0.0f);
    group->setBlocksRaycasts(false);
    return root;
}

// A light wedge burst that turns slowly.
GameObject* lightRays(GameObject* parent, const std::string& name, glm::vec2 pos, float size) {
    engine::ui::Image* rays = image(parent, name, pos, {size, size}, raysTexture());
    GameObject* g = &rays->gameObject();
    const engine::Ref<GameObject> ref(g);
    // One turn takes 24 seconds, or 15 degrees a second. Linear easing keeps the speed even, and
    // since 360 degrees looks the same as 0, the endless loop has no visible jump. The reference
    // is tested on each step because the object may be destroyed while the tween exists.
    engine::tween::value(g, 0.0f, 360.0f, 24.0f,
                         [ref](float a) {
                             if (GameObject* o = ref.get())
                                 o->transform().setLocalEulerAngles({0.0f, 0.0f, -a});
                         })
        .ease(engine::Ease::Linear)
        .loops(-1);
    return g;
}

// Two rows "label  value" on a lighter inset: the stage's requested combat
// power and the player's.
void powerRows(GameObject* parent, glm::vec2 pos, glm::vec4 ink, glm::vec4 inset, glm::vec4 border) {
    // Passing the inset colour as both top and bottom makes the gradient a flat fill.
    GameObject* box = &image(parent, "ceFrame", pos, {520, 170}, panelTexture(520, 170, inset, inset, border))
                           ->gameObject();
    label(box, "requestCE", {-110, 38}, {260, 56}, 32, "Stage power", "关卡战力", ink);
    // Both numbers start as "0" and no pointer to them is handed out, so code that fills them has
    // to reach them through the object tree. Treat the object names here as part of the contract.
    label(box, "requestCENum", {130, 38}, {200, 56}, 40, "0", "0",
          shade(glm::vec4(0.85f, 0.25f, 0.15f, 1), 1.0f), true);
    label(box, "yourCE", {-110, -38}, {260, 56}, 32, "Your power", "我的战力", ink);
    label(box, "yourCENum", {130, -38}, {200, 56}, 40, "0", "0", glm::vec4(0.15f, 0.50f, 0.20f, 1), true);
}

// Base tones for buttons. button() derives the lip, the lighter top and the label outline from
// them through shade(), so one change here recolours the whole button.
const glm::vec4 kGreen{0.30f, 0.74f, 0.28f, 1};
const glm::vec4 kBlue{0.24f, 0.55f, 0.90f, 1};
const glm::vec4 kOrange{0.98f, 0.58f, 0.14f, 1};
// Text colour for the light panels, dark enough for label() to drop the shadow.
const glm::vec4 kInk{0.42f, 0.24f, 0.10f, 1};

// ---------------------------------------------------------------------------
// The screens

void buildShareScreen(GameObject* canvas) {
    GameObject* root = screenRoot(canvas, "shareUI");
    auto* ui = root->addComponent<shareUI>();
    const engine::Ref<shareUI> self(ui);
    dimLayer(root, "bg", 0.35f);
    image(
        root, "panel", {0, 10}, {640, 1160},
        panelTexture(640, 1160, {1.0f, 0.97f, 0.88f, 1}, {0.98f, 0.86f, 0.66f, 1}, {0.80f, 0.50f, 0.20f, 1}));
    image(root, "ribbon", {0, 570}, {560, 140}, ribbonTexture({0.90f, 0.28f, 0.22f, 1}));
    title(root, "title", {0, 580}, {440, 80}, 46, "Victory moment", "精彩瞬间", {0.45f, 0.08f, 0.05f, 1});

    // The photo: a white frame; the picture fills the frame's inner width.
    GameObject* photo = &image(root, "photo", {0, 70}, {444, 770}, frameTexture(444, 770))->gameObject();
    // The frame picture is 444 by 770 and this area 420 by 746, which leaves a white border of 12
    // units on every side.
    GameObject* picFrame = uiElement("picFrame", photo, {0.5f, 0.5f}, {0, 0}, {420, 746});
    // Starts without a sprite, as a white rectangle. The controller gets the image so that a
    // picture can be set later.
    ui->sharePic = image(picFrame, "sharePic", {0, 0}, {420, 746}, nullptr);

    // The 200 here and the one on the button are plain text. No amount is passed to shareVideo(),
    // so a change of reward has to be made in both labels as well.
    label(root, "hint", {0, -360}, {560, 50}, 30, "Share the battle, win 200 coins",
          "分享战斗视频，获得200金币", kInk);
    GameObject* share = button(
        root, "shareBtn", {0, -460}, {440, 110}, kGreen, "Share  +200", "分享  +200",
        [self] {
            if (shareUI* s = self.get()) s->shareVideo();
        },
        42);
    image(share, "coin", {-150, 4}, {64, 64}, coinTexture());
    ui->shareBtn = share;

    // Put together by hand because button() always paints a wide glossy face. The centre (292,
    // 556) lies just inside the panel's top right corner at (320, 590), so the button overlaps
    // that corner.
    GameObject* close = uiElement("closeBtn", root, {0.5f, 0.5f}, {292, 556}, {84, 84});
    close->addComponent<engine::ui::Image>()->setSprite(engine::ui::Sprite(closeTexture()));
    auto* b = close->addComponent<engine::ui::Button>();
    b->setTransition(engine::ui::Button::Transition::Scale);
    b->onClick().addListener([self] {
        if (shareUI* s = self.get()) s->closeUI();
    });
    close->addComponent<btnClickSound>();
}

void buildChestScreen(GameObject* canvas) {
    GameObject* root = screenRoot(canvas, "boxUI");
    auto* ui = root->addComponent<boxUI>();
    const engine::Ref<boxUI> self(ui);
    dimLayer(root, "bg", 0.25f);
    lightRays(root, "rays", {0, 470}, 760);
    image(root, "ribbon", {0, 470}, {580, 145}, ribbonTexture({0.58f, 0.30f, 0.80f, 1}));
    title(root, "title", {0, 480}, {440, 80}, 50, "Treasure chests", "开启宝箱", {0.24f, 0.08f, 0.38f, 1});
    label(root, "hint", {0, 365}, {640, 50}, 32, "The first chest is free!  Watch a video for more",
          "第一个宝箱免费！观看视频开启更多", {1.0f, 0.92f, 0.55f, 1}, true);
    image(root, "panel", {0, -20}, {700, 700},
          panelTexture(700, 700, {0.36f, 0.22f, 0.52f, 0.92f}, {0.22f, 0.13f, 0.36f, 0.92f},
                       {0.86f, 0.66f, 0.28f, 1}));
    // An empty holder with the same place and size as the panel. It comes after the panel, so
    // whatever is put into it draws on top.
    GameObject* ground = uiElement("ground", root, {0.5f, 0.5f}, {0, -20}, {700, 700});
    ui->ground = ground;
    // Looks the template up by name while building, so registerBoxTemplate() has to run before
    // this.
    ui->boxPre = engine::Templates::find(battle::kBoxPreTemplate);
    button(
        root, "closeBtn", {0, -480}, {320, 110}, kGreen, "Continue", "继续",
        [self] {
            if (boxUI* s = self.get()) s->closeUI();
        },
        44);
}

void buildWinScreen(GameObject* canvas) {
    // buildGuideBattle() finds this object by the name "winUI" and then its "homeBtn", so both
    // names must stay as they are.
    GameObject* root = screenRoot(canvas, "winUI");
    auto* ui = root->addComponent<winUI>();
    const engine::Ref<winUI> self(ui);
    // Child 0 stays as it is while the others pop in.
    dimLayer(root, "bg", 0.2f);
    // Built switched off, so the rays stay dark until something activates the object by itself.
    // Raising the screen's alpha is not enough.
    lightRays(root, "EffectsUILight", {0, 400}, 900)->setActive(false);
    image(
        root, "panel", {0, -30}, {620, 780},
        panelTexture(620, 780, {1.0f, 0.97f, 0.88f, 1}, {0.98f, 0.86f, 0.66f, 1}, {0.80f, 0.50f, 0.20f, 1}));
    GameObject* stars = uiElement("stars", root, {0.5f, 0.5f}, {0, 490}, {420, 140});
    // The outer stars are smaller, lower and tilted 14 degrees away from the middle one. All three
    // come before the ribbon, whose top edge at y 445 covers their lowest points.
    image(stars, "star1", {-130, -14}, {110, 110}, starTexture())
        ->gameObject()
        .transform()
        .setLocalEulerAngles({0, 0, 14});
    image(stars, "star2", {0, 10}, {140, 140}, starTexture());
    image(stars, "star3", {130, -14}, {110, 110}, starTexture())
        ->gameObject()
        .transform()
        .setLocalEulerAngles({0, 0, -14});
    GameObject* ribbon =
        &image(root, "ribbon", {0, 370}, {600, 150}, ribbonTexture({0.92f, 0.30f, 0.20f, 1}))->gameObject();
    title(ribbon, "title", {0, 10}, {420, 90}, 60, "VICTORY", "胜  利", {0.45f, 0.08f, 0.05f, 1});

    GameObject* coins = uiElement("coinFrame", root, {0.5f, 0.5f}, {0, 220}, {420, 110});
    image(coins, "coin", {-110, 0}, {96, 96}, coinTexture());
    engine::ui::Text* coinNum =
        label(coins, "coinNum", {50, 0}, {240, 100}, 66, "+0", "+0", {1.0f, 0.80f, 0.22f, 1}, true);
    coinNum->setOutline(true, {0.55f, 0.28f, 0.05f, 1}, 3.0f);
    // Left alignment keeps the plus sign beside the coin however many digits the amount has.
    coinNum->setAlignment(engine::ui::TextAnchor::MiddleLeft);
    ui->coinNum = coinNum;

    powerRows(root, {0, 55}, kInk, {1.0f, 0.99f, 0.94f, 1}, {0.88f, 0.70f, 0.44f, 1});

    GameObject* next = uiElement("nextFrame", root, {0.5f, 0.5f}, {0, -85}, {520, 64});
    label(next, "nextLabel", {-60, 0}, {300, 64}, 34, "Next stage", "下一关", kInk);
    label(next, "nextNum", {110, 0}, {140, 64}, 48, "0", "0", {0.90f, 0.40f, 0.10f, 1}, true);

    // Shifted 30 to the right because the play badge hangs over the left end. Together they span
    // about -254 to 240, which looks centred.
    GameObject* video = button(
        root, "videoBtn", {30, -205}, {420, 112}, kOrange, "Double coins", "双倍领取",
        [self] {
            if (winUI* s = self.get()) s->videoCoin();
        },
        42);
    image(video, "play", {-236, 4}, {96, 96}, playTexture());
    button(
        root, "nextBtn", {135, -345}, {250, 104}, kGreen, "Next", "下一关",
        [self] {
            if (winUI* s = self.get()) s->nextCHeck();
        },
        40);
    // The two lower buttons are 250 wide and centred at -135 and 135, which leaves a gap of 20.
    button(
        root, "homeBtn", {-135, -345}, {250, 104}, kBlue, "Home", "主页",
        [self] {
            if (winUI* s = self.get()) s->backHome();
        },
        40);
}

void buildLoseScreen(GameObject* canvas) {
    GameObject* root = screenRoot(canvas, "loseUI");
    auto* ui = root->addComponent<loseUI>();
    const engine::Ref<loseUI> self(ui);
    engine::ui::Image* black = dimLayer(root, "blackBanel", 0.3f);
    // This screen's dimming starts inactive and is handed to the controller. Until it is
    // activated, it neither darkens the battle nor catches taps.
    black->gameObject().setActive(false);
    ui->blackBanel = &black->gameObject();
    image(
        root, "panel", {0, -10}, {620, 660},
        panelTexture(620, 660, {0.94f, 0.96f, 1.0f, 1}, {0.76f, 0.82f, 0.94f, 1}, {0.34f, 0.44f, 0.64f, 1}));
    GameObject* ribbon =
        &image(root, "ribbon", {0, 320}, {600, 150}, ribbonTexture({0.45f, 0.52f, 0.66f, 1}))->gameObject();
    title(ribbon, "title", {0, 10}, {420, 90}, 60, "DEFEAT", "失  败", {0.16f, 0.20f, 0.30f, 1});
    // The colour tints the shared skull texture for this image only.
    image(root, "skull", {0, 165}, {130, 130}, textures::get("skull"), {0.50f, 0.56f, 0.68f, 1});
    const glm::vec4 ink{0.20f, 0.26f, 0.40f, 1};
    powerRows(root, {0, 5}, ink, {1.0f, 1.0f, 1.0f, 0.9f}, {0.62f, 0.70f, 0.84f, 1});
    label(root, "hint", {0, -120}, {560, 50}, 30, "Level up your cards to raise your power",
          "升级卡牌，提升战力", ink);
    button(
        root, "resBtn", {135, -240}, {250, 104}, kGreen, "Retry", "再来一次",
        [self] {
            if (loseUI* s = self.get()) s->resCHeck();
        },
        40);
    // The tutorial frame also looks up this button by name under "loseUI".
    button(
        root, "homeBtn", {-135, -240}, {250, 104}, kBlue, "Home", "主页",
        [self] {
            if (loseUI* s = self.get()) s->backHome();
        },
        40);
}

// One prize face of a chest: the open chest, the coin and the amount.
void prizeFace(GameObject* coinF, int amount) {
    // The object is named after its amount: 50 gives a face called "50" with the label "+50".
    // Faces start inactive, so a single one can be switched on as the prize.
    GameObject* face = uiElement(std::to_string(amount), coinF, {0.5f, 0.5f}, {0, 0}, {200, 200});
    image(face, "glow", {0, 10}, {210, 210}, glowTexture());
    image(face, "chest", {0, 10}, {170, 170}, textures::get("chest_open"));
    image(face, "coin", {-48, -66}, {54, 54}, coinTexture());
    engine::ui::Text* t = label(face, "amount", {22, -66}, {120, 56}, 40, "+" + std::to_string(amount),
                                "+" + std::to_string(amount), {1.0f, 0.86f, 0.30f, 1}, true);
    t->setOutline(true, {0.40f, 0.18f, 0.02f, 1}, 2.5f);
    face->setActive(false);
}

} // namespace

namespace battle {

// Stores a builder that makes one chest cell under the given parent. A cell stacks three layers of
// equal size: "box" for the free chest, "video" for a chest that needs a video, and "coinF" with
// the prize faces. Only "box" shows at first. The buttons get a click sound here but no action.
void registerBoxTemplate() {
    engine::Templates::add(kBoxPreTemplate, [](GameObject* parent) {
        GameObject* box = uiElement("boxPre", parent, {0.5f, 0.5f}, {0, 0}, {200, 200});
        // Free opening: the closed chest.
        GameObject* free = uiElement("box", box, {0.5f, 0.5f}, {0, 0}, {200, 200});
        auto* hit = free->addComponent<engine::ui::Image>();
        hit->setColor({1, 1, 1, 0}); // the whole cell takes the tap
        image(free, "glow", {0, 6}, {200, 200}, glowTexture(), {1, 1, 1, 0.7f});
        image(free, "chest", {0, 6}, {170, 170}, textures::get("chest"));
        free->addComponent<engine::ui::Button>()->setTransition(engine::ui::Button::Transition::Scale);
        free->addComponent<btnClickSound>();
        // Opening after a video: the closed chest, dimmed, with a video badge.
        GameObject* video = uiElement("video", box, {0.5f, 0.5f}, {0, 0}, {200, 200});
        auto* vhit = video->addComponent<engine::ui::Image>();
        // The chest and badge pictures ignore the pointer, so this invisible image is what
        // receives the tap.
        vhit->setColor({1, 1, 1, 0});
        image(video, "chest", {0, 6}, {170, 170}, textures::get("chest"), {0.78f, 0.74f, 0.84f, 1});
        image(video, "play", {52, -52}, {72, 72}, playTexture());
        video->addComponent<engine::ui::Button>()->setTransition(engine::ui::Button::Transition::Scale);
        video->addComponent<btnClickSound>();
        video->setActive(false);
        // The prizes.
        GameObject* coinF = uiElement("coinF", box, {0.5f, 0.5f}, {0, 0}, {200, 200});
        // Creation order gives the faces child indices 0 to 3, from the smallest prize to the
        // largest.
        for (int amount : {50, 100, 200, 500})
            prizeFace(coinF, amount);
        return box;
    });
}

} // namespace battle

// Call once per canvas, since each call adds a new set of screens. It has to come before
// buildGuideBattle(), which looks for the win and lose screens on the same canvas. A null canvas
// builds nothing and leaves the template unregistered.
void buildResultScreens(GameObject* canvas) {
    if (!canvas) return;
    battle::registerBoxTemplate();
    // In the order they open, so a later screen draws over an earlier one.
    buildShareScreen(canvas);
    buildChestScreen(canvas);
    buildWinScreen(canvas);
    buildLoseScreen(canvas);
}

} // namespace content
