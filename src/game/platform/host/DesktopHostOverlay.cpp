#include "game/platform/host/DesktopHostOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeAreaFit.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

using engine::GameObject;
using engine::RectTransform;
using engine::Ref;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::Sprite;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

// Colours of the overlay: dark ink on white cards, an orange "AD" badge and
// a blue call to action, as advertisements on phones tend to look.
const glm::vec4 kInk{0.12f, 0.14f, 0.20f, 1.0f};
const glm::vec4 kMuted{0.42f, 0.46f, 0.54f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kBadge{1.0f, 0.62f, 0.10f, 1.0f};
const glm::vec4 kAction{0.20f, 0.50f, 0.96f, 1.0f};
// Partly transparent, so the game stays visible behind an interstitial, whereas kVideoBack is
// opaque and hides it.
const glm::vec4 kDim{0.03f, 0.04f, 0.08f, 0.66f};
const glm::vec4 kShadow{0.0f, 0.02f, 0.08f, 0.30f};
const glm::vec4 kToastBack{0.10f, 0.11f, 0.14f, 0.90f};
const glm::vec4 kVideoBack{0.05f, 0.07f, 0.13f, 1.0f};
// Must stay opaque: it is drawn over the middle of a filled disc so that the rim left over looks
// like a ring.
const glm::vec4 kVideoInner{0.07f, 0.09f, 0.16f, 1.0f};

// Sizes in units of the 750 x 1334 reference canvas.
constexpr float kBannerHeight = 100.0f;
constexpr float kToastMaxWidth = 660.0f;
constexpr float kToastMinWidth = 160.0f;
// Leaves 76 - 2 * 18 = 40 units for the text, enough to keep a short message at this height;
// showToast's pill picture also takes its corner radius from it.
constexpr float kToastMinHeight = 76.0f;
constexpr float kToastPadX = 40.0f;
constexpr float kToastPadY = 18.0f;
constexpr int kToastFontSize = 30;
// Shared by the track, the fill, VideoView::show and rewardedVideoProgress; the last divides by it
// to get the progress back from the bar's width.
constexpr float kVideoBarWidth = 660.0f;
constexpr float kCardRadius = 28.0f;
constexpr float kShadowBlur = 24.0f;

// Names the delayed call that reveals the interstitial's ×, so that both a new showing and a
// closing can cancel the one still pending.
const std::string kCloseTimer = "showCloseButton";

// Signed distance from p (relative to the centre) to a rounded rectangle of
// the given half size and corner radius: negative inside.
float roundedDistance(const glm::vec2& p, const glm::vec2& half, float radius) {
    // Moves the problem to one corner's circle centre. With half size 50 and radius 10, p = (50,
    // 0) gives q = (10, -40) and a distance of 10 + 0 - 10 = 0, on the edge; the centre gives 0 -
    // 40 - 10 = -50.
    const glm::vec2 q = glm::abs(p) - (half - glm::vec2(radius));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A white square picture holding a rounded rectangle: a sharp, smoothed edge
// (blur 0) or a soft one fading out over blur pixels (a shadow). The shape
// sits blur pixels inside the picture's edges.
engine::Picture roundedPicture(int size, float radius, float blur) {
    // The colour is white even where alpha is 0, so blending between neighbouring pixels brings no
    // dark fringe and an Image's colour can tint the shape freely.
    engine::Picture p(size, size, {1, 1, 1, 0});
    const float c = size * 0.5f;
    const glm::vec2 half(c - blur);
    // A blur of 24 gives a sigma of 9.6: alpha is one half on the shape's edge and below 0.01 at
    // the picture's border, 24 pixels further out, so the shadow ends without a visible cut.
    const float sigma = std::max(blur / 2.5f, 1e-3f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Adding 0.5 samples at the pixel's centre, which keeps the shape symmetric in the
            // picture.
            const float d = roundedDistance({x + 0.5f - c, y + 0.5f - c}, half, radius);
            // The sharp case is a ramp one pixel wide: opaque half a pixel inside the edge, 0.5 on
            // it and clear half a pixel outside.
            const float a = blur > 0.0f ? 0.5f * std::erfc(d / (sigma * std::sqrt(2.0f)))
                                        : std::clamp(0.5f - d, 0.0f, 1.0f);
            p.setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))});
        }
    return p;
}

// The pictures every part is drawn with, made once per canvas.
struct Looks {
    Sprite card;   // corner radius 28
    Sprite small;  // corner radius 10, badges
    Sprite shadow; // soft edge around a card
    Sprite disc;   // a circle

    // Takes the same border on four sides; it must cover the corners and any blur, since only what
    // lies between the borders may stretch.
    static Sprite sliced(engine::Picture picture, float border) {
        return Sprite(engine::Texture::fromPicture(std::move(picture)), glm::vec4(0.0f), glm::vec4(border));
    }
    Looks() {
        card = rounded(kCardRadius);
        small = rounded(10.0f);
        // 2 * (24 + 28) + 8 = 112 pixels: a border of 52 on each side holds the blur and the
        // corner, and 8 pixels in the middle are left to stretch.
        const int shadowSize = 2 * static_cast<int>(kShadowBlur + kCardRadius) + 8;
        shadow = sliced(roundedPicture(shadowSize, kCardRadius, kShadowBlur), kShadowBlur + kCardRadius);
        // The radius is half the picture's size, so the rounded square becomes a circle. It has no
        // border, so image() does not slice it and it stretches into an ellipse on a rectangle
        // that is not square.
        disc = Sprite(engine::Texture::fromPicture(roundedPicture(128, 64.0f, 0.0f)));
    }
    // A nine-slice rounded rectangle with this corner radius (whole units).
    static Sprite rounded(float radius) {
        // At least 1, so that a tiny radius still gives a picture with a border to slice.
        const int r = std::max(1, static_cast<int>(std::lround(radius)));
        return sliced(roundedPicture(2 * r + 8, static_cast<float>(r), 0.0f), static_cast<float>(r));
    }
    // A pill of exactly this height: round ends, however long it is.
    [[nodiscard]] Sprite pill(float height) const {
        // The radius is half the height: 56 units give 28, and 14 give 7. Heights that round to
        // the same radius share one picture.
        const int r = std::max(1, static_cast<int>(std::lround(height * 0.5f)));
        auto found = pills_.find(r);
        if (found == pills_.end()) found = pills_.emplace(r, rounded(static_cast<float>(r))).first;
        return found->second;
    }

private:
    // Filled on demand by pill(), which is const because the helpers receive a const Looks; hence
    // mutable.
    mutable std::map<int, Sprite> pills_;
};

// Both anchors are the same point, so size is the real size of the rectangle, and pos is measured
// from that point to the pivot.
RectTransform at(const glm::vec2& anchor, const glm::vec2& pos, const glm::vec2& size,
                 const glm::vec2& pivot = {0.5f, 0.5f}) {
    return {anchor, anchor, pivot, pos, size};
}
// The parent's rectangle grown by grow units on each side (shrunk when negative).
RectTransform fill(float grow = 0.0f, const glm::vec2& shift = {0.0f, 0.0f}) {
    // The anchors span the parent, so sizeDelta is the difference from its size: growing by 18 on
    // each side makes it 36 wider and higher.
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, shift, {2 * grow, 2 * grow}};
}

GameObject* node(const char* name, GameObject* parent, const RectTransform& rect) {
    GameObject* o = GameObject::create(name, parent);
    o->rectTransform() = rect;
    return o;
}

// An image that lets the pointer through unless catchesPointer.
Image* image(const char* name, GameObject* parent, const RectTransform& rect, const glm::vec4& color,
             const Sprite& sprite = {}, bool catchesPointer = false) {
    Image* img = node(name, parent, rect)->addComponent<Image>();
    img->setColor(color);
    img->setSprite(sprite);
    // A sprite with a border must be sliced, or its round corners would be stretched along with
    // the middle.
    if (sprite.border != glm::vec4(0.0f)) img->setType(Image::Type::Sliced);
    img->setRaycastTarget(catchesPointer);
    return img;
}

Text* label(const char* name, GameObject* parent, const RectTransform& rect, const std::string& s, int size,
            const glm::vec4& color, engine::ui::FontStyle style = engine::ui::FontStyle::Normal,
            TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = node(name, parent, rect)->addComponent<Text>();
    t->setText(s);
    t->setFontSize(size);
    t->setFontStyle(style);
    t->setColor(color);
    t->setAlignment(align);
    // Text must not take the pointer from the button or face it lies on.
    t->setRaycastTarget(false);
    return t;
}

// A rounded card with a soft shadow below it; its face catches the pointer.
// Content goes on the returned object, in front of the face.
GameObject* card(const char* name, GameObject* parent, const RectTransform& rect, const Looks& looks) {
    GameObject* o = node(name, parent, rect);
    // Made before the face so that it lies behind it. The rectangle grows by 24 - 6 = 18, less
    // than the blur, which tucks the shadow's shape slightly under the card, and moves 8 down so
    // that more of it shows below.
    image("Shadow", o, fill(kShadowBlur - 6.0f, {0.0f, -8.0f}), kShadow, looks.shadow);
    image("Face", o, fill(), kWhite, looks.card, true);
    return o;
}

// The small orange "AD" mark.
GameObject* badge(GameObject* parent, const RectTransform& rect, const Looks& looks) {
    Image* b = image("AdBadge", parent, rect, kBadge, looks.small);
    label("Text", &b->gameObject(), fill(), "AD", 22, kWhite, engine::ui::FontStyle::Bold);
    return &b->gameObject();
}

// A blue pill with a label, looking like an advertisement's call to action.
void actionPill(GameObject* parent, const RectTransform& rect, const std::string& text, int size,
                const Looks& looks) {
    // The height is read from sizeDelta, so rect must have point anchors, as at() makes them; with
    // stretched anchors it would be a difference and not a height.
    Image* p = image("Action", parent, rect, kAction, looks.pill(rect.sizeDelta.y));
    label("Text", &p->gameObject(), fill(), text, size, kWhite, engine::ui::FontStyle::Bold);
}

// A round × button.
GameObject* closeButton(GameObject* parent, const RectTransform& rect, const glm::vec4& back,
                        const Looks& looks) {
    // The disc takes the pointer for the Button added to the same object; the bars of the cross
    // let it through. The caller adds the click listener.
    Image* b = image("CloseButton", parent, rect, back, looks.disc, true);
    GameObject* o = &b->gameObject();
    o->addComponent<Button>();
    const float s = rect.sizeDelta.x;
    // Two thin bars turned 45 degrees either way make the ×; on a button of 60 units they are 27.6
    // long and 4.5 thick.
    for (float angle : {45.0f, -45.0f}) {
        Image* bar = image("Cross", o, at({0.5f, 0.5f}, {0, 0}, {s * 0.46f, s * 0.075f}), kWhite);
        bar->gameObject().transform().setLocalEulerAngles({0.0f, 0.0f, angle});
    }
    return o;
}

// A little picture standing in for an advertisement's artwork: sky, sun,
// clouds, two hills and the ground, inside a rounded frame of the given size.
struct ArtColors {
    glm::vec4 sky, sun, hillBack, hillFront, ground;
};
// Returns the clouds, which the video sets drifting.
GameObject* adArt(GameObject* parent, const RectTransform& rect, const ArtColors& c, const Looks& looks) {
    // The parts are sized from sizeDelta, so rect needs point anchors here too. Sizes taken from
    // the height alone keep the sun round whatever the frame's shape.
    const glm::vec2 size = rect.sizeDelta;
    Image* sky = image("Art", parent, rect, c.sky, looks.card);
    GameObject* o = &sky->gameObject();
    const float groundTop = 0.30f;
    image("Sun", o, at({0.78f, 0.70f}, {0, 0}, glm::vec2(size.y * 0.26f)), c.sun, looks.disc);
    const glm::vec4 cloud{1.0f, 1.0f, 1.0f, 0.92f};
    GameObject* clouds = node("Clouds", o, at({0.24f, 0.76f}, {0, 0}, {size.y * 0.30f, size.y * 0.20f}));
    image("Cloud", clouds, at({0.43f, 0.4f}, {0, 0}, {size.y * 0.22f, size.y * 0.14f}), cloud,
          looks.pill(size.y * 0.14f));
    image("Cloud", clouds, at({0.6f, 0.6f}, {0, 0}, glm::vec2(size.y * 0.13f)), cloud, looks.disc);
    // The hills are stretched discs centred on the ground's top line, so half of each rises above
    // it. In a frame 320 high that line is at 96, and the front hill, 166.4 high, reaches 83.2
    // above it.
    image("Hill", o, at({0.70f, groundTop}, {0, 0}, {size.x * 0.44f, size.y * 0.40f}), c.hillBack,
          looks.disc);
    image("Hill", o, at({0.30f, groundTop}, {0, 0}, {size.x * 0.50f, size.y * 0.52f}), c.hillFront,
          looks.disc);
    // Comes last to cover the lower halves of the hills; the card sprite gives it the same round
    // corners as the frame at the bottom.
    image("Ground", o, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, size.y * groundTop}}, c.ground, looks.card);
    return clouds;
}

const ArtColors kWarmArt{{1.0f, 0.86f, 0.62f, 1},
                         {1.0f, 0.98f, 0.88f, 1},
                         {0.98f, 0.62f, 0.38f, 1},
                         {0.93f, 0.45f, 0.32f, 1},
                         {0.80f, 0.36f, 0.30f, 1}};
const ArtColors kCoolArt{{0.66f, 0.84f, 1.0f, 1},
                         {1.0f, 0.90f, 0.45f, 1},
                         {0.50f, 0.80f, 0.58f, 1},
                         {0.36f, 0.70f, 0.47f, 1},
                         {0.27f, 0.56f, 0.40f, 1}};
const ArtColors kVideoArt{{0.46f, 0.70f, 0.98f, 1},
                          {1.0f, 0.86f, 0.35f, 1},
                          {0.55f, 0.82f, 0.45f, 1},
                          {0.38f, 0.72f, 0.36f, 1},
                          {0.30f, 0.58f, 0.30f, 1}};

// Shows a part: it fades in over a moment and its panel pops from a little smaller.
void popIn(CanvasGroup* group, GameObject* panel, float fromScale) {
    if (group) {
        engine::tween::killTweensOf(group);
        group->setAlpha(0.0f);
        engine::tween::fade(group, 1.0f, 0.15f).unscaled();
    }
    if (panel) {
        engine::tween::killTweensOf(panel);
        panel->transform().setLocalScale(glm::vec3(fromScale, fromScale, 1.0f));
        engine::tween::scale(panel, glm::vec3(1.0f), 0.25f).ease(engine::Ease::OutBack).unscaled();
    }
}

// The rewarded video's moving parts, copied into its progress tween.
struct VideoView {
    Ref<GameObject> barFill;
    Ref<Image> ring;
    Ref<Text> count;
    Ref<GameObject> clouds;
    float seconds = 0.0f;

    // The clouds drift to and fro while the video plays.
    void play() const {
        GameObject* c = clouds.get();
        if (!c) return;
        // The drift has no end of its own, so a second play() must remove the first; putting the
        // clouds back at 0 keeps repeated starts from shifting the path. One pass of 140 units
        // takes 2.5 s, then it runs back.
        engine::tween::killTweensOf(c);
        c->rectTransform().anchoredPosition = {0.0f, 0.0f};
        engine::tween::anchorMoveX(c, 140.0f, 2.5f)
            .ease(engine::Ease::InOutSine)
            .loops(-1, engine::LoopType::Yoyo)
            .unscaled();
    }
    void stop() const {
        if (GameObject* c = clouds.get()) engine::tween::killTweensOf(c);
    }

    void show(float progress) const {
        progress = std::clamp(progress, 0.0f, 1.0f);
        if (GameObject* bar = barFill.get()) bar->rectTransform().sizeDelta.x = kVideoBarWidth * progress;
        if (Image* r = ring.get()) r->setFillAmount(1.0f - progress);
        // Whole seconds left, counting down to 1 (the reward comes at the end).
        const float left = seconds * (1.0f - progress);
        // With 1.5 s the count starts at 2 and turns to 1 when 1.0 s is left. The small
        // subtraction keeps a rounding error such as 1.0000001 from showing 2, and the lower limit
        // keeps 0 off the screen at the end.
        const int whole = std::max(1, static_cast<int>(std::ceil(left - 1e-3f)));
        if (Text* t = count.get()) t->setText(std::to_string(whole));
    }
};

} // namespace

// What build() made. The scene owns the objects and these are references to them, so one may read
// as null after its object is destroyed; Looks, by contrast, belongs to this struct.
struct DesktopHostOverlay::Parts {
    Looks looks;
    Ref<GameObject> root;
    Ref<GameObject> toast;
    Ref<GameObject> toastPill;
    Ref<CanvasGroup> toastGroup;
    Ref<Text> toastText;
    Ref<GameObject> banner;
    Ref<GameObject> rectAd;
    Ref<GameObject> interstitial;
    Ref<CanvasGroup> interstitialGroup;
    Ref<GameObject> interstitialCard;
    Ref<Text> interstitialTitle;
    Ref<GameObject> interstitialClose;
    Ref<GameObject> video;
    Ref<CanvasGroup> videoGroup;
    Ref<GameObject> videoClose;
    VideoView videoView;
};

// The host holds its presenter by shared pointer, so the overlay keeps a weak one back; two shared
// pointers would keep both alive for good.
DesktopHostOverlay::DesktopHostOverlay(std::weak_ptr<DesktopHost> host) : host_(std::move(host)) {}

// Defined here because Parts is complete only in this source file, and deleting it needs the
// complete type.
DesktopHostOverlay::~DesktopHostOverlay() = default;

// The overlay must be owned by a shared pointer, because build() hands weak_from_this() to the
// button listeners. A null host is accepted: the overlay is then returned without being plugged
// in.
std::shared_ptr<DesktopHostOverlay> DesktopHostOverlay::attach(const std::shared_ptr<DesktopHost>& host) {
    auto overlay = std::make_shared<DesktopHostOverlay>(host);
    if (host) host->setPresenter(overlay);
    return overlay;
}

// Returns the existing canvas, or makes a new one with fresh Parts when there is none or its root
// has been destroyed. Returns null without a running engine, so callers must test the result
// before using parts_. The order of the blocks matters: later parts are drawn in front of earlier
// ones.
GameObject* DesktopHostOverlay::build() {
    if (parts_ && parts_->root.get()) return parts_->root.get();
    engine::Engine* running = engine::Engine::currentIfAny();
    if (!running) return nullptr;
    parts_ = std::make_unique<Parts>();
    Parts& p = *parts_;
    const Looks& looks = p.looks;
    // The buttons belong to the scene and may outlive the overlay, so their listeners lock this
    // weak reference before calling it.
    const std::weak_ptr<DesktopHostOverlay> self = weak_from_this();

    GameObject* root = GameObject::create(kObjectName);
    root->addComponent<engine::ui::Canvas>()->setSortOrder(kSortOrder);
    // Keeps the canvas through scene changes, so an advertisement or toast on show is not cut off
    // by one.
    running->scenes().dontDestroyOnLoad(root);
    p.root = root;
    auto safeArea = [](GameObject* parent) {
        GameObject* o = node("SafeArea", parent, fill());
        o->addComponent<engine::ui::SafeAreaFit>();
        return o;
    };

    // Banner strip along the bottom of the safe area.
    {
        GameObject* banner = safeArea(root);
        banner->setName("Banner");
        GameObject* strip = node("Strip", banner, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBannerHeight}});
        // Reaches 100 units past the strip at either end, which puts the shadow's soft ends
        // outside it, and 24 above and below. The factor 0.6 also lowers the alpha, from 0.30 to
        // 0.18.
        image("Shadow", strip, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {200, 2 * kShadowBlur}}, kShadow * 0.6f,
              looks.shadow);
        // Has no sprite, so it is a plain rectangle; it catches the pointer so that taps on the
        // strip do not reach what lies behind.
        image("Face", strip, fill(), kWhite, {}, true);
        badge(strip, at({0, 0.5f}, {24, 0}, {64, 34}, {0, 0.5f}), looks);
        label("Title", strip, at({0, 0.5f}, {108, 2}, {420, 38}, {0, 0}), "广告 · Advertisement", 28, kInk,
              engine::ui::FontStyle::Bold, TextAnchor::LowerLeft);
        label("Subtitle", strip, at({0, 0.5f}, {108, -4}, {420, 30}, {0, 1}),
              "桌面版横幅广告位 · Desktop banner slot", 20, kMuted, engine::ui::FontStyle::Normal,
              TextAnchor::UpperLeft);
        actionPill(strip, at({1, 0.5f}, {-24, 0}, {176, 56}, {1, 0.5f}), "打开 · Open", 22, looks);
        banner->setActive(false);
        p.banner = banner;
    }

    // Medium rectangle above the banner.
    {
        GameObject* rect = safeArea(root);
        rect->setName("RectAd");
        // The bottom edge is 100 + 28 = 128 units above the safe area's, which leaves a gap of 28
        // when the banner shows at the same time.
        GameObject* c =
            card("Card", rect, at({0.5f, 0}, {0, kBannerHeight + 28}, {600, 470}, {0.5f, 0}), looks);
        // 568 units in a card of 600 leave a margin of 16 at the sides, equal to the one at the
        // top. The art ends at 16 + 320 = 336, just above the title at 354.
        adArt(c, at({0.5f, 1}, {0, -16}, {568, 320}, {0.5f, 1}), kCoolArt, looks);
        badge(c, at({0, 1}, {32, -32}, {64, 34}, {0, 1}), looks);
        label("Title", c, at({0.5f, 1}, {0, -354}, {560, 44}, {0.5f, 1}), "矩形广告 · Medium rectangle", 30,
              kInk, engine::ui::FontStyle::Bold);
        label("Subtitle", c, at({0.5f, 1}, {0, -406}, {560, 36}, {0.5f, 1}),
              "桌面版广告占位 · Desktop ad placeholder", 22, kMuted);
        rect->setActive(false);
        p.rectAd = rect;
    }

    // Interstitial: a card over a dimmed screen that swallows every tap.
    {
        // The dimmed image spans the canvas, while the card sits in a safe area inside it: the
        // dimming reaches the screen's edges and the card keeps clear of them. The group on this
        // object fades both together.
        Image* dim = image("Interstitial", root, fill(), kDim, {}, true);
        GameObject* ad = &dim->gameObject();
        p.interstitialGroup = ad->addComponent<CanvasGroup>();
        GameObject* safe = safeArea(ad);
        GameObject* c = card("Card", safe, at({0.5f, 0.5f}, {0, 0}, {640, 1000}), looks);
        adArt(c, at({0.5f, 1}, {0, -20}, {600, 560}, {0.5f, 1}), kWarmArt, looks);
        badge(c, at({0, 1}, {40, -40}, {64, 34}, {0, 1}), looks);
        // Left empty here; showInterstitial writes the title, since two kinds of advertisement
        // share this card.
        p.interstitialTitle = label("Title", c, at({0.5f, 1}, {0, -612}, {580, 56}, {0.5f, 1}), "", 40, kInk,
                                    engine::ui::FontStyle::Bold);
        Text* body = label("Body", c, at({0.5f, 1}, {0, -684}, {540, 110}, {0.5f, 1}),
                           "桌面版的广告占位，点 × 关闭。\nA desktop stand-in for an ad. Tap × to close.", 26,
                           kMuted, engine::ui::FontStyle::Normal, TextAnchor::UpperCenter);
        body->setLineSpacing(1.15f);
        actionPill(c, at({0.5f, 0}, {0, 50}, {460, 100}, {0.5f, 0}), "了解更多 · Learn more", 34, looks);
        GameObject* close =
            closeButton(c, at({1, 1}, {-60, -60}, {60, 60}), {0.0f, 0.0f, 0.0f, 0.45f}, looks);
        close->getComponent<Button>()->onClick().addListener([self] {
            if (auto overlay = self.lock()) overlay->closeInterstitial();
        });
        p.interstitialCard = c;
        p.interstitialClose = close;
        ad->setActive(false);
        p.interstitial = ad;
    }

    // Rewarded video: a dark screen with the "video", a progress bar and a countdown.
    {
        Image* back = image("RewardedVideo", root, fill(), kVideoBack, {}, true);
        GameObject* video = &back->gameObject();
        p.videoGroup = video->addComponent<CanvasGroup>();
        GameObject* safe = safeArea(video);
        badge(safe, at({0, 1}, {32, -36}, {64, 34}, {0, 1}), looks);
        label("AdLabel", safe, at({0, 1}, {110, -34}, {360, 38}, {0, 1}), "广告 · Advertisement", 24,
              {1, 1, 1, 0.7f}, engine::ui::FontStyle::Normal, TextAnchor::MiddleLeft);
        GameObject* close =
            closeButton(safe, at({1, 1}, {-60, -54}, {64, 64}), {1.0f, 1.0f, 1.0f, 0.16f}, looks);
        close->getComponent<Button>()->onClick().addListener([self] {
            if (auto overlay = self.lock()) overlay->closeRewardedVideo();
        });
        label("Title", safe, at({0.5f, 0.5f}, {0, 390}, {700, 72}), "奖励视频", 56, kWhite,
              engine::ui::FontStyle::Bold);
        label("Subtitle", safe, at({0.5f, 0.5f}, {0, 330}, {700, 44}), "Rewarded video", 30,
              {1, 1, 1, 0.75f});
        GameObject* clouds = adArt(safe, at({0.5f, 0.5f}, {0, 90}, {660, 372}), kVideoArt, looks);
        image("Track", safe, at({0.5f, 0.5f}, {0, -134}, {kVideoBarWidth, 14}), {1, 1, 1, 0.18f},
              looks.pill(14));
        // The pivot is the middle of the left end, placed at -330, so setting the width alone
        // makes the bar grow to the right from the track's start.
        GameObject* bar =
            &image("Fill", safe, at({0.5f, 0.5f}, {-kVideoBarWidth * 0.5f, -134}, {0, 14}, {0, 0.5f}), kBadge,
                   looks.pill(14))
                 ->gameObject();
        GameObject* dial = node("Countdown", safe, at({0.5f, 0.5f}, {0, -300}, {160, 160}));
        image("Track", dial, fill(), {1, 1, 1, 0.14f}, looks.disc);
        // The ring is a whole disc filled by angle; the inner disc, smaller by 14 on each side and
        // made after it, leaves a rim 14 wide.
        Image* ring = image("Ring", dial, fill(), kBadge, looks.disc);
        ring->setType(Image::Type::Filled);
        ring->setFillMethod(Image::FillMethod::Radial360);
        ring->setFillOrigin(Image::Origin360::Top);
        // What remains is filled counterclockwise from the top, so as the amount falls the gap
        // opens clockwise, like a clock's hand: at a quarter of the video the upper right quarter
        // is empty.
        ring->setFillClockwise(false);
        image("Inner", dial, fill(-14.0f), kVideoInner, looks.disc);
        Text* count = label("Seconds", dial, fill(), "", 60, kWhite, engine::ui::FontStyle::Bold);
        Text* hint = label("Hint", safe, at({0.5f, 0.5f}, {0, -442}, {680, 84}),
                           "看完视频即可获得奖励\nWatch to the end to get your reward", 26, {1, 1, 1, 0.85f});
        hint->setLineSpacing(1.15f);
        label("Warning", safe, at({0.5f, 0}, {0, 64}, {700, 36}),
              "提前关闭将没有奖励 · Closing early gives no reward", 22, {1, 1, 1, 0.5f});
        // The values follow the order of VideoView's fields. The length stays 0 until
        // onRewardedVideoStarted sets it.
        p.videoView = VideoView{bar, ring, count, clouds, 0.0f};
        p.videoClose = close;
        video->setActive(false);
        p.video = video;
    }

    // Toasts, in front of everything; they never catch the pointer.
    {
        GameObject* layer = safeArea(root);
        layer->setName("Toast");
        CanvasGroup* group = layer->addComponent<CanvasGroup>();
        // Blocks no pointer for the whole group, so the game under a toast stays usable.
        group->setBlocksRaycasts(false);
        group->setAlpha(0.0f);
        GameObject* pill =
            node("Pill", layer, at({0.5f, 1.0f / 3.0f}, {0, 0}, {kToastMinWidth, kToastMinHeight}));
        image("Shadow", pill, fill(kShadowBlur - 8.0f, {0.0f, -6.0f}), kShadow, looks.shadow);
        image("Face", pill, fill(), kToastBack, looks.pill(kToastMinHeight));
        Text* text = label("Text", pill, fill(), "", kToastFontSize, kWhite);
        text->setLineSpacing(1.1f);
        layer->setActive(false);
        p.toast = layer;
        p.toastPill = pill;
        p.toastGroup = group;
        p.toastText = text;
    }
    return root;
}

void DesktopHostOverlay::onHostCall(const std::string& method, const std::vector<HostValue>& args) {
    // front() of an empty list is undefined, so a call without arguments is read as a default
    // HostValue.
    const HostValue first = args.empty() ? HostValue() : args.front();
    if (method == "showTips_ZUL") {
        showToast(first.asString());
    } else if (method == "showBannerAd_ZUL") {
        showBanner(first.asBool());
    } else if (method == "showRectAd_ZUL") {
        showRectAd(first.asBool());
    } else if (method == "showInterstitialAd_ZUL") {
        showInterstitial("插屏广告 · Interstitial ad");
    } else if (method == "showFullAd") {
        showInterstitial("全屏广告 · Full-screen ad");
    } else if (method == "MoreGame") {
        showToast("更多游戏 (桌面版无此页面)\nMore games: not on the desktop");
    } else if (method == "rateApp") {
        showToast("评分 (桌面版无此页面)\nRating: not on the desktop");
    }
    // The rewarded video shows from onRewardedVideoStarted, once the host
    // really plays it; the other calls show nothing.
}

// Sizes the pill to the text it now holds, so the message must be set first, and parts_ must
// exist. It measures twice: once unwrapped for the width, then wrapped at that width for the
// height.
void DesktopHostOverlay::layOutToast() {
    Parts& p = *parts_;
    GameObject* pill = p.toastPill.get();
    Text* text = p.toastText.get();
    if (!pill || !text) return;
    engine::ui::Canvas* canvas = engine::ui::canvasOf(*pill);
    // Measuring at the canvas's scale makes the glyph sizes agree with those drawn.
    const float ppu = canvas ? canvas->scaleFactor() : 1.0f;
    const std::u32string codePoints = engine::ui::decodeUtf8(text->text());
    engine::ui::TextSettings s = text->settings();
    // Works on a copy of the settings, so the text itself is unchanged. Shrinking or cutting the
    // text would falsify the measured size.
    s.bestFit = false;
    s.truncate = false;
    const float big = std::numeric_limits<float>::max() / 4.0f;
    s.wrap = false;
    const float natural = engine::ui::layoutText(codePoints, s, {0, 0}, {big, big}, ppu).size.x;
    // A natural width of 200 gives 200 + 80 + 2 = 282; one of 900 is held at 660 and wraps within
    // 580. The 2 spare units keep rounding from pushing the last word onto a new line.
    const float width = std::clamp(natural + 2 * kToastPadX + 2.0f, kToastMinWidth, kToastMaxWidth);
    s.wrap = true;
    const float textHeight =
        engine::ui::layoutText(codePoints, s, {0, 0}, {width - 2 * kToastPadX, big}, ppu).size.y;
    // Text 70 high gives 70 + 36 = 106, while text 33 high would give 69 and is raised to 76.
    const float height = std::max(kToastMinHeight, textHeight + 2 * kToastPadY);
    pill->rectTransform().sizeDelta = {width, height};
    text->gameObject().rectTransform() = fill();
    // Negative values inset the text by 40 at the sides and 18 above and below. fill() takes one
    // amount for both axes, so the size is set separately.
    text->gameObject().rectTransform().sizeDelta = {-2 * kToastPadX, -2 * kToastPadY};
}

// Shows one toast at a time: a new message takes over the same pill and starts the full time
// again. An empty message is ignored and does not even build the canvas.
void DesktopHostOverlay::showToast(const std::string& message) {
    if (message.empty() || !build()) return;
    Parts& p = *parts_;
    GameObject* layer = p.toast.get();
    CanvasGroup* group = p.toastGroup.get();
    GameObject* pill = p.toastPill.get();
    Text* text = p.toastText.get();
    if (!layer || !group || !pill || !text) return;
    // Read before the layer is activated, as it decides whether the fade starts from nothing or
    // from the present alpha.
    const bool replacing = layer->activeSelf();
    // The old sequence ends by switching the layer off; left running, it would hide the new
    // message early.
    engine::tween::killTweensOf(group);
    engine::tween::killTweensOf(pill);
    text->setText(message);
    layOutToast();
    layer->setActive(true);
    // A replaced toast keeps its alpha, so the change of message does not blink.
    if (!replacing) group->setAlpha(0.0f);
    // A new toast pops a little, also when it replaces one already shown.
    const float from = replacing ? 0.95f : 0.9f;
    pill->transform().setLocalScale(glm::vec3(from, from, 1.0f));
    engine::tween::scale(pill, glm::vec3(1.0f), kToastFadeSeconds).ease(engine::Ease::OutBack).unscaled();
    // The callback holds the layer and not the overlay, so it needs no overlay when it runs.
    const Ref<GameObject> ref(layer);
    engine::tween::sequence(group)
        .append(engine::tween::fade(group, 1.0f, kToastFadeSeconds))
        .appendInterval(kToastHoldSeconds)
        .append(engine::tween::fade(group, 0.0f, kToastFadeSeconds))
        .appendCallback([ref] {
            if (GameObject* o = ref.get()) o->setActive(false);
        })
        .unscaled();
}

void DesktopHostOverlay::showBanner(bool show) {
    // Hiding must not build a canvas just to switch a part of it off.
    if (!show && !(parts_ && parts_->banner.get())) return; // nothing to hide
    if (!build()) return;
    if (GameObject* b = parts_->banner.get()) b->setActive(show);
}

void DesktopHostOverlay::showRectAd(bool show) {
    if (!show && !(parts_ && parts_->rectAd.get())) return;
    if (!build()) return;
    if (GameObject* r = parts_->rectAd.get()) r->setActive(show);
}

// May be called while one is already open: the title changes, the entrance plays again and the
// wait for the × starts over.
void DesktopHostOverlay::showInterstitial(const std::string& title) {
    if (!build()) return;
    Parts& p = *parts_;
    GameObject* ad = p.interstitial.get();
    GameObject* close = p.interstitialClose.get();
    if (!ad || !close) return;
    if (Text* t = p.interstitialTitle.get()) t->setText(title);
    ad->setActive(true);
    close->setActive(false);
    popIn(p.interstitialGroup.get(), p.interstitialCard.get(), 0.94f);
    // The × comes after a moment, as on a real advertisement.
    engine::Timers& timers = engine::Engine::current().timers();
    const Ref<engine::Object> owner(ad);
    // Without this, the call left from an earlier showing would reveal the × too soon.
    timers.cancelNamed(owner, kCloseTimer);
    const Ref<GameObject> closeRef(close);
    timers.after(
        owner, kAdCloseDelaySeconds,
        [closeRef] {
            GameObject* c = closeRef.get();
            if (!c) return;
            c->setActive(true);
            c->transform().setLocalScale(glm::vec3(0.6f, 0.6f, 1.0f));
            engine::tween::scale(c, glm::vec3(1.0f), 0.2f).ease(engine::Ease::OutBack).unscaled();
        },
        /*unscaled=*/true, kCloseTimer);
}

// Drops the pending × call along with the card. Does nothing if the interstitial was never built
// or its object is gone.
void DesktopHostOverlay::closeInterstitial() {
    if (!parts_) return;
    GameObject* ad = parts_->interstitial.get();
    if (!ad) return;
    if (engine::Engine* running = engine::Engine::currentIfAny())
        running->timers().cancelNamed(Ref<engine::Object>(ad), kCloseTimer);
    ad->setActive(false);
}

// The host starts a playing video again on a new request, so this also has to restart a view
// already on screen: the old progress tween is killed before the view goes back to 0.
void DesktopHostOverlay::onRewardedVideoStarted(float seconds) {
    if (!build()) return;
    Parts& p = *parts_;
    GameObject* video = p.video.get();
    if (!video) return;
    video->setActive(true);
    engine::tween::killTweensOf(video);
    p.videoView.seconds = seconds;
    p.videoView.show(0.0f);
    p.videoView.play();
    popIn(p.videoGroup.get(), nullptr, 1.0f);
    // A length of 0 is allowed by the host and needs no progress tween; the view then waits at 0
    // until the host reports the end.
    if (seconds <= 0.0f) return;
    // Copied after seconds was set, since the countdown is worked out from the copy. Halfway
    // through 1.5 s it shows a bar of 330 units, half a ring and the number 1.
    const VideoView view = p.videoView;
    engine::tween::value(video, 0.0f, 1.0f, seconds, [view](float progress) { view.show(progress); })
        .ease(engine::Ease::Linear)
        .unscaled();
}

void DesktopHostOverlay::onRewardedVideoFinished() {
    if (!parts_) return;
    if (GameObject* video = parts_->video.get()) {
        engine::tween::killTweensOf(video);
        parts_->videoView.stop();
        // The last tween step may not have run yet, so the end state is written here;
        // rewardedVideoProgress then reads 1 even though the video is hidden.
        parts_->videoView.show(1.0f);
        video->setActive(false);
    }
}

void DesktopHostOverlay::closeRewardedVideo() {
    if (!parts_) return;
    GameObject* video = parts_->video.get();
    // A video already hidden is left alone, so a second click cannot cancel anything or show the
    // toast again.
    if (!video || !video->activeSelf()) return;
    engine::tween::killTweensOf(video);
    parts_->videoView.stop();
    video->setActive(false);
    const std::shared_ptr<DesktopHost> host = host_.lock();
    // The message depends on the host's answer: it appears only if a video was really stopped, and
    // not when the host is gone or the video had already ended.
    if (host && host->cancelRewardedVideo()) showToast("视频未看完，没有奖励\nVideo closed early: no reward");
}

// This and the part accessors below build nothing; they return null before the first build and
// after the object has been destroyed.
GameObject* DesktopHostOverlay::root() const {
    return parts_ ? parts_->root.get() : nullptr;
}
GameObject* DesktopHostOverlay::toast() const {
    return parts_ ? parts_->toast.get() : nullptr;
}
GameObject* DesktopHostOverlay::banner() const {
    return parts_ ? parts_->banner.get() : nullptr;
}
GameObject* DesktopHostOverlay::rectAd() const {
    return parts_ ? parts_->rectAd.get() : nullptr;
}
GameObject* DesktopHostOverlay::interstitial() const {
    return parts_ ? parts_->interstitial.get() : nullptr;
}
GameObject* DesktopHostOverlay::interstitialCloseButton() const {
    return parts_ ? parts_->interstitialClose.get() : nullptr;
}
GameObject* DesktopHostOverlay::rewardedVideo() const {
    return parts_ ? parts_->video.get() : nullptr;
}
GameObject* DesktopHostOverlay::rewardedVideoCloseButton() const {
    return parts_ ? parts_->videoClose.get() : nullptr;
}

bool DesktopHostOverlay::shown(const GameObject* part) {
    // Also takes the parents into account: a part that is active itself but lies under an inactive
    // one counts as not shown, and so does null.
    return part && part->activeInHierarchy();
}

std::string DesktopHostOverlay::toastText() const {
    const Text* t = parts_ ? parts_->toastText.get() : nullptr;
    // The Text keeps its last message after the toast is hidden, so visibility is checked and a
    // hidden toast reads as empty.
    return t && shown(toast()) ? t->text() : std::string();
}

float DesktopHostOverlay::toastAlpha() const {
    const CanvasGroup* g = parts_ ? parts_->toastGroup.get() : nullptr;
    return g && shown(toast()) ? g->alpha() : 0.0f;
}

// Not tied to visibility, unlike toastText: after a video has ended or been closed it still gives
// the last number written.
std::string DesktopHostOverlay::rewardedVideoCountdown() const {
    const Text* t = parts_ ? parts_->videoView.count.get() : nullptr;
    return t ? t->text() : std::string();
}

float DesktopHostOverlay::rewardedVideoProgress() const {
    const GameObject* bar = parts_ ? parts_->videoView.barFill.get() : nullptr;
    const RectTransform* r = bar ? bar->rectTransformIfAny() : nullptr;
    // Read back from the bar's width, so it reports what is drawn: 330 of 660 units is 0.5. A
    // closed video keeps the value at which it stopped.
    return r ? r->sizeDelta.x / kVideoBarWidth : 0.0f;
}
