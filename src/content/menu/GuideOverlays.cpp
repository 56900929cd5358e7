/*
 * Draws the tutorial's step overlays and builds their trees. The pictures (hole edge, ring, two
 * hands) are painted on first use, cached, and tinted by the Images that show them.
 * buildGuideOverlays looks up three menu controls, fills one plan per step and passes it to
 * buildGuideOverlay, which stacks the tap catcher, the hole with its spotlight and hand, and the
 * hint. An overlay starts transparent with its pass-through off; the components attached here run
 * it afterwards.
 */
#include "content/menu/GuideOverlays.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuKit.h"
#include "content/models/Canvas.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventPermeate.h"
#include "game/tutorial/guideAim.h"
#include "game/tutorial/guideOneTap.h"
#include "game/tutorial/handMove.h"

#include <map>
#include <memory>

namespace content::menu {
namespace {

using engine::GameObject;
using engine::ui::Image;
using engine::ui::Sprite;
using glm::vec2;
using glm::vec4;
using Tap = guideManager::guideTap;

constexpr vec4 kShade{0.0f, 0.02f, 0.07f, 0.8f};
constexpr vec4 kRing{1.0f, 0.84f, 0.25f, 1.0f};
constexpr float kEdge = 8.0f;    // dark band of the hole's edge picture, in its pixels
constexpr float kCorner = 26.0f; // the hole's corner radius
constexpr float kFar = 4000.0f;  // the dark surround reaches past any screen

// Returns the picture for key, painting it on the first call. The key alone is compared: on a hit
// w, h and draw are ignored, so a picture of another size or content needs its own key.
std::shared_ptr<engine::Texture> drawn(const std::string& key, int w, int h,
                                       const std::function<void(models::Canvas&)>& draw) {
    static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    models::Canvas c(w, h);
    draw(c);
    auto t = engine::Texture::fromPicture(c.picture());
    cache[key] = t;
    return t;
}

// Dark all over but for a clear rounded rectangle in the middle; sliced, so
// the corners keep their curve whatever the hole's size.
Sprite holeEdge() {
    // The slice border takes in the dark band and the whole curve: 8 + 26 = 34. The picture is 2 *
    // 34 + 2 = 70 pixels square, leaving 2 plain pixels in the middle to stretch.
    const float b = kEdge + kCorner;
    const int size = static_cast<int>(2.0f * b + 2.0f);
    const float s = static_cast<float>(size);
    auto t = drawn("guideHole", size, size, [&](models::Canvas& c) {
        c.paint([](vec2) { return vec4(1.0f); });
        c.erase(
            [&](vec2 p) {
                return models::Canvas::roundRectDistance(p, vec2(kEdge), vec2(s - kEdge), kCorner);
            },
            vec2(0.0f), vec2(s));
    });
    return Sprite(t, vec4(0.0f), vec4(b));
}

// A 68 pixel rounded square with a smaller one, 7 pixels in on each side, cut out of it. The inner
// radius is r - w = 25, so both curves share a centre and the band stays 7 wide round the corners.
Sprite ring() {
    const float r = kCorner + 6.0f, w = 7.0f;
    const int size = static_cast<int>(2.0f * r + 4.0f);
    const float s = static_cast<float>(size);
    auto t = drawn("guideRing", size, size, [&](models::Canvas& c) {
        c.roundRect(vec2(0.0f), vec2(s), r, vec4(1.0f));
        c.erase([&](vec2 p) { return models::Canvas::roundRectDistance(p, vec2(w), vec2(s - w), r - w); },
                vec2(0.0f), vec2(s));
    });
    return Sprite(t, vec4(0.0f), vec4(r + 1.0f));
}

// The pointing hand, fingertip at the top left; pressed draws it a little
// lower with a ripple round the fingertip.
void drawHand(models::Canvas& c, vec2 o) {
    const vec4 line{0.16f, 0.20f, 0.32f, 1.0f};
    const vec4 skin{1.0f, 0.87f, 0.74f, 1.0f};
    const vec4 cuff{0.30f, 0.62f, 0.98f, 1.0f};
    struct Part {
        vec2 lo, hi;
        float r;
    };
    // Each part's two corners and radius, y down. The index finger spans x 40 to 62 from y 8, so
    // its tip is (51, 8); kHandTip and handPress repeat those numbers and must change with it.
    const Part parts[] = {
        {{40, 8}, {62, 74}, 11},                                                         // index finger
        {{36, 56}, {102, 116}, 22},                                                      // palm
        {{58, 48}, {80, 76}, 10},                                                        // folded fingers
        {{76, 54}, {96, 80}, 10},   {{90, 62}, {108, 86}, 9}, {{20, 70}, {46, 100}, 12}, // thumb
    };
    // First the parts grown by 4 in the line colour, then the same parts in skin on top. Outlining
    // and filling them one by one would leave dark lines where parts overlap.
    for (const Part& p : parts)
        c.roundRect(o + p.lo - 4.0f, o + p.hi + 4.0f, p.r + 4.0f, line);
    c.roundRect(o + vec2(40, 104) - 4.0f, o + vec2(100, 128) + 4.0f, 8.0f, line);
    for (const Part& p : parts)
        c.roundRect(o + p.lo, o + p.hi, p.r, skin);
    c.roundRect(o + vec2(40, 104), o + vec2(100, 128), 6.0f, cuff);
    c.roundRect(o + vec2(45, 14), o + vec2(57, 24), 5.0f, {1.0f, 0.95f, 0.9f, 1.0f}); // nail
}

constexpr int kHandPic = 160;
// Leaves a margin for the ripple: the resting fingertip lands at (71, 24) of the 160 pixels, so
// kHandTip comes out near (0.44, 0.85).
constexpr vec2 kHandOffset{20.0f, 16.0f};
// The fingertip as a fraction of the picture (pivot of the hand element; y up).
constexpr vec2 kHandTip{(kHandOffset.x + 51.0f) / kHandPic, 1.0f - (kHandOffset.y + 8.0f) / kHandPic};

Sprite handRest() {
    return Sprite(
        drawn("guideHandRest", kHandPic, kHandPic, [](models::Canvas& c) { drawHand(c, kHandOffset); }));
}

// The ripple is centred on the resting fingertip and the hand drawn over it, moved by (2, 5). Both
// hand pictures have one size, so swapping them makes the hand dip without moving the element.
Sprite handPress() {
    return Sprite(drawn("guideHandPress", kHandPic, kHandPic, [](models::Canvas& c) {
        const vec2 tip = kHandOffset + vec2(51.0f, 8.0f);
        c.ring(tip, 15.0f, 4.0f, {1.0f, 1.0f, 1.0f, 0.9f});
        c.ring(tip, 7.0f, 3.0f, {1.0f, 1.0f, 1.0f, 0.7f});
        drawHand(c, kHandOffset + vec2(2.0f, 5.0f));
    }));
}

// One flat piece of the dark surround. It takes no raycasts, so a tap on the dark falls to
// maskClick behind it.
Image* shade(GameObject* parent, const std::string& name, vec2 anchorMin, vec2 anchorMax, vec2 pivot,
             vec2 pos, vec2 size) {
    GameObject* g = GameObject::create(name, parent);
    auto& r = g->rectTransform();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    auto* img = g->addComponent<Image>();
    img->setColor(kShade);
    img->setRaycastTarget(false);
    return img;
}

// The spotlight: a dark surround with a rounded hole the size of its parent,
// and the golden ring round the hole.
void buildSpotlight(GameObject* xian) {
    GameObject* frame = uiStretched("frame", xian);
    // Larger than the hole by the 8 pixel band on each side, so the picture's clear part fits the
    // hole: 220 by 140 gets a 236 by 156 edge.
    auto* edge = uiStretched("edge", frame, vec2(2.0f * kEdge))->addComponent<Image>();
    edge->setSprite(holeEdge());
    edge->setType(Image::Type::Sliced);
    edge->setColor(kShade);
    edge->setRaycastTarget(false);
    // The strips start where the edge picture ends. Left and right are just as tall as that
    // picture (156 for a 140 hole), because half-clear strips overlapping at the corners would
    // show as darker patches.
    shade(frame, "top", {0, 1}, {1, 1}, {0.5f, 0.0f}, {0, kEdge}, {2.0f * kFar, kFar});
    shade(frame, "bottom", {0, 0}, {1, 0}, {0.5f, 1.0f}, {0, -kEdge}, {2.0f * kFar, kFar});
    shade(frame, "left", {0, 0}, {0, 1}, {1.0f, 0.5f}, {-kEdge, 0}, {kFar, 2.0f * kEdge});
    shade(frame, "right", {1, 0}, {1, 1}, {0.0f, 0.5f}, {kEdge, 0}, {kFar, 2.0f * kEdge});
    // 14 larger than the hole, 7 a side, which is the ring's band width, so the band lies just
    // outside the hole.
    auto* light = uiStretched("ring", frame, vec2(14.0f))->addComponent<Image>();
    light->setSprite(ring());
    light->setType(Image::Type::Sliced);
    light->setColor(kRing);
    light->setRaycastTarget(false);
}

void buildHand(GameObject* xian, const GuideOverlayPlan& plan) {
    if (plan.hand == GuideHand::None) return;
    GameObject* hand = uiElement("guideHand", xian, {0.5f, 0.5f}, {0, 0}, {118, 118}, kHandTip);
    auto* img = hand->addComponent<Image>();
    img->setSprite(handRest());
    img->setRaycastTarget(false);
    auto* move = hand->addComponent<handMove>();
    move->initPic = handRest();
    move->clickPic = handPress();
    if (plan.hand == GuideHand::Tap) {
        // Resting just below and right of the target's middle, pointing at it.
        move->isStatic = true;
        // The pivot is the fingertip, so this places the tip itself. With handAbove the picture is
        // also mirrored top to bottom about the tip, so the hand rises from it instead of hanging
        // below.
        hand->rectTransform().anchoredPosition = {22.0f, plan.handAbove ? 18.0f : -18.0f};
        if (plan.handAbove) hand->transform().setLocalScale({1.0f, -1.0f, 1.0f});
    } else {
        move->isStatic = false;
        move->startPos = plan.glideFrom;
        move->endPos = plan.glideTo;
        hand->rectTransform().anchoredPosition = plan.glideFrom;
    }
}

void buildTip(GameObject* overlay, const GuideOverlayPlan& plan) {
    // A sibling of maskClick made after it, so the hint is drawn over the dark layer.
    GameObject* tip = uiStretched("tip", overlay);
    auto* group = tip->addComponent<engine::ui::CanvasGroup>();
    group->setAlpha(0.0f);
    // Otherwise the bubble would swallow taps meant for the catcher or the hole beneath.
    group->setBlocksRaycasts(false);
    GameObject* bubble = panel(tip, "bubble", kCenter, plan.tipPos, {600, 132}, kPaper, 6.0f);
    bubble->getComponent<Image>()->setRaycastTarget(false);
    auto* badge = image(bubble, "badge", "dot", {0.0f, 0.5f}, {58, 0}, {76, 76}, kOrange);
    badge->setRaycastTarget(false);
    label(&badge->gameObject(), "mark", kCenter, {0, 2}, {76, 76}, 44, "!", "!");
    engine::ui::Text* text = label(bubble, "text", kCenter, {44, 0}, {470, 120}, 32, plan.zh, plan.en, kInk);
    text->setFontStyle(engine::ui::FontStyle::Bold);
}

} // namespace

GameObject* buildGuideOverlay(GameObject* parent, const GuideOverlayPlan& plan, GameObject* target) {
    GameObject* overlay = uiStretched(plan.name, parent);
    overlay->addComponent<engine::ui::CanvasGroup>()->setAlpha(0.0f);

    GameObject* mask = uiStretched("maskClick", overlay);
    mask->addComponent<Image>()->setColor({0, 0, 0, 0}); // catches every tap
    auto* pass = mask->addComponent<EventPermeate>();
    pass->target = target;
    pass->clickEvent = false; // switched on once the spotlight sits on the control

    GameObject* xian = uiElement("xian", mask, kCenter, plan.holePos, plan.holeSize);
    xian->addComponent<Image>()->setColor({0, 0, 0, 0}); // a tap here goes through to the target
    buildSpotlight(xian);
    buildHand(xian, plan);
    buildTip(overlay, plan);

    auto* step = overlay->addComponent<guideOneTap>();
    step->tapName = plan.step;
    auto* aim = overlay->addComponent<guideAim>();
    aim->permeate = pass;
    aim->hole = xian;
    // At a hole of 120 by 100 the edge picture is 136 by 116, still more than its two 34 pixel
    // borders, so the corners keep their shape.
    aim->minSize = {120.0f, 100.0f};
    return overlay;
}

void buildGuideOverlays(GameObject* menu, GameObject* guideFrame) {
    // Found by name, so these strings must match the names given where the menu is built.
    GameObject* startBtn = guideFindBelow(menu, "StartBtn");
    GameObject* cardTab = guideFindBelow(menu, "tabBtn0");
    GameObject* upgradeTab = guideFindBelow(menu, "tabBtn2");

    GuideOverlayPlan start{"guideStart", Tap::tap_0_start, "点击这里，开始第一场战斗！",
                           "Tap here to start your first battle!"};
    // The start button's middle is at -360 and its top at -298; the bubble, 132 tall, ends at -206
    // and stays clear of it.
    start.tipPos = {0, -140};
    buildGuideOverlay(guideFrame, start, startBtn);

    GuideOverlayPlan cards{"guideCardTab", Tap::tap_6_openCardUI, "打开卡牌，组建你的军团",
                           "Open the cards to build your legion"};
    cards.tipPos = {0, -380};
    cards.handAbove = true;
    buildGuideOverlay(guideFrame, cards, cardTab);

    // The card page aims these two at the card of soldier type 2.
    GuideOverlayPlan pick{"guidePickCard", Tap::tap_7_clickCard, "点击这张新卡牌", "Tap this new card"};
    pick.tipPos = {0, 430};
    pick.hand = GuideHand::None;
    buildGuideOverlay(guideFrame, pick, nullptr);
    GuideOverlayPlan move{"guideMoveCard", Tap::tap_8_moveCard, "把它拖进出战队列",
                          "Drag it into your battle queue"};
    move.tipPos = {0, 430};
    move.hand = GuideHand::None;
    buildGuideOverlay(guideFrame, move, nullptr);

    GuideOverlayPlan level{"guideUpgradeTab", Tap::tap_10_openLevel, "升级能量，让军团更强大",
                           "Upgrade your energy to grow stronger"};
    level.tipPos = {0, -380};
    level.handAbove = true;
    // Built fifth, so it is child 4 of guideFrame; an overlay inserted before it would shift the
    // order the header promises.
    buildGuideOverlay(guideFrame, level, upgradeTab);
}

} // namespace content::menu
