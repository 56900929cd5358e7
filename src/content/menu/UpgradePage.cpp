/*
 * Builds the energy upgrade page and connects it to its levelUI component. The page stacks a
 * header, stage glows, a live view of the potion, two upgrade cards and the tutorial hand. The
 * potion is a real model standing far below the menu; its own camera renders it into a texture
 * that the page shows as an image. buildUpgradePage() stores the pieces in levelUI's fields, and
 * the card buttons call back into levelUI. The page starts transparent and lets the pointer
 * through, and while its alpha is zero the potion camera is switched off.
 */
#include "content/menu/UpgradePage.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuKit.h"
#include "content/models/Canvas.h"
#include "content/models/Potion.h"
#include "content/models/Studio.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/menu/mainUI.h"
#include "game/platform/btnClickSound.h"
#include "game/tutorial/handMove.h"
#include "game/upgrade/levelUI.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace content::menu {
namespace {

using engine::GameObject;
using engine::Ref;
using glm::vec2;
using glm::vec4;
using models::Canvas;

// Where the potion stands, far below everything else of the menu.
constexpr glm::vec3 kPotionStudio{0.0f, -4000.0f, 0.0f};
// The potion's view on the page: its size in canvas units.
constexpr float kViewSize = 440.0f;

// The glow colours of the four limit stages, matching the potion's liquids.
constexpr std::array<vec4, 4> kStageGlow{
    vec4{0.55f, 1.00f, 0.55f, 0.85f},
    vec4{0.45f, 0.80f, 1.00f, 0.85f},
    vec4{0.85f, 0.55f, 1.00f, 0.85f},
    vec4{1.00f, 0.80f, 0.30f, 0.95f},
};

const vec4 kLimitColor{1.0f, 0.55f, 0.18f, 1.0f};
const vec4 kRateColor{0.25f, 0.62f, 0.95f, 1.0f};
// Marks the next level's value and the arrow leading to it, against the ink colour of the current
// level.
const vec4 kValueGreen{0.20f, 0.68f, 0.28f, 1.0f};

// A soft glow with rays: the stage highlight behind the potion.
engine::Picture glowPicture() {
    const int n = 256;
    Canvas c(n, n);
    const vec2 mid(n * 0.5f);
    c.paint([&](vec2 p) {
        const vec2 d = p - mid;
        // Distance scaled to 0 at the centre and 1 at the middle of each edge; the corners reach
        // about 1.41.
        const float r = glm::length(d) / (n * 0.5f);
        const float a = std::atan2(d.y, d.x);
        // Twelve rays, 30 degrees apart: the value is 1 at angle 0 and falls to 0 at 15 degrees.
        const float rays = 0.5f + 0.5f * std::cos(a * 12.0f);
        // The core fades quickly: 1 at the centre, about 0.29 at half radius, below 0.01 at the
        // edge.
        const float core = std::exp(-r * r * 5.0f);
        // Rays thin out linearly and end at radius 1; the max keeps the corners from going
        // negative.
        const float ray = rays * std::max(0.0f, 1.0f - r) * 0.45f;
        // Only alpha varies, so the tint alone sets the glow's colour. Near the centre the sum can
        // reach 1.35, hence the clamp.
        return vec4(1.0f, 1.0f, 1.0f, std::clamp(core * 0.9f + ray, 0.0f, 1.0f));
    });
    return c.picture();
}

// Two chevrons pointing right: from the current level to the next.
engine::Picture arrowPicture() {
    Canvas c(96, 96);
    for (float x : {26.0f, 52.0f}) {
        c.line({x, 22}, {x + 22, 48}, 13, vec4(1.0f));
        c.line({x + 22, 48}, {x, 74}, 13, vec4(1.0f));
    }
    return c.picture();
}

// A lightning bolt: the energy limit.
engine::Picture boltPicture() {
    Canvas c(96, 96);
    c.polygon({{56, 6}, {20, 54}, {44, 54}, {36, 90}, {76, 38}, {52, 38}, {62, 6}}, vec4(1.0f));
    return c.picture();
}

// A round gauge with a needle and a refill arrow: the refill speed.
engine::Picture gaugePicture() {
    Canvas c(96, 96);
    c.ring({48, 50}, 34, 9, vec4(1.0f));
    c.line({48, 50}, {66, 32}, 8, vec4(1.0f));
    c.circle({48, 50}, 8, vec4(1.0f));
    c.polygon({{70, 8}, {92, 22}, {70, 34}}, vec4(1.0f));
    return c.picture();
}

// A pointing hand, the index finger up and to the left; pressing, it sits a
// little lower and rings spread from the fingertip.
engine::Picture handPicture(bool pressed) {
    const int n = 160;
    Canvas c(n, n);
    // The rings come first so that the hand covers whatever part of them it overlaps.
    if (pressed) {
        c.ring({46, 14}, 14, 4, {1.0f, 1.0f, 1.0f, 0.9f});
        c.ring({46, 14}, 24, 3, {1.0f, 1.0f, 1.0f, 0.5f});
    }
    // Shifts the whole hand four pixels left and six down, as picture y grows downwards.
    const vec2 o = pressed ? vec2(-4, 6) : vec2(0, 0);
    const vec4 ink{0.25f, 0.20f, 0.25f, 1.0f};
    const vec4 skin{1.0f, 0.93f, 0.85f, 1.0f};
    // Draws the complete silhouette in one colour, so that it can be laid down twice: enlarged in
    // ink, then at true size in skin. The ink remains only as an outline (six pixels on each side
    // of the fist), with no lines where finger, fist and thumb overlap.
    auto hand = [&](float grow, const vec4& col) {
        c.line(o + vec2(60, 24), o + vec2(76, 76), 30 + grow, col); // index finger
        c.roundRect(o + vec2(58 - grow / 2, 64 - grow / 2), o + vec2(128 + grow / 2, 136 + grow / 2), 26,
                    col);                                              // fist
        c.line(o + vec2(120, 86), o + vec2(138, 110), 26 + grow, col); // thumb
    };
    hand(12.0f, ink);
    hand(0.0f, skin);
    // Two short creases suggest the folded fingers.
    for (float y : {88.0f, 106.0f})
        c.line(o + vec2(84, y), o + vec2(116, y), 4, {0.85f, 0.72f, 0.62f, 1.0f});
    return c.picture();
}

// Keeps the page's own art in a cache separate from sprite(). The last branch takes any name not
// listed, and "hand" relies on that, so a new picture needs its own branch before it.
engine::ui::Sprite pageSprite(const std::string& name) {
    static std::map<std::string, engine::ui::Sprite> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    engine::Picture p;
    if (name == "glow")
        p = glowPicture();
    else if (name == "arrow")
        p = arrowPicture();
    else if (name == "bolt")
        p = boltPicture();
    else if (name == "gauge")
        p = gaugePicture();
    else if (name == "handPress")
        p = handPicture(true);
    else
        p = handPicture(false);
    engine::ui::Sprite s(engine::Texture::fromPicture(std::move(p)));
    made.emplace(name, s);
    return s;
}

// Takes names known to pageSprite(), not those of the menu art: "coin" would come out as a hand
// here. The pointer passes through, so art laid over a button doesn't block it.
engine::ui::Image* pageImage(GameObject* parent, const std::string& name, const std::string& art, vec2 pos,
                             vec2 size, const vec4& color = vec4(1.0f)) {
    GameObject* g = uiElement(name, parent, kCenter, pos, size);
    auto* img = g->addComponent<engine::ui::Image>();
    img->setSprite(pageSprite(art));
    img->setColor(color);
    img->setRaycastTarget(false);
    return img;
}

// A container that moves as one piece with its shadowed panel inside it.
GameObject* box(GameObject* parent, const std::string& name, Anchor anchor, vec2 pos, vec2 size,
                const vec4& color, float shadow = 7.0f) {
    // The outer element draws nothing itself. Panel and shadow are both its children, so one
    // setActive() on the returned object hides or shows the two together.
    GameObject* g = uiElement(name, parent, anchor, pos, size);
    panel(g, "bg", kCenter, {0, 0}, size, color, shadow);
    return g;
}

// Unlike label(), this attaches no language component, which suits numbers and wording that is the
// same in both languages.
engine::ui::Text* text(GameObject* parent, const std::string& name, vec2 pos, vec2 size, int fontSize,
                       const vec4& color, bool bold = false) {
    engine::ui::Text* t = uiLabel(parent, name, kCenter, pos, size, fontSize);
    t->setColor(color);
    // Same brightness limit as in label(): kValueGreen adds up to 1.16, so it goes without a
    // shadow.
    if (color.r + color.g + color.b < 1.5f) t->setShadow(false);
    if (bold) t->setFontStyle(engine::ui::FontStyle::Bold);
    return t;
}

// A button that hides as one piece (its shadow is inside it).
GameObject* cardButton(GameObject* card, const char* name, const vec4& color, std::function<void()> onClick) {
    // Both buttons of a card and its "max" badge are centred at y -128, so only one of the three
    // should be active at a time.
    GameObject* b = box(card, name, kCenter, {0, -128}, {250, 88}, color);
    auto* button = b->addComponent<engine::ui::Button>();
    button->setTransition(engine::ui::Button::Transition::Scale);
    // Registered without a check for emptiness, so callers must pass a callable function.
    button->onClick().addListener(std::move(onClick));
    b->addComponent<btnClickSound>();
    return b;
}

// What differs between the two cards. name becomes the card object's name and icon must be a name
// pageSprite() knows. The strings are read only while buildCard() runs.
struct CardLook {
    const char* name;
    const char* zh;
    const char* en;
    const char* icon;
    vec4 color;
};

// Lays out one card, with the current level on the left and the next on the right. The level,
// value and price texts get no wording here. buy and video are moved into the two buttons. Cards
// are 330 wide, so centres at -180 and 180 leave a gap of 30 between them.
GameObject* buildCard(GameObject* page, const CardLook& look, float x, std::function<void()> buy,
                      std::function<void()> video) {
    GameObject* card = box(page, look.name, kCenter, {x, -260}, {330, 410}, kPaper, 8.0f);
    // Header ribbon with the upgrade's icon and name.
    panel(card, "header", kTop, {0, -44}, {300, 66}, look.color, 0.0f);
    // Placed from the card's centre, while the ribbon hangs from its top edge. The heights agree:
    // half of 410 is 205, less 44 gives 161. Changing the card's height means changing this too.
    pageImage(card, "icon", look.icon, {-112, 161}, {50, 50});
    label(card, "title", kTop, {16, -44}, {230, 60}, 32, look.zh, look.en)
        ->setFontStyle(engine::ui::FontStyle::Bold);
    // A faint well behind the two levels.
    image(card, "well", "panel", kCenter, {0, 22}, {300, 150}, {0.05f, 0.12f, 0.35f, 0.07f})
        ->setRaycastTarget(false);

    text(card, "nowLv", {-85, 55}, {130, 44}, 30, kInk);
    text(card, "upLv", {85, 55}, {130, 44}, 30, kInk);
    text(card, "nowLimit", {-85, -10}, {150, 64}, 44, kInk, true);
    text(card, "upLimit", {85, -10}, {150, 64}, 44, kValueGreen, true);
    pageImage(card, ">", "arrow", {0, 20}, {54, 54}, kValueGreen);

    // The top level: a gold badge in place of the buttons.
    GameObject* max = box(card, "max", kCenter, {0, -128}, {220, 80}, {1.0f, 0.80f, 0.22f, 1.0f}, 5.0f);
    text(max, "text", {0, 2}, {220, 80}, 40, vec4(1.0f), true)->setText("MAX");
    // Hidden at first because it occupies the same place as the buttons.
    max->setActive(false);

    GameObject* up = cardButton(card, "upBtn", kGreen, std::move(buy));
    image(up, "coinIcon", "coin", kCenter, {-72, 2}, {58, 58})->setRaycastTarget(false);
    engine::ui::Text* price = text(up, "coin", {22, 2}, {160, 70}, 40, vec4(1.0f), true);
    price->setOutline(true, {0.0f, 0.0f, 0.0f, 0.18f}, 2.0f);

    GameObject* vid = cardButton(card, "videoBtn", kOrange, std::move(video));
    image(vid, "videoIcon", "video", kCenter, {-80, 2}, {52, 52})->setRaycastTarget(false);
    engine::ui::Text* free = label(vid, "label", kCenter, {24, 2}, {170, 70}, 32, "免费升级", "Free");
    free->setFontStyle(engine::ui::FontStyle::Bold);
    free->setOutline(true, {0.0f, 0.0f, 0.0f, 0.18f}, 2.0f);
    return card;
}

// Draws the potion only while the page can be seen: a hidden page (faded out
// behind another one) costs no render-to-texture pass.
class potionViewSwitch final : public engine::Component {
public:
    // Both are set by buildUpgradePage() after the component is added; until then, or if either
    // yields null, lateUpdate() does nothing.
    Ref<engine::ui::CanvasGroup> page;
    Ref<engine::Camera> camera;

    void lateUpdate() override {
        const engine::ui::CanvasGroup* g = page.get();
        engine::Camera* cam = camera.get();
        if (!g || !cam) return;
        const bool seen = g->alpha() > 0.0f;
        // Calls setEnabled() only when the state changes. The page starts with alpha 0, so an
        // enabled camera is turned off on the first pass.
        if (cam->enabled() != seen) cam->setEnabled(seen);
    }
};

// The potion far below the menu and the camera that draws it into a texture
// of about the view's size on this screen.
engine::Camera* buildPotionStudio(levelUI* page) {
    // Created without a parent, so the studio is separate from the page: fading or hiding the page
    // doesn't touch it.
    GameObject* studio = GameObject::create("potionStudio");
    studio->transform().setPosition(kPotionStudio);
    // The page keeps the same material that is handed to the model, and the model itself, so that
    // levelUI can reach both.
    page->potionShader = models::makePotionMaterial();
    GameObject* potion = models::buildEnergyPotion(studio, page->potionShader);
    page->potionModel = potion;

    // The texture follows the screen height: 1334 gives 440 pixels and 2668 gives 880. A reported
    // height of 0 counts as 1, and the clamp then lifts the size to 128; very tall screens stop at
    // 1024.
    const int screenH = std::max(engine::platform::Display::height(), 1);
    const int px = std::clamp(static_cast<int>(kViewSize * static_cast<float>(screenH) / 1334.0f), 128, 1024);
    auto target = engine::RenderTexture::create(px, px);
    return models::studioCamera(studio, "potionCamera",
                                {{0.0f, 1.25f, -4.6f},
                                 kPotionStudio + glm::vec3(0.0f, 0.86f, 0.0f),
                                 28.0f,
                                 0.5f,
                                 20.0f,
                                 kPotionLayer},
                                target);
}

} // namespace

// Builds the page under pages and returns its root. ui may be null, in which case the page is
// built but not stored in a mainUI. Elements are created from back to front, so moving a block
// also changes what covers what.
GameObject* buildUpgradePage(GameObject* pages, mainUI* ui) {
    GameObject* root = uiStretched("LevelUI", pages);
    auto* group = root->addComponent<engine::ui::CanvasGroup>();
    group->setAlpha(0.0f);
    // An invisible page would otherwise still catch clicks meant for the page being shown.
    group->setBlocksRaycasts(false);
    if (ui) ui->LevelUI = root;
    auto* page = root->addComponent<levelUI>();
    // The button callbacks capture this reference rather than the raw pointer and test it on each
    // click, so a click does nothing once it yields null.
    const Ref<levelUI> ref = page;

    // The header.
    GameObject* up = box(root, "upFrame", kTop, {0, -200}, {520, 92}, {0.98f, 0.55f, 0.20f, 1.0f}, 6.0f);
    label(up, "title", kCenter, {0, 2}, {500, 80}, 42, "能量升级", "Energy Upgrades")
        ->setFontStyle(engine::ui::FontStyle::Bold);

    // The potion: the stage glows behind it, then its view, on a soft pedestal.
    GameObject* lights = uiElement("lightFrame", root, kCenter, {0, 190}, {560, 560});
    // One glow per entry of kStageGlow, named light0 to light3, all at the same spot and all
    // inactive at first. The loop count must match the array's size.
    for (int i = 0; i < 4; ++i)
        pageImage(lights, "light" + std::to_string(i), "glow", {0, 0}, {560, 560},
                  kStageGlow[static_cast<std::size_t>(i)])
            ->gameObject()
            .setActive(false);
    page->lightFrame = lights;
    image(root, "pedestal", "dot", kCenter, {0, 2}, {300, 56}, {0.05f, 0.12f, 0.35f, 0.22f})
        ->setRaycastTarget(false);
    // Centred on the same point as the glows and created after them and the pedestal, so the
    // potion appears in front of both.
    GameObject* view = uiElement("RawImage", root, kCenter, {0, 190}, {kViewSize, kViewSize});
    auto* raw = view->addComponent<engine::ui::RawImage>();
    // Has to run before setTexture(), because it creates the texture that the camera draws into
    // and the image shows.
    engine::Camera* potionCamera = buildPotionStudio(page);
    raw->setTexture(potionCamera->targetTexture());
    raw->setRaycastTarget(false);
    auto* viewSwitch = view->addComponent<potionViewSwitch>();
    viewSwitch->page = group;
    viewSwitch->camera = potionCamera;

    page->limitFrame = buildCard(
        root, {"limitFrame", "能量上限", "Energy Cap", "bolt", kLimitColor}, -180.0f,
        [ref] {
            if (levelUI* p = ref.get()) p->buyUpLimit();
        },
        [ref] {
            if (levelUI* p = ref.get()) p->videoUpLimit();
        });
    page->rateFrame = buildCard(
        root, {"rateFrame", "恢复速度", "Refill Speed", "gauge", kRateColor}, 180.0f,
        [ref] {
            if (levelUI* p = ref.get()) p->buyUpRate();
        },
        [ref] {
            if (levelUI* p = ref.get()) p->VideoUpRate();
        });

    // The tutorial's hand, pointing at the limit card's buttons.
    GameObject* hand = &pageImage(root, "guideHand", "hand", {-70, -448}, {120, 120})->gameObject();
    auto* move = hand->addComponent<handMove>();
    move->isStatic = true;
    move->initPic = pageSprite("hand");
    move->clickPic = pageSprite("handPress");
    // Stays hidden until something activates it through guideHand.
    hand->setActive(false);
    page->guideHand = hand;
    return root;
}

} // namespace content::menu
