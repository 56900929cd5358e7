/*
 * Builds the battle screen's interface in code and hands its parts to playUIManager, which runs
 * them afterwards. Small drawing functions paint white sprites into a cache held for the run,
 * builder helpers turn those sprites into tinted images, labels and buttons, and the build
 * functions put these together as energy bars, leader bars, cards and the pause panel.
 * buildBattleHud creates the manager first, because the parts are stored in its fields and the
 * button listeners call back into it. Siblings created later are drawn over earlier ones, so the
 * order of the build calls is also the stacking order.
 */
#include "content/battle/BattleHud.h"

#include "content/battle/UnitTemplates.h"
#include "content/models/Canvas.h"
#include "content/models/ModelKit.h"
#include "content/models/Textures.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SafeAreaFit.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/playUIManager.h"
#include "game/data/LogiTool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace content::battle {
namespace {

using engine::GameObject;
using engine::ui::Image;
using engine::ui::Sprite;
using engine::ui::Text;
using glm::vec2;
using glm::vec4;

// ---------------------------------------------------------------------------
// Pictures of the interface, drawn once and kept for the run. All are white
// (or white with grey shading) so that images tint them.

std::shared_ptr<engine::Texture> texture(const std::string& key, int w, int h,
                                         const std::function<void(models::Canvas&)>& draw) {
    // The key alone picks the picture: on a hit, w, h and draw are ignored. A key must therefore
    // contain each parameter that changes the drawing, as "round28" does with its radius, or two
    // different shapes would share one texture.
    static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    models::Canvas c(w, h);
    draw(c);
    auto t = engine::Texture::fromPicture(c.picture());
    cache[key] = t;
    return t;
}

// A white rounded rectangle that stretches with its corners kept (nine-slice).
Sprite rounded(int radius) {
    // Two corners plus four pixels. Radius 28 gives a 60 pixel picture with borders of 29, which
    // leaves a 2 pixel middle strip to stretch while the corners keep their shape.
    const int size = 2 * radius + 4;
    auto t = texture("round" + std::to_string(radius), size, size, [&](models::Canvas& c) {
        c.roundRect({0, 0}, {static_cast<float>(size), static_cast<float>(size)}, static_cast<float>(radius),
                    vec4(1.0f));
    });
    const float b = static_cast<float>(radius + 1);
    return Sprite(t, vec4(0.0f), vec4(b));
}

// The outline of a rounded rectangle, width pixels wide.
Sprite outline(int radius, int width) {
    const int size = 2 * radius + 4;
    auto t = texture(
        "outline" + std::to_string(radius) + "_" + std::to_string(width), size, size, [&](models::Canvas& c) {
            const vec2 lo{0, 0}, hi{static_cast<float>(size), static_cast<float>(size)};
            // Filled first and then hollowed out, so the order matters. For radius 30 and width 4
            // the picture is 64 pixels, and the erased hole runs from 4 to 60 with corner radius
            // 26. The hole's radius is held at 1 or more for lines as wide as the corner.
            c.roundRect(lo, hi, static_cast<float>(radius), vec4(1.0f));
            const float w = static_cast<float>(width);
            c.erase(
                [&](vec2 p) {
                    return models::Canvas::roundRectDistance(p, lo + w, hi - w, std::max(1.0f, radius - w));
                },
                lo, hi);
        });
    const float b = static_cast<float>(radius + 1);
    return Sprite(t, vec4(0.0f), vec4(b));
}

// A soft shadow: a rounded rectangle whose edge fades out over blur pixels.
Sprite softShadow(int radius, int blur) {
    // The picture needs room for the fade outside the shape. Radius 24 with blur 10 gives 72
    // pixels: the solid shape lies between 12 and 60, and the borders of 35 cover corner and fade
    // together, so stretching does not distort the blur.
    const int size = 2 * (radius + blur) + 4;
    auto t = texture("shadow" + std::to_string(radius) + "_" + std::to_string(blur), size, size,
                     [&](models::Canvas& c) {
                         const float s = static_cast<float>(size), bl = static_cast<float>(blur);
                         c.paint([&](vec2 p) {
                             const float d = models::Canvas::roundRectDistance(
                                 p, vec2(bl + 2), vec2(s - bl - 2), static_cast<float>(radius));
                             // Alpha is full up to 0.3 blur inside the edge and reaches zero at
                             // 0.7 blur outside it. Squaring softens the outer part: on the edge
                             // itself d is 0, so the value is 0.7 and the alpha 0.49.
                             const float a = 1.0f - std::clamp((d + bl * 0.3f) / bl, 0.0f, 1.0f);
                             return vec4(1.0f, 1.0f, 1.0f, a * a);
                         });
                     });
    const float b = static_cast<float>(radius + blur + 1);
    return Sprite(t, vec4(0.0f), vec4(b));
}

Sprite circle() {
    // Radius 46 around the centre of a 96 pixel picture leaves a clear margin of 2 pixels, so the
    // rim is not cut off. The sprite has no border, so image() does not slice it and it scales as
    // a whole.
    return Sprite(texture("circle", 96, 96, [](models::Canvas& c) { c.circle({48, 48}, 46, vec4(1.0f)); }));
}

// A vertical fade from clear at the top to white at the bottom.
Sprite fadeDown() {
    return Sprite(texture("fadeDown", 8, 64, [](models::Canvas& c) {
        c.paint([](vec2 p) {
            // The height is turned into 0 to 1 and eased with a smoothstep curve, which is flat at
            // both ends, so the tray shows no hard line where it begins. A quarter of the way
            // down, k is 0.25 and the alpha about 0.16.
            const float k = std::clamp(p.y / 64.0f, 0.0f, 1.0f);
            return vec4(1.0f, 1.0f, 1.0f, k * k * (3.0f - 2.0f * k));
        });
    }));
}

Sprite pauseIcon() {
    return Sprite(texture("icon_pause", 64, 64, [](models::Canvas& c) {
        c.roundRect({16, 12}, {27, 52}, 4, vec4(1.0f));
        c.roundRect({37, 12}, {48, 52}, 4, vec4(1.0f));
    }));
}

Sprite playIcon() {
    return Sprite(texture("icon_play", 64, 64, [](models::Canvas& c) {
        c.polygon({{20, 12}, {52, 32}, {20, 52}}, vec4(1.0f));
    }));
}

Sprite restartIcon() {
    return Sprite(texture("icon_restart", 64, 64, [](models::Canvas& c) {
        c.arc({32, 33}, 17, 0.9f, 6.0f, 7, vec4(1.0f));
        c.polygon({{40, 4}, {54, 18}, {36, 24}}, vec4(1.0f));
    }));
}

Sprite homeIcon() {
    return Sprite(texture("icon_home", 64, 64, [](models::Canvas& c) {
        c.polygon({{32, 8}, {58, 30}, {6, 30}}, vec4(1.0f));
        c.roundRect({14, 28}, {50, 56}, 3, vec4(1.0f));
        // The door is cut out after roof and walls are drawn, since erasing earlier would be
        // painted over. It reaches to 57, one pixel past the bottom of the walls at 56, so no
        // sliver is left under it.
        c.erase(
            [](vec2 p) {
                return models::Canvas::roundRectDistance(p, {27, 38}, {37, 57}, 2);
            },
            {0, 0}, {64, 64});
    }));
}

// The energy bolt.
Sprite boltIcon() {
    return Sprite(texture("icon_bolt", 64, 64, [](models::Canvas& c) {
        c.polygon({{38, 4}, {14, 36}, {30, 36}, {24, 60}, {50, 26}, {34, 26}}, vec4(1.0f));
    }));
}

Sprite heartIcon() {
    return Sprite(texture("icon_heart", 64, 64, [](models::Canvas& c) {
        c.circle({21, 24}, 14, vec4(1.0f));
        c.circle({43, 24}, 14, vec4(1.0f));
        // The triangle's top corners meet the outer sides of the two circles: at height 31 the
        // left circle's edge is at about 8.9 and the corner at 8.5. Moving the circles without the
        // triangle would leave a notch there.
        c.polygon({{8.5f, 31}, {55.5f, 31}, {32, 57}}, vec4(1.0f));
    }));
}

// ---------------------------------------------------------------------------
// Builders

Image* image(GameObject* g, const Sprite& sprite, const vec4& color, bool catchesPointer = false) {
    // The sprite's border decides the drawing mode: with one, the image is sliced so the corners
    // keep their size. Pointer catching is off unless asked for, so decorations laid over a button
    // do not take its taps.
    auto* img = g->addComponent<Image>();
    img->setSprite(sprite);
    if (sprite.border != vec4(0.0f)) img->setType(Image::Type::Sliced);
    img->setColor(color);
    img->setRaycastTarget(catchesPointer);
    return img;
}

GameObject* imageNode(const std::string& name, GameObject* parent, vec2 anchor, vec2 pos, vec2 size,
                      const Sprite& sprite, const vec4& color, vec2 pivot = {0.5f, 0.5f}) {
    GameObject* g = uiElement(name, parent, anchor, pos, size, pivot);
    image(g, sprite, color);
    return g;
}

Text* label(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, int fontSize,
            const std::string& text, bool bold = true) {
    Text* t = uiLabel(parent, name, anchor, pos, size, fontSize);
    t->setText(text);
    if (bold) t->setFontStyle(engine::ui::FontStyle::Bold);
    // The dark outline goes on whatever the caller wants, to keep light text readable over the
    // battlefield. A caller that needs plain text switches it off afterwards, as the pause panel
    // does for its tip.
    t->setOutline(true, {0.05f, 0.08f, 0.18f, 0.85f}, 2.0f);
    return t;
}

// Scales the colour and keeps the alpha, so a darkened edge stays as opaque as its face.
vec4 shade(const vec4& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A chunky button: a darker edge below a rounded face, an optional icon and a label.
engine::ui::Button* chunkyButton(const std::string& name, GameObject* parent, vec2 pos, vec2 size,
                                 const vec4& color, const Sprite* icon, const std::string& text,
                                 int fontSize) {
    // The root carries the pointer image and the Button, and the visible layers are its children
    // from back to front: shadow, edge, face, gloss, icon, label. An empty text or a null icon
    // simply leaves that part out.
    GameObject* root = uiElement(name, parent, {0.5f, 0.5f}, pos, size);
    imageNode("shadow", root, {0.5f, 0.5f}, {0, -8}, size + vec2(16, 16), softShadow(24, 10),
              {0.0f, 0.0f, 0.05f, 0.35f});
    GameObject* edge = imageNode("edge", root, {0.5f, 0.5f}, {0, -3}, size, rounded(28), shade(color, 0.68f));
    (void)edge;
    // The face is 6 shorter than the edge and sits 6 higher. On a button 112 high the edge runs
    // from -59 to 53 and the face from -50 to 56, so a dark lip of 9 shows at the bottom and none
    // at the top.
    GameObject* face = imageNode("face", root, {0.5f, 0.5f}, {0, 3}, size - vec2(0, 6), rounded(28), color);
    imageNode("gloss", face, {0.5f, 1.0f}, {0, -6}, {size.x - 24, size.y * 0.36f}, rounded(18),
              {1.0f, 1.0f, 1.0f, 0.22f}, {0.5f, 1.0f});
    float textX = 0.0f;
    if (icon) {
        // The icon is half the button's height, at most 56. On the 400 by 112 resume button it is
        // 56 wide and centred at -154, which leaves 18 to the left edge, and the label moves right
        // by 32 to make up for it. Without a text the icon stays in the centre.
        const float s = std::min(size.y * 0.5f, 56.0f);
        const float x = text.empty() ? 0.0f : -size.x * 0.5f + 18.0f + s * 0.5f;
        imageNode("icon", face, {0.5f, 0.5f}, {x, 0}, {s, s}, *icon, vec4(1.0f));
        if (!text.empty()) textX = s * 0.5f + 4.0f;
    }
    if (!text.empty()) label(face, "label", {0.5f, 0.5f}, {textX, 0}, {size.x - 40, size.y}, fontSize, text);
    // The whole button catches the pointer through its own transparent image.
    image(root, Sprite(), {1, 1, 1, 0}, true);
    auto* b = root->addComponent<engine::ui::Button>();
    b->setTransition(engine::ui::Button::Transition::Scale);
    b->setPressedScale(0.92f);
    return b;
}

// The pause panel's box: shorter when it offers only resume (a beginner's
// stage), with the drawing tip moved up under the button.
class pauseBoxLayout final : public engine::Component {
public:
    // Filled in by buildPausePanel. They are weak enough to be tested on each use, so a part that
    // is gone is skipped.
    engine::Ref<GameObject> bg, tip, restart;
    void lateUpdate() override {
        // The restart button's own active flag chooses the layout, and a missing button counts as
        // switched off. Reading it again in each late update means that code which shows or hides
        // the button need not tell the box.
        GameObject* r = restart.get();
        const bool full = r && r->activeSelf();
        if (GameObject* b = bg.get()) {
            // The full box runs from -260 to 280 and the short one from -40 to 290. The upper edge
            // thus stays behind the title ribbon in both cases, and the short box still encloses
            // the resume button, which spans 44 to 156. These sizes replace the ones given when
            // the panel is built.
            b->rectTransform().anchoredPosition = full ? vec2(0, 10) : vec2(0, 125);
            b->rectTransform().sizeDelta = full ? vec2(580, 540) : vec2(580, 330);
        }
        if (GameObject* t = tip.get())
            t->rectTransform().anchoredPosition = full ? vec2(0, -185) : vec2(0, 20);
    }
};

const vec4 kNavy{0.07f, 0.10f, 0.22f, 0.78f};
const vec4 kGold{1.0f, 0.80f, 0.22f, 1.0f};

// Layer colours of the leader bars, from the last layer up.
const std::array<vec4, 7> kLayerColors{{
    {0.93f, 0.25f, 0.22f, 1.0f},
    {0.98f, 0.56f, 0.16f, 1.0f},
    {0.98f, 0.84f, 0.22f, 1.0f},
    {0.48f, 0.82f, 0.28f, 1.0f},
    {0.18f, 0.76f, 0.78f, 1.0f},
    {0.30f, 0.52f, 0.96f, 1.0f},
    {0.66f, 0.40f, 0.94f, 1.0f},
}};

// ---------------------------------------------------------------------------
// The parts

void buildEnergyBar(GameObject* frame, int side) {
    // The two sides mirror each other. The player's bar is pinned to the bottom left corner and
    // grows upwards from its pivot, the enemy's is pinned to the top right corner and hangs down,
    // so the 408 of height extends towards the middle of the screen in both cases.
    const bool own = side == 0;
    const vec2 anchor = own ? vec2(0.0f, 0.0f) : vec2(1.0f, 1.0f);
    const vec2 pivot = own ? vec2(0.5f, 0.0f) : vec2(0.5f, 1.0f);
    const vec2 rest = own ? vec2(50, 350) : vec2(-50, -200);
    GameObject* bar = uiElement(own ? "ownExp" : "enemyExp", frame, anchor, rest, {60, 408}, pivot);
    image(bar, rounded(26), kNavy);
    // The mask is a window exactly as high as the fill inside it. A fill at position 0 covers the
    // window, and one shifted down loses from view the part that leaves it. Both heights come from
    // the manager's constant and have to stay equal.
    GameObject* mask =
        uiElement("mask", bar, {0.5f, 0.0f}, {0, 14}, {38, playUIManager::kExpFillHeight}, {0.5f, 0.0f});
    image(mask, Sprite(), {0.02f, 0.03f, 0.08f, 0.55f});
    mask->addComponent<engine::ui::Mask>();
    const vec4 c = models::sideColor(side);
    GameObject* fill = imageNode("fill", mask, {0.5f, 0.0f}, {0, 0}, {38, playUIManager::kExpFillHeight},
                                 rounded(14), {c.r, c.g, c.b, 1.0f}, {0.5f, 0.0f});
    imageNode("shine", fill, {0.0f, 0.5f}, {7, 0}, {8, -16}, rounded(4), {1, 1, 1, 0.35f});
    // Stretching the anchors over the fill's height changes what the size of -16 means: it becomes
    // 16 less than the fill instead of a height. The shine therefore ends 8 short of the fill at
    // top and bottom.
    fill->find("shine")->rectTransform().anchorMin = {0.0f, 0.0f};
    fill->find("shine")->rectTransform().anchorMax = {0.0f, 1.0f};
    // The bolt badge at the end away from the screen edge, and the number beside it.
    const vec2 capAnchor = own ? vec2(0.5f, 1.0f) : vec2(0.5f, 0.0f);
    // Positive is up, so the player's badge sits above the bar and the enemy's below it. Being 64
    // across and centred 30 past the end, it overlaps the bar by 2, and the number's centre
    // follows 50 further out.
    const float capY = own ? 30.0f : -30.0f;
    GameObject* cap = imageNode("bolt", bar, capAnchor, {0, capY}, {64, 64}, circle(), {c.r, c.g, c.b, 1.0f});
    imageNode("ring", cap, {0.5f, 0.5f}, {0, 0}, {64, 64}, outline(30, 4), {1, 1, 1, 0.9f});
    imageNode("icon", cap, {0.5f, 0.5f}, {0, 0}, {38, 38}, boltIcon(), kGold);
    label(bar, "expNum", capAnchor, {0, capY + (own ? 50.0f : -50.0f)}, {120, 44}, 34, "0");
}

// The bar is pinned by its pivot: the enemy's sits above its pin (behind the
// enemy leader), the player's is centred on its pin at the leader's feet.
void buildLeaderBar(GameObject* frame, int side, float leaderHp) {
    GameObject* bar = uiElement(side == 0 ? "ownLeaderHp" : "enemyLeaderHp", frame, {0.5f, 0.5f}, {0, 0},
                                {252, 50}, side == 0 ? vec2(0.5f, 0.5f) : vec2(0.5f, 0.0f));
    image(bar, rounded(24), {0.06f, 0.08f, 0.16f, 0.82f});
    // Child 0: the mask of layers.
    GameObject* mask = uiElement("mask", bar, {0.5f, 0.5f}, {26, 0}, {-playUIManager::kLayerEmptyX, 20});
    image(mask, Sprite(), {0.0f, 0.0f, 0.0f, 0.5f});
    mask->addComponent<engine::ui::Mask>();
    // Rounded up, so a started layer counts: hit points worth 2.5 layers give 3. Zero hit points
    // still give one layer, so the bar is not left without any.
    const int layers = std::max(1, static_cast<int>(std::ceil(leaderHp / playUIManager::kLayerHp)));
    for (int i = 0; i < layers; ++i) {
        // Layers are created from the last to fall up to the first, each covering the one before.
        // The colours repeat after seven, so layer 7 has the same red as layer 0.
        const vec4& color = kLayerColors[static_cast<std::size_t>(i) % kLayerColors.size()];
        GameObject* layer = imageNode("layer" + std::to_string(i), mask, {0.0f, 0.5f}, {0, 0},
                                      {-playUIManager::kLayerEmptyX, 20}, Sprite(), color, {0.0f, 0.5f});
        // A layer that starts above the hit points starts empty.
        const float top = playUIManager::kLayerHp * static_cast<float>(i + 1);
        // Because the count was rounded up, this can hold for the topmost layer alone, and it does
        // when the hit points are not a whole number of layers. With 2.5 layers the remainder is
        // half a layer, and the third one starts halfway to kLayerEmptyX, so it shows half full.
        if (top > leaderHp) {
            const float part = std::fmod(leaderHp, playUIManager::kLayerHp);
            layer->rectTransform().anchoredPosition.x =
                (part / playUIManager::kLayerHp - 1.0f) * -playUIManager::kLayerEmptyX;
        }
        // The trail starts with no width at the layer's right end. Its pivot is on its left side,
        // so widening it extends it to the right, over the stretch the layer has just left. As a
        // child of the layer it moves along with it.
        imageNode("trail", layer, {1.0f, 0.5f}, {0, 0}, {0, playUIManager::kTrailHeight}, Sprite(),
                  {1.0f, 0.97f, 0.85f, 0.95f}, {0.0f, 0.5f});
        imageNode("gloss", layer, {0.5f, 1.0f}, {0, 0}, {-playUIManager::kLayerEmptyX, 6}, Sprite(),
                  {1, 1, 1, 0.25f}, {0.5f, 1.0f});
    }
    // The heart with the number of layers still holding hit points.
    const vec4 sideC = models::sideColor(side);
    GameObject* badge =
        imageNode("badge", bar, {0.0f, 0.5f}, {20, 0}, {62, 62}, circle(), {sideC.r, sideC.g, sideC.b, 1});
    imageNode("ring", badge, {0.5f, 0.5f}, {0, 0}, {62, 62}, outline(30, 4), {1, 1, 1, 0.95f});
    imageNode("heart", badge, {0.5f, 0.5f}, {0, -1}, {42, 42}, heartIcon(), {1.0f, 0.32f, 0.36f, 1.0f});
    // Shares the badge's anchor and position and is created after it, so the number stands on top
    // of the heart. It starts at the full count of layers.
    label(bar, "hp", {0.0f, 0.5f}, {20, 0}, {60, 40}, 26, std::to_string(layers));
}

// Creates the card for one slot and passes its button back through buttonOut, so that the caller
// can attach a click which knows the slot number.
void buildCard(GameObject* frame, int slot, engine::ui::Button*& buttonOut) {
    // Slot 2 is the centre, so the five cards stand at -284, -142, 0, 142 and 284, with gaps of 14
    // between cards 128 wide. The 2 is tied to kHudCards: another number of cards needs another
    // middle.
    const float x = (static_cast<float>(slot) - 2.0f) * 142.0f;
    const bool first = slot == 0; // the chosen type at start
    GameObject* card =
        uiElement("card" + std::to_string(slot), frame, {0.5f, 0.0f},
                  {x, first ? playUIManager::kCardChosenY : playUIManager::kCardRestY}, {128, 168});
    imageNode("shadow", card, {0.5f, 0.5f}, {0, -6}, {150, 190}, softShadow(22, 12), {0, 0, 0.05f, 0.45f});
    imageNode("back", card, {0.5f, 0.5f}, {0, 0}, {128, 168}, rounded(20), {0.93f, 0.95f, 1.0f, 1.0f});
    GameObject* pic = uiElement("soliderPic", card, {0.5f, 1.0f}, {0, -6}, {116, 116}, {0.5f, 1.0f});
    image(pic, Sprite(), vec4(1.0f));
    imageNode("costBg", card, {0.5f, 0.0f}, {0, 6}, {116, 38}, rounded(14), {0.10f, 0.13f, 0.28f, 1.0f},
              {0.5f, 0.0f});
    imageNode("bolt", card, {0.5f, 0.0f}, {-30, 25}, {30, 30}, boltIcon(), kGold);
    label(card, "expNum", {0.5f, 0.0f}, {12, 25}, {70, 36}, 28, "");
    GameObject* occ = uiElement("occ", card, {0.0f, 1.0f}, {20, -20}, {44, 44});
    // The four badges lie on the same spot and all start switched off, so one is to be shown at a
    // time. Each name serves both as the child's name and as the key of its texture, so renaming
    // one means renaming both.
    for (const char* name : {"sheilder", "archer", "caster", "rider"}) {
        GameObject* badge =
            imageNode(name, occ, {0.5f, 0.5f}, {0, 0}, {44, 44}, Sprite(textures::get(name)), vec4(1.0f));
        badge->setActive(false);
    }
    // The golden frame marks the chosen card. It is 6 larger than the card on each side, and it
    // starts switched on for slot 0, the same card that starts at the raised height.
    GameObject* click = uiElement("click", card, {0.5f, 0.5f}, {0, 0}, {140, 180});
    image(click, outline(26, 7), kGold);
    imageNode("arrow", click, {0.5f, 1.0f}, {0, 16}, {34, 24},
              Sprite(texture("arrowDown", 48, 32,
                             [](models::Canvas& c) {
                                 c.polygon({{4, 4}, {44, 4}, {24, 28}}, vec4(1.0f));
                             })),
              kGold);
    click->setActive(first);
    // The card's own invisible image catches the pointer for its button.
    image(card, Sprite(), {1, 1, 1, 0}, true);
    buttonOut = card->addComponent<engine::ui::Button>();
    buttonOut->setTransition(engine::ui::Button::Transition::Scale);
    buttonOut->setPressedScale(0.93f);
}

// Adds the panel to parent, stores it in ui->PauseFrame and connects its three buttons to the
// manager.
void buildPausePanel(GameObject* parent, playUIManager* ui) {
    GameObject* panel = uiStretched("PauseFrame", parent);
    image(panel, Sprite(), {0.02f, 0.03f, 0.10f, 0.62f}, true);
    auto* group = panel->addComponent<engine::ui::CanvasGroup>();
    // The panel is hidden through its group and not by being switched off, so it stays active and
    // pauseBoxLayout keeps the box in shape while nothing is visible. Once the group blocks
    // pointer tests, the dark image catches the taps meant for the battle behind it; until then
    // they pass through.
    group->setAlpha(0.0f);
    group->setBlocksRaycasts(false);
    ui->PauseFrame = panel;

    // Child 0: the box with the buttons.
    GameObject* box = uiElement("box", panel, {0.5f, 0.5f}, {0, 30}, {580, 520});
    auto* layout = box->addComponent<pauseBoxLayout>();
    GameObject* bg = uiElement("bg", box, {0.5f, 0.5f}, {0, 0}, {580, 520});
    imageNode("shadow", bg, {0.5f, 0.5f}, {0, -10}, {0, 0}, softShadow(40, 24), {0, 0, 0.05f, 0.5f});
    // The shadow is anchored to the corners of bg and is 48 larger, so it sticks out by 24 on each
    // side. Face and inner stretch in the same way, which lets pauseBoxLayout resize the whole box
    // by changing bg alone.
    bg->find("shadow")->rectTransform().anchorMin = {0, 0};
    bg->find("shadow")->rectTransform().anchorMax = {1, 1};
    bg->find("shadow")->rectTransform().sizeDelta = {48, 48};
    GameObject* face = uiStretched("face", bg);
    image(face, rounded(40), {0.96f, 0.97f, 1.0f, 1.0f});
    GameObject* inner = uiStretched("inner", face);
    inner->rectTransform().sizeDelta = {-28, -28};
    image(inner, rounded(30), {0.86f, 0.90f, 0.98f, 1.0f});
    layout->bg = bg;

    GameObject* ribbon =
        imageNode("title", box, {0.5f, 0.5f}, {0, 295}, {360, 92}, rounded(34), {0.30f, 0.52f, 0.96f, 1.0f});
    imageNode("edge", ribbon, {0.5f, 0.0f}, {0, -6}, {360, 20}, rounded(10), {0.18f, 0.33f, 0.70f, 1.0f},
              {0.5f, 0.0f});
    label(ribbon, "text", {0.5f, 0.5f}, {0, 2}, {340, 80}, 46, LogiTool::YuYan("Paused", "暂停"));

    Text* tip = label(
        box, "tip", {0.5f, 0.5f}, {0, -185}, {500, 80}, 26,
        LogiTool::YuYan("Draw lines on the grass to send your soldiers!", "在草地上画线，派出你的士兵！"),
        false);
    // Undoes the light-on-dark style that label() gives, since this text is dark on a pale box.
    // Wrapping lets the longer sentence use the 80 of height.
    tip->setColor({0.20f, 0.26f, 0.45f, 1.0f});
    tip->setOutline(false);
    tip->setShadow(false);
    tip->setWrap(true);
    layout->tip = &tip->gameObject();

    const Sprite play = playIcon(), again = restartIcon(), home = homeIcon();
    engine::ui::Button* resume =
        chunkyButton("resumeBtn", box, {0, 100}, {400, 112}, {0.36f, 0.78f, 0.26f, 1.0f}, &play,
                     LogiTool::YuYan("Resume", "继续"), 40);
    engine::ui::Button* restart =
        chunkyButton("restartBtn", box, {-105, -50}, {190, 104}, {0.98f, 0.62f, 0.16f, 1.0f}, &again, "", 30);
    engine::ui::Button* homeBtn =
        chunkyButton("homeBtn", box, {105, -50}, {190, 104}, {0.30f, 0.52f, 0.96f, 1.0f}, &home, "", 30);
    // The caption is a child of the button, anchored to its lower edge, so switching the restart
    // button off takes its caption away too.
    label(&restart->gameObject(), "caption", {0.5f, 0.0f}, {0, -26}, {200, 36}, 24,
          LogiTool::YuYan("Restart", "重新开始"));
    label(&homeBtn->gameObject(), "caption", {0.5f, 0.0f}, {0, -26}, {200, 36}, 24,
          LogiTool::YuYan("Home", "主页"));
    layout->restart = &restart->gameObject();

    // The listeners hold a Ref and test it on each click, so a button that outlives the manager
    // does nothing when tapped.
    const engine::Ref<playUIManager> ref(ui);
    resume->onClick().addListener([ref] {
        if (playUIManager* u = ref.get()) u->gameResume();
    });
    restart->onClick().addListener([ref] {
        if (playUIManager* u = ref.get()) u->gameRestart();
    });
    homeBtn->onClick().addListener([ref] {
        if (playUIManager* u = ref.get()) u->backHome();
    });
}

} // namespace

// Both leaders get a bar for the same leaderHp. The templates used below are looked up by name, so
// they have to be registered before this is called.
playUIManager* buildBattleHud(GameObject* canvas, float leaderHp) {
    GameObject* managerObj = uiElement("playUIManager", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* ui = managerObj->addComponent<playUIManager>();
    ui->hpPre = engine::Templates::find(kHpBarTemplate);
    ui->skullPic = engine::Templates::find(kSkullTemplate);
    ui->CardPics = [](int typeIndex) {
        // Types count from 0 and the pictures from 1, so type 0 uses "card/1".
        return Sprite(textures::get("card/" + std::to_string(typeIndex + 1)));
    };

    // Unit bars and skull markers lie under everything else; the leader bars
    // above them. Both follow the world, so they span the whole screen.
    GameObject* unitOverlays = uiStretched("HpFrame", canvas);
    ui->HpFrame = unitOverlays;
    // Nothing on them takes a tap: pointer tests pass the whole layer by.
    unitOverlays->addComponent<engine::ui::CanvasGroup>()->setBlocksRaycasts(false);
    GameObject* leaders = uiStretched("leaderHPFrame", canvas);
    ui->leaderHPFrame = leaders;
    buildLeaderBar(leaders, 0, leaderHp);
    buildLeaderBar(leaders, 1, leaderHp);

    // Holds the energy bars, cards, stage label, pause button and start banner. The overlays above
    // and the pause panel hang directly on the canvas instead, so they reach the real edges of the
    // screen.
    GameObject* safe = uiStretched("hudSafeArea", canvas);
    safe->addComponent<engine::ui::SafeAreaFit>();

    GameObject* exp = uiStretched("ExpFrame", safe);
    ui->ExpFrame = exp;
    buildEnergyBar(exp, 0);
    buildEnergyBar(exp, 1);

    // The battle bar: a soft tray along the bottom, one card per slot.
    GameObject* cards = uiElement("cardFrame", safe, {0.5f, 0.0f}, {0, 0}, {900, 250}, {0.5f, 0.0f});
    image(cards, fadeDown(), {0.04f, 0.07f, 0.18f, 0.55f});
    ui->cardFrame = cards;
    const engine::Ref<playUIManager> ref(ui);
    // The slot number is captured by value, so each card keeps reporting its own slot after the
    // loop has ended. The button pointer is set by buildCard and must not be used before that
    // call.
    for (int i = 0; i < kHudCards; ++i) {
        engine::ui::Button* b = nullptr;
        buildCard(cards, i, b);
        b->onClick().addListener([ref, i] {
            if (playUIManager* u = ref.get()) u->clickCard(i);
        });
    }

    // The stage label at the top.
    GameObject* level = uiElement("levelFrame", safe, {0.5f, 1.0f}, {0, -80}, {280, 66});
    image(level, rounded(30), kNavy);
    label(level, "text", {0.5f, 0.5f}, {0, 0}, {260, 60}, 34, "");
    imageNode("ring", level, {0.5f, 0.5f}, {0, 0}, {280, 66}, outline(30, 3), {1, 1, 1, 0.35f});
    ui->levelFrame = level;

    // The pause button at the top right.
    engine::ui::Button* pause =
        chunkyButton("pauseBtn", safe, {0, 0}, {88, 88}, {0.98f, 0.62f, 0.16f, 1.0f}, nullptr, "", 30);
    {
        // chunkyButton places everything relative to the centre, so the button is moved to the
        // corner here. With 88 of width and its centre 64 from the right edge, 20 remain free
        // beside it.
        auto& r = pause->gameObject().rectTransform();
        r.anchorMin = r.anchorMax = {1.0f, 1.0f};
        r.anchoredPosition = {-64, -80};
        // The icon is added by hand at 46, where chunkyButton would have made it 44. It depends on
        // the child name "face" given there.
        imageNode("icon", pause->gameObject().find("face"), {0.5f, 0.5f}, {0, 0}, {46, 46}, pauseIcon(),
                  vec4(1.0f));
    }
    pause->onClick().addListener([ref] {
        if (playUIManager* u = ref.get()) u->gamePause();
    });

    // The start banner: it opens sideways over 2 s, then goes.
    GameObject* ani = uiElement("startAni", safe, {0.5f, 0.5f}, {0, 170}, {640, 128});
    imageNode("shadow", ani, {0.5f, 0.5f}, {0, -8}, {680, 168}, softShadow(40, 20), {0, 0, 0.05f, 0.4f});
    imageNode("band", ani, {0.5f, 0.5f}, {0, 0}, {640, 128}, rounded(44), {0.98f, 0.62f, 0.16f, 1.0f});
    imageNode("inner", ani, {0.5f, 0.5f}, {0, 2}, {612, 100}, rounded(34), {1.0f, 0.78f, 0.22f, 1.0f});
    label(ani, "text", {0.5f, 0.5f}, {0, 2}, {600, 100}, 58, LogiTool::YuYan("Battle Start!", "战斗开始！"));
    // With no width at the start, the banner does not flash at full size when it is switched on.
    ani->transform().setLocalScale({0.0f, 1.0f, 1.0f});
    ani->setActive(false);
    ui->startAni = ani;

    // Built last, so the dark layer covers the bars, the cards and the pause button.
    buildPausePanel(canvas, ui);
    return ui;
}

} // namespace content::battle
