/*
 * Builds the card page of the menu: the card collection in the lower half, the battle queue in the
 * upper half, a detail panel for each, the tutorial's hand, and the template for a single card.
 * buildCardPage creates the cardUI component before the panels, because their buttons keep a
 * checked reference to it and call its methods. Both panels show the same texture, filmed in a
 * studio away from the menu by a camera that is switched on only while a panel is open. Some parts
 * are found again by child name or child position, so names and creation order matter.
 */
#include "content/menu/CardPage.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuKit.h"
#include "content/models/Canvas.h"
#include "content/models/Pictures.h"
#include "content/models/Soldiers.h"
#include "content/models/Studio.h"
#include "content/models/Textures.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/cards/cardPre.h"
#include "game/cards/cardUI.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/mainUI.h"
#include "game/platform/NumberRun.h"
#include "game/platform/btnClickSound.h"
#include "game/tutorial/handMove.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace content::menu {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Sprite;
using glm::vec2;
using glm::vec4;

// Very transparent, because it is laid under a card as its shadow.
constexpr vec4 kShade{0.05f, 0.1f, 0.25f, 0.28f};
constexpr vec4 kBlue{0.30f, 0.55f, 0.95f, 1.0f};
constexpr vec4 kRed{0.93f, 0.36f, 0.33f, 1.0f};
constexpr vec4 kGold{1.0f, 0.80f, 0.22f, 1.0f};
constexpr vec4 kCardBack{0.93f, 0.95f, 1.0f, 1.0f};

// The layer and place of the model view's studio: far below the menu, seen
// only by its own camera.
constexpr int kModelLayer = 30;
const glm::vec3 kStudioPlace{0.0f, -3000.0f, 0.0f};

// ---------------------------------------------------------------------------
// Pictures of this page, drawn once and kept for the run (white, tinted by
// the images that show them).

Sprite picture(const std::string& key, int w, int h, const std::function<void(models::Canvas&)>& draw,
               const vec4& border = vec4(0.0f)) {
    // The key alone decides what comes back: on a hit, the size, the drawing and the border passed
    // in are ignored. Two different pictures must therefore never share a key, which is why
    // handIcon uses one key for each of its two states. The map has no lock, so calls have to stay
    // on one thread.
    static std::map<std::string, Sprite> made;
    if (auto it = made.find(key); it != made.end()) return it->second;
    models::Canvas c(w, h);
    draw(c);
    Sprite s(engine::Texture::fromPicture(c.picture()), vec4(0.0f), border);
    made[key] = s;
    return s;
}

// The outline of a rounded rectangle (sliced).
Sprite outline() {
    return picture(
        "cardOutline", 64, 64,
        [](models::Canvas& c) {
            // A full plate is drawn first and its inside, inset by 7 pixels, is erased again,
            // which leaves a band 7 pixels wide. The slice border of 24 is larger than the corner
            // radius of 22, so stretching affects only the straight sides and leaves the corners
            // round.
            c.roundRect({0, 0}, {64, 64}, 22, vec4(1.0f));
            c.erase(
                [](vec2 p) {
                    return models::Canvas::roundRectDistance(p, {7, 7}, {57, 57}, 16);
                },
                {0, 0}, {64, 64});
        },
        vec4(24.0f));
}

// A dashed outline of a rounded rectangle: an empty place of the queue.
Sprite dashedSlot() {
    // Drawn at exactly the size of a card and without a slice border, because slicing would
    // stretch the dashes.
    return picture("cardSlot", 130, 176, [](models::Canvas& c) {
        const float w = 130, h = 176, r = 20, t = 5;
        c.fill(
            [&](vec2 p) {
                // The distance is negative inside the shape. Folding it round the middle of the
                // band keeps only a rim 5 pixels wide: at outer = -2.5 the result is -2.5 (drawn),
                // at -5 it is 0 (the inner edge), at -10 it is 5 (empty).
                const float outer = models::Canvas::roundRectDistance(p, {2, 2}, {w - 2, h - 2}, r);
                const float band = std::abs(outer + t * 0.5f) - t * 0.5f;
                // Dashes along the outline: every other 16 pixels of its length.
                const float along = p.x + p.y;
                // On a straight side one coordinate is constant, so x + y grows by one per pixel.
                // A sum of 40 leaves 8 and is drawn; a sum of 52 leaves 20 and gets 3 added. The
                // band never goes below -2.5, so adding 3 always lifts the point out of the shape.
                const float gap = std::fmod(along, 32.0f) < 16.0f ? 0.0f : 3.0f;
                return band + gap;
            },
            {0, 0}, {w, h}, vec4(1.0f));
    });
}

// A padlock.
Sprite lockIcon() {
    return picture("lock", 96, 96, [](models::Canvas& c) {
        // Half a turn from pi to two pi is the upper half here, since y grows downwards. The two
        // short lines carry the ends of the bow down to 48, past the top of the body at 46, so no
        // gap shows.
        c.arc({48, 40}, 20, 3.14159f, 6.28318f, 10, vec4(1.0f));
        c.line({28, 40}, {28, 48}, 10, vec4(1.0f));
        c.line({68, 40}, {68, 48}, 10, vec4(1.0f));
        c.roundRect({18, 46}, {78, 88}, 10, vec4(1.0f));
        // The keyhole is a circle with a slot below it. The last two points of each erase bound
        // the area it works on and have to enclose the whole shape.
        c.erase([](vec2 p) { return models::Canvas::circleDistance(p, {48, 62}, 6); }, {38, 52}, {58, 72});
        c.erase(
            [](vec2 p) {
                return models::Canvas::roundRectDistance(p, {45, 64}, {51, 78}, 2);
            },
            {40, 60}, {56, 80});
    });
}

// A triangle pointing up: the panel's arrow at the chosen card.
Sprite arrowUp() {
    return picture("arrowUp", 48, 28, [](models::Canvas& c) {
        // The tip is at the small y, the top of the picture, and the base runs along the bottom
        // edge so that it can join the panel without a gap.
        c.polygon({{0, 28}, {48, 28}, {24, 2}}, vec4(1.0f));
    });
}

// A chevron pointing right, between the combat power now and after a level-up.
Sprite chevron() {
    return picture("chevron", 48, 48, [](models::Canvas& c) {
        c.line({14, 10}, {32, 24}, 8, vec4(1.0f));
        c.line({32, 24}, {14, 38}, 8, vec4(1.0f));
    });
}

// A cross: the panel's close button.
Sprite cross() {
    return picture("cross", 48, 48, [](models::Canvas& c) {
        c.line({12, 12}, {36, 36}, 7, vec4(1.0f));
        c.line({36, 12}, {12, 36}, 7, vec4(1.0f));
    });
}

// An arrow pointing up: a level-up.
Sprite upArrow() {
    return picture("levelArrow", 48, 48, [](models::Canvas& c) {
        c.polygon({{24, 4}, {44, 26}, {32, 26}, {32, 44}, {16, 44}, {16, 26}, {4, 26}}, vec4(1.0f));
    });
}

// A pointing hand, finger up; pressed, it is drawn a little smaller and lower.
Sprite handIcon(bool pressed) {
    return picture(pressed ? "cardHandPress" : "cardHand", 128, 128, [pressed](models::Canvas& c) {
        // Pressed, each point moves to 0.9 of its distance from the centre and then 8 down: (52,
        // 18) becomes (53.2, 30.6).
        const float k = pressed ? 0.9f : 1.0f, dy = pressed ? 8.0f : 0.0f;
        auto at = [&](float x, float y) { return vec2(64 + (x - 64) * k, 64 + (y - 64) * k + dy); };
        const vec4 ink{0.25f, 0.18f, 0.12f, 1.0f}, skin{1.0f, 0.86f, 0.70f, 1.0f};
        // The whole hand is drawn thicker in ink first and then in skin colour on top. Outlining
        // part by part would leave ink lines where the finger and the thumb meet the fist.
        for (int pass = 0; pass < 2; ++pass) {
            const float g = pass == 0 ? 5.0f : 0.0f;
            const vec4 col = pass == 0 ? ink : skin;
            c.line(at(52, 18), at(52, 70), 22 + g, col);                // the pointing finger
            c.roundRect(at(36, 58) - g, at(100, 116) + g, 22 * k, col); // the palm and fist
            c.line(at(38, 84), at(24, 66), 20 + g, col);                // the thumb
        }
        // These creases come after both passes, or the skin colour would cover them.
        c.line(at(70, 66), at(70, 78), 3, ink);
        c.line(at(86, 68), at(86, 80), 3, ink);
    });
}

// A rounded button face with a darker lip along its bottom (sliced; the tint
// colours both, the lip darker).
Sprite buttonFace() {
    return picture(
        "buttonFace", 64, 64,
        [](models::Canvas& c) {
            // The grey plate lies 6 pixels lower than the white one drawn over it, so only a strip
            // at the bottom shows. The tint multiplies both, which leaves the strip at 0.62 of the
            // button's colour.
            c.roundRect({0, 6}, {64, 64}, 20, {0.62f, 0.62f, 0.62f, 1.0f});
            c.roundRect({0, 0}, {64, 58}, 20, vec4(1.0f));
        },
        vec4(24.0f));
}

// ---------------------------------------------------------------------------
// Small builders.

engine::ui::Image* plainImage(GameObject* parent, const std::string& name, const Sprite& sprite, vec2 pos,
                              vec2 size, const vec4& color, bool sliced = false) {
    // Positions count from the parent's centre. The image ignores the pointer, so decoration laid
    // over a button or a card does not take its clicks; something that must be clickable needs an
    // image of its own. Pass sliced for sprites with a border, or their corners stretch with the
    // size.
    GameObject* g = uiElement(name, parent, kCenter, pos, size);
    auto* img = g->addComponent<engine::ui::Image>();
    img->setSprite(sprite);
    if (sliced) img->setType(engine::ui::Image::Type::Sliced);
    img->setColor(color);
    img->setRaycastTarget(false);
    return img;
}

// A rounded plate of the menu art, without the separate shadow panel() adds.
engine::ui::Image* plate(GameObject* parent, const std::string& name, vec2 pos, vec2 size,
                         const vec4& color) {
    return plainImage(parent, name, sprite("panel"), pos, size, color, true);
}

// A text that the page writes itself.
engine::ui::Text* dynText(GameObject* parent, const std::string& name, vec2 pos, vec2 size, int fontSize,
                          const vec4& color = vec4(1.0f), bool dark = false) {
    // No wording is given here, unlike with label(), so the text has to be set by whoever uses it.
    // The dark flag only removes the shadow; the colour itself comes from the color argument.
    engine::ui::Text* t = uiLabel(parent, name, kCenter, pos, size, fontSize);
    t->setColor(color);
    if (dark) t->setShadow(false);
    return t;
}

// A button with a label and, optionally, an icon left of the label.
GameObject* panelButton(GameObject* parent, const std::string& name, vec2 pos, vec2 size, const vec4& color,
                        const std::string& zh, const std::string& en, const Sprite& icon,
                        std::function<void()> onClick) {
    // The icon and the label are both optional: an invalid sprite leaves out the icon, and an
    // empty Chinese text leaves out the label, in which case the caller can add its own text, as
    // buildCard does for the price.
    GameObject* b = uiElement(name, parent, kCenter, pos, size);
    // The face is the button's own picture, so every child is drawn over it.
    auto* face = b->addComponent<engine::ui::Image>();
    face->setSprite(buttonFace());
    face->setType(engine::ui::Image::Type::Sliced);
    face->setColor(color);
    // A button of 184 by 80 gets an icon of 44.8, centred at -92 + 22.4 + 16 = -53.6. The label
    // moves right by half the icon, 22.4, so that the two look centred together.
    const float iconSize = size.y * 0.56f;
    if (icon.valid())
        plainImage(b, "icon", icon, {-size.x * 0.5f + iconSize * 0.5f + 16, 1}, {iconSize, iconSize},
                   vec4(1.0f));
    if (!zh.empty()) {
        engine::ui::Text* t = label(b, "label", kCenter, {icon.valid() ? iconSize * 0.5f : 0.0f, 2},
                                    {size.x - 20, size.y}, size.y >= 60 ? 28 : 26, zh, en);
        t->setFontStyle(engine::ui::FontStyle::Bold);
        t->setOutline(true, {0.0f, 0.0f, 0.0f, 0.18f}, 2.0f);
    }
    auto* button = b->addComponent<engine::ui::Button>();
    button->setTransition(engine::ui::Button::Transition::Scale);
    b->addComponent<btnClickSound>();
    button->onClick().addListener(std::move(onClick));
    return b;
}

Sprite videoIcon() {
    return sprite("video");
}
Sprite coinIcon() {
    return sprite("coin");
}

// ---------------------------------------------------------------------------
// The card template.

GameObject* buildCard(GameObject* parent) {
    // Later children are drawn over earlier ones, so the order below is the stacking order:
    // shadow, back, picture, badges, level, then the overlays for the locked and chosen states.
    GameObject* card = uiElement("cardPre", parent, kCenter, {0, 0}, {130, 176});
    auto* catcher = card->addComponent<engine::ui::Image>();
    catcher->setColor({1, 1, 1, 0}); // the card's own invisible image catches the pointer
    auto* c = card->addComponent<cardPre>();

    plate(card, "shadow", {0, -6}, {130, 176}, kShade);
    plate(card, "back", {0, 0}, {130, 176}, kCardBack);
    // The sprite stays empty here, since the template does not know which soldier the card will
    // show.
    engine::ui::Image* pic = plainImage(card, "pic", Sprite(), {0, 20}, {120, 120}, vec4(1.0f));
    c->pic = pic;
    // Four badges lie on the same spot, all hidden; one of them is to be switched on for the
    // card's soldier.
    GameObject* occ = uiElement("occ", card, kCenter, {-44, 64}, {42, 42});
    for (const char* name : {"sheilder", "archer", "caster", "rider"})
        plainImage(occ, name, Sprite(textures::get(name)), {0, 0}, {42, 42}, vec4(1.0f))
            ->gameObject()
            .setActive(false);
    c->occF = occ;
    plate(card, "lvBg", {0, -62}, {116, 40}, kNavy);
    c->LvLabel = dynText(card, "LvLabel", {0, -61}, {116, 40}, 26);

    GameObject* chosen = uiElement("choice", card, kCenter, {48, 70}, {44, 44});
    plainImage(chosen, "disc", sprite("dot"), {0, 0}, {44, 44}, kGreen);
    plainImage(chosen, "tick", sprite("tick"), {0, 0}, {30, 30}, vec4(1.0f));
    chosen->setActive(false);
    c->chocieK = chosen;

    GameObject* lock = uiElement("lockF", card, kCenter, {0, 0}, {130, 176});
    plate(lock, "dim", {0, 0}, {130, 176}, {0.08f, 0.1f, 0.2f, 0.55f});
    plainImage(lock, "lockIcon", lockIcon(), {0, 22}, {62, 62}, vec4(1.0f));
    plate(lock, "priceBg", {0, -62}, {116, 40}, kNavy); // over the level, which a locked card does not show
    // The coin icon is a child of the price text, so showing or hiding "coin" handles both. Its
    // place is relative to the text: 14 - 50 puts it at -36 on the card.
    GameObject* price = &dynText(lock, "coin", {14, -61}, {90, 40}, 28, kGold)->gameObject();
    plainImage(price, "icon", coinIcon(), {-50, 0}, {32, 32}, vec4(1.0f));
    price->setActive(false);
    // The video badge lies where the price does and is hidden like it, so a locked card can show
    // either way of unlocking.
    plainImage(lock, "video", videoIcon(), {0, -62}, {44, 44}, vec4(1.0f))->gameObject().setActive(false);
    lock->setActive(false);
    c->lockF = lock;

    GameObject* lvLock = uiElement("lvLockF", card, kCenter, {0, 0}, {130, 176});
    // This cover is fully opaque and hides the soldier, while the one of "lockF" lets the picture
    // shine through.
    plate(lvLock, "dim", {0, 0}, {130, 176}, {0.20f, 0.24f, 0.38f, 1.0f});
    plainImage(lvLock, "lockIcon", lockIcon(), {0, 24}, {66, 66}, {0.85f, 0.88f, 1.0f, 1.0f});
    dynText(lvLock, "lv", {0, -40}, {126, 40}, 28);
    lvLock->setActive(false);
    c->lvLockF = lvLock;

    GameObject* clicked = uiElement("clicked", card, kCenter, {0, 0}, {146, 192});
    // The ring is 16 larger than the card both ways, so it stands out by 8 on every side.
    plainImage(clicked, "ring", outline(), {0, 0}, {146, 192}, kGold, true);
    clicked->setActive(false);
    c->clickK = clicked;

    // The callbacks hold a checked reference instead of a bare pointer, so a click that comes
    // after the card is gone does nothing.
    const Ref<cardPre> ref = c;
    // The button hangs below the card: its centre is at -116 and its top at -93, while the card
    // ends at -88. "videoUp" and "lvMax" share this place and all three start hidden, so at most
    // one should be active at a time.
    GameObject* coinUp =
        panelButton(card, "coinUp", {0, -116}, {124, 46}, kOrange, "", "", coinIcon(), [ref] {
            if (cardPre* p = ref.get()) p->buyUpLevel();
        });
    // Its first child is the price.
    engine::ui::Text* priceText = dynText(coinUp, "price", {14, 1}, {90, 44}, 26);
    // panelButton has already made the icon, so the price would otherwise be the second child.
    // Moving it to the front lets it be reached as child 0.
    priceText->gameObject().setSiblingIndex(0);
    coinUp->setActive(false);
    GameObject* videoUp =
        panelButton(card, "videoUp", {0, -116}, {124, 46}, kGreen, "升级", "Up", videoIcon(), [ref] {
            if (cardPre* p = ref.get()) p->videoUpLevel();
        });
    videoUp->setActive(false);
    GameObject* lvMax = uiElement("lvMax", card, kCenter, {0, -116}, {110, 42});
    plate(lvMax, "face", {0, 0}, {110, 42}, kGold);
    dynText(lvMax, "text", {0, 1}, {110, 42}, 28)->setText("MAX");
    lvMax->setActive(false);

    auto* trigger = card->addComponent<engine::ui::EventTrigger>();
    // The press and the finished click are reported separately, so the card can react to the
    // finger going down before it is known whether a click or a drag follows.
    trigger->on(engine::ui::PointerEventKind::Down, [ref](engine::ui::PointerEventData&) {
        if (cardPre* p = ref.get()) p->cardPutDown();
    });
    trigger->on(engine::ui::PointerEventKind::Click, [ref](engine::ui::PointerEventData&) {
        if (cardPre* p = ref.get()) p->clickCard();
    });
    // The card takes its own drags, so a drag never ends as a click on it.
    trigger->on(engine::ui::PointerEventKind::BeginDrag, [](engine::ui::PointerEventData&) {});
    return card;
}

// ---------------------------------------------------------------------------
// The model view: the nine soldiers in a studio far below the menu, one shown
// at a time (the page picks the child of the filled panel's type), turning
// slowly, filmed by a camera of their own into a texture both panels show.
// The camera only films while a panel is open.

class modelTurntable final : public engine::Component {
public:
    void update() override {
        // Swings to either side of a three-quarter view, never showing its back.
        phase_ = std::fmod(phase_ + 0.9f * engine::Time::unscaledDeltaTime(), 6.2831853f);
        // The angle runs between -15 and 55 degrees.
        const float yaw = 20.0f + 35.0f * std::sin(phase_);
        // The hidden models turn too, so changing the shown soldier does not make the angle jump.
        for (std::size_t i = 0; i < gameObject().childCount(); ++i)
            gameObject().child(i)->transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    }

private:
    float phase_ = 0.0f;
};

// Turns the studio camera on while at least one of the two panels is open and off otherwise.
// buildCardPage fills the three references after both panels exist.
class modelCameraSwitch final : public engine::Component {
public:
    Ref<GameObject> upPanel;
    Ref<GameObject> downPanel;
    Ref<engine::Camera> camera;
    // It runs after the ordinary updates, so a panel opened or closed there counts in the same
    // frame.
    void lateUpdate() override {
        engine::Camera* cam = camera.get();
        if (!cam) return;
        const bool open = cardUI::isOpen(upPanel.get()) || cardUI::isOpen(downPanel.get());
        // The camera is touched only when the state changes.
        if (cam->enabled() != open) cam->setEnabled(open);
    }
};

// Builds the studio and returns the model frame (child i: type index i).
GameObject* buildModelStudio(std::shared_ptr<engine::RenderTexture>& target, GameObject*& cameraObject) {
    // The studio gets no parent, so neither the canvas scale nor the page's fade reaches it.
    GameObject* studio = GameObject::create("cardModelStudio");
    studio->transform().setPosition(kStudioPlace);
    GameObject* frame = GameObject::create("modelFrame", studio);
    frame->addComponent<modelTurntable>();
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        GameObject* holder = GameObject::create(std::string("model") + std::to_string(i + 1), frame);
        // Every type fills the view alike: scaled by its height.
        const float h = models::soldierHeight(i);
        // A soldier 2.0 tall is scaled by 0.85 and ends up 1.7 tall, like all the others. A height
        // of 0 would divide by zero, so such a model keeps scale 1.
        holder->transform().setLocalScale(glm::vec3(h > 0.0f ? 1.7f / h : 1.0f));
        models::buildSoldier(holder, i, 0);
        holder->setActive(false);
    }
    // Square like the image that shows it in the panels, so the model is not distorted. The
    // texture goes back to the caller, which passes it to both panels.
    target = engine::RenderTexture::create(384, 384);
    // The aim point has the studio's place added to it, the camera's own position has not. Aiming
    // at 0.82 puts the view near the middle of a figure 1.7 tall.
    engine::Camera* cam = models::studioCamera(
        studio, "cardModelCamera",
        {{0.0f, 1.35f, 4.6f}, kStudioPlace + glm::vec3(0.0f, 0.82f, 0.0f), 30.0f, 0.1f, 50.0f, kModelLayer},
        target);
    // It starts off; modelCameraSwitch turns it on with the first open panel.
    cam->setEnabled(false);
    cameraObject = &cam->gameObject();
    return frame;
}

// ---------------------------------------------------------------------------
// A detail panel.

GameObject* buildPanel(GameObject* parent, const std::string& name, vec2 pos, bool queuePanel, cardUI* page,
                       const std::shared_ptr<engine::RenderTexture>& modelTexture) {
    // Both panels come from here and differ in two things only: the use of "downBtn" and the scale
    // they start with.
    const vec2 size{700, 300};
    GameObject* ban = uiElement(name, parent, kCenter, pos, size);
    auto* bg = ban->addComponent<engine::ui::Image>();
    bg->setSprite(sprite("panel"));
    bg->setType(engine::ui::Image::Type::Sliced);
    bg->setColor(kPaper);
    const Ref<cardUI> ref = page;

    plainImage(ban, "point", arrowUp(), {0, size.y * 0.5f + 12}, {48, 28}, kPaper);
    plainImage(ban, "modelBg", sprite("dot"), {-225, -4}, {230, 230}, {0.80f, 0.90f, 1.0f, 1.0f});
    auto* model =
        uiElement("modelImage", ban, kCenter, {-225, 4}, {250, 250})->addComponent<engine::ui::RawImage>();
    model->setTexture(modelTexture);
    model->setRaycastTarget(false);

    GameObject* hint = uiElement("lvLock", ban, kCenter, {-225, -4}, {230, 230});
    soliderDataManager* table = soliderDataManager::Instance.get();
    // The ids count from 1, so the hints run from "lock5" on, and the first four soldiers have
    // none. The table is read at id - 1.
    for (int id = 5; id <= models::kSoldierTypeCount; ++id) {
        GameObject* one =
            uiElement(std::string("lock") + std::to_string(id), hint, kCenter, {0, 0}, {230, 230});
        plainImage(one, "lockIcon", lockIcon(), {0, 30}, {96, 96}, {0.45f, 0.52f, 0.70f, 1.0f});
        // The stage is written into the text now, so the soldier table must be loaded before the
        // page is built; without it the hint would name stage 0.
        int stage = 0;
        if (table && id - 1 < static_cast<int>(table->initData.size()))
            stage = static_cast<int>(table->initData[static_cast<std::size_t>(id - 1)].LV_lock);
        const std::string n = std::to_string(stage);
        engine::ui::Text* t = label(one, "text", kCenter, {0, -56}, {220, 70}, 24, "到达第" + n + "关解锁",
                                    "Unlocks at stage " + n, kInk);
        t->setWrap(true);
        one->setActive(false);
    }
    hint->setActive(false);

    GameObject* occ = uiElement("occ", ban, kCenter, {-318, 112}, {52, 52});
    for (const char* o : {"sheilder", "archer", "caster", "rider"})
        plainImage(occ, o, Sprite(textures::get(o)), {0, 0}, {52, 52}, vec4(1.0f))
            ->gameObject()
            .setActive(false);

    engine::ui::Text* nameText = dynText(ban, "name", {20, 96}, {300, 56}, 40, kInk, true);
    nameText->setFontStyle(engine::ui::FontStyle::Bold);
    dynText(ban, "Lv", {20, 46}, {300, 40}, 28, {0.35f, 0.42f, 0.58f, 1.0f}, true);
    engine::ui::Text* ce = dynText(ban, "ceNum", {-30, 2}, {140, 44}, 28, kInk, true);
    ce->setAlignment(engine::ui::TextAnchor::MiddleRight);
    plainImage(ban, ">", chevron(), {54, 2}, {26, 26}, kGreen);
    engine::ui::Text* next =
        dynText(ban, "upNum", {110, 2}, {100, 44}, 28, {0.20f, 0.65f, 0.28f, 1.0f}, true);
    next->setFontStyle(engine::ui::FontStyle::Bold);
    next->setAlignment(engine::ui::TextAnchor::MiddleLeft);
    plainImage(ban, "coin", coinIcon(), {-20, -58}, {44, 44}, vec4(1.0f));
    engine::ui::Text* price =
        dynText(ban, "price", {70, -58}, {130, 44}, 32, {0.92f, 0.50f, 0.08f, 1.0f}, true);
    price->setFontStyle(engine::ui::FontStyle::Bold);
    price->setAlignment(engine::ui::TextAnchor::MiddleLeft);

    // Turns a method of cardUI into a click callback. The inner closure copies the reference and
    // the method pointer, because ref is a local that ends with this function, and it does nothing
    // once the page is gone.
    auto bind = [ref](void (cardUI::*op)()) {
        return [ref, op] {
            if (cardUI* p = ref.get()) (p->*op)();
        };
    };
    const vec2 bSize{184, 80};
    // This button and the next three lie on the same spot, one for each way to level up or unlock,
    // and "upBtn" and "downBtn" share the spot below. They are created active, so the page has to
    // hide those that do not fit the chosen card.
    panelButton(ban, "levelBtn", {252, 40}, bSize, kOrange, "升级", "Level up", upArrow(),
                bind(&cardUI::buyUpLevel));
    panelButton(ban, "videoLevelBtn", {252, 40}, bSize, kGreen, "升级", "Level up", videoIcon(),
                bind(&cardUI::videoUpLevel));
    panelButton(ban, "coinBtn", {252, 40}, bSize, kOrange, "解锁", "Unlock", coinIcon(),
                bind(&cardUI::buyCard));
    panelButton(ban, "vidoBtn", {252, 40}, bSize, kGreen, "解锁", "Unlock", videoIcon(),
                bind(&cardUI::videoGetCard));
    panelButton(ban, "upBtn", {252, -62}, bSize, kBlue, "上阵", "Deploy", Sprite(),
                bind(&cardUI::addBattleCard));
    GameObject* downBtn = panelButton(ban, "downBtn", {252, -62}, bSize, kRed, "下阵", "Remove", Sprite(),
                                      bind(&cardUI::removeBattleCard));
    // The collection panel never takes a card out of the queue.
    if (!queuePanel) downBtn->setActive(false);

    // The centre is 8 inside the corner, at (342, 142), so the 56 wide disc sticks out by 20 on
    // both sides.
    GameObject* close = uiElement("closeBtn", ban, kCenter, {size.x * 0.5f - 8, size.y * 0.5f - 8}, {56, 56});
    plainImage(close, "disc", sprite("dot"), {0, 0}, {56, 56}, {0.62f, 0.66f, 0.76f, 1.0f});
    plainImage(close, "icon", cross(), {0, 0}, {30, 30}, vec4(1.0f));
    // The disc and the cross ignore the pointer, so this invisible image is what receives the
    // press.
    auto* hit = close->addComponent<engine::ui::Image>();
    hit->setColor({1, 1, 1, 0});
    auto* b = close->addComponent<engine::ui::Button>();
    b->setTransition(engine::ui::Button::Transition::Scale);
    close->addComponent<btnClickSound>();
    b->onClick().addListener(bind(&cardUI::hideALLControlBan));

    // Both panels start invisible by their scale and not by being inactive, so opening one means
    // scaling it up.
    ban->transform().setLocalScale(queuePanel ? glm::vec3(0.0f) : glm::vec3(0.0f, 0.0f, 1.0f));
    return ban;
}

// A header: a pill whose first child is the number text, with a title and an icon.
GameObject* header(GameObject* parent, const std::string& name, vec2 pos, const std::string& textName,
                   const std::string& zh, const std::string& en, const Sprite& icon, const vec4& iconColor) {
    GameObject* h = uiElement(name, parent, kTop, pos, {420, 62});
    // The pill is the header's own picture, drawn under all its children.
    auto* bg = h->addComponent<engine::ui::Image>();
    bg->setSprite(sprite("panel"));
    bg->setType(engine::ui::Image::Type::Sliced);
    bg->setColor({0.05f, 0.12f, 0.35f, 0.45f});
    bg->setRaycastTarget(false);
    // The number has to be created before the icon and the title, because buildCardPage takes
    // child 0 of the power header as the text to animate.
    engine::ui::Text* number = dynText(h, textName, {140, 1}, {170, 60}, 38);
    number->setFontStyle(engine::ui::FontStyle::Bold);
    number->setText("0");
    number->setAlignment(engine::ui::TextAnchor::MiddleLeft);
    plainImage(h, "icon", icon, {-170, 0}, {54, 54}, iconColor);
    label(h, "title", kCenter, {-45, 1}, {170, 60}, 32, zh, en)
        ->setAlignment(engine::ui::TextAnchor::MiddleRight);
    return h;
}

void registerCardTemplate() {
    // An existing entry is kept, so building the page a second time does not replace the template.
    if (!engine::Templates::find(kCardTemplate)) engine::Templates::add(kCardTemplate, buildCard);
}

} // namespace

// Builds the whole page under pages and returns its component. The menu may be null; then it is
// just not told about the page.
cardUI* buildCardPage(GameObject* pages, mainUI* menu) {
    // This has to come before the find below, which looks the template up by the same name.
    registerCardTemplate();
    GameObject* root = uiStretched("CardUI", pages);
    auto* group = root->addComponent<engine::ui::CanvasGroup>();
    // The page starts transparent and lets the pointer through, so it does not block the pages it
    // lies over.
    group->setAlpha(0.0f);
    group->setBlocksRaycasts(false);
    if (menu) menu->CardUI = root;
    auto* page = root->addComponent<cardUI>();
    page->cardPre = engine::Templates::find(kCardTemplate);
    // Type indices count from 0 but the card pictures from 1: type 0 uses "card/1".
    page->CardPics = [](int typeIndex) {
        return Sprite(textures::get("card/" + std::to_string(typeIndex + 1)));
    };

    std::shared_ptr<engine::RenderTexture> modelTexture;
    GameObject* cameraObject = nullptr;
    GameObject* models = buildModelStudio(modelTexture, cameraObject);
    page->modelFrame = models;

    // The lower half first, so that the queue row (and a card dragged out of
    // it or into it) is drawn over the collection.
    GameObject* down = uiElement("DownFrame", root, kTop, {0, cardUI::kDownFrameY}, {750, 700}, {0.5f, 1.0f});
    page->DownFrame = down;
    header(down, "countF", {0, -50}, "countText", "我的卡牌", "My cards", sprite("tabCards"), vec4(1.0f));
    GameObject* downMask = uiElement("Mask", down, kTop, {0, -106}, {750, 700}, {0.5f, 1.0f});
    // The mask cuts off whatever leaves the frame and does not draw itself.
    downMask->addComponent<engine::ui::Mask>()->setShowMaskGraphic(false);
    uiElement("AllCardFrame", downMask, kTop, {0, -304}, {750, 400});
    GameObject* downBan = buildPanel(downMask, "down_controlBan", {0, 0}, false, page, modelTexture);
    // buildPanel anchors to the centre. The position counts from the anchors, so they are moved to
    // the top first and the place is set afterwards: 351 below the mask's top edge, with the
    // panel's own top at 201.
    downBan->rectTransform().anchorMin = downBan->rectTransform().anchorMax = kTop;
    downBan->rectTransform().anchoredPosition = {0, -351};

    GameObject* up = uiElement("UpFrame", root, kTop, {0, -140}, {750, 700}, {0.5f, 1.0f});
    page->UpFrame = up;
    GameObject* ce = header(up, "ceF", {0, -60}, "ceText", "战力", "Power", sprite("tabStage"), vec4(1.0f));
    GameObject* ceText = ce->child(0);
    // NumberRun sits on the same object as the number it writes, and gets that text handed over
    // here.
    auto* roll = ceText->addComponent<NumberRun>();
    roll->theText = ceText->getComponent<engine::ui::Text>();
    // In spite of its name this frame has no Mask component. It is 220 high, and the panel below
    // hangs 295 under its centre, so clipping here would hide the panel.
    GameObject* upMask = uiElement("Mask", up, kTop, {0, -240}, {750, 220});
    // The empty places are made before "BattleFrame", so cards put into that frame cover them.
    for (int s = 0; s < cardUI::kQueueSlots; ++s)
        plainImage(upMask, std::string("slot") + std::to_string(s), dashedSlot(), {cardUI::slotX(s), 0},
                   {130, 176}, {1, 1, 1, 0.55f});
    uiElement("BattleFrame", upMask, kCenter, {0, 0}, {750, 200});
    buildPanel(upMask, "up_controlBan", {0, -295}, true, page, modelTexture);

    // The hand of the tutorial, pointing at the level-up button of the card
    // that the tutorial has just put into the queue's third place.
    GameObject* hand = uiElement("guideHand", root, kTop, {52, -550}, {110, 110});
    auto* handImage = hand->addComponent<engine::ui::Image>();
    handImage->setSprite(handIcon(false));
    handImage->setRaycastTarget(false);
    auto* gesture = hand->addComponent<handMove>();
    gesture->initPic = handIcon(false);
    gesture->clickPic = handIcon(true);
    gesture->isStatic = true;
    hand->setActive(false);
    page->guideHand = hand;

    // The switch sits on the camera's own object. That works because it disables only the camera
    // component: the object stays active, and lateUpdate keeps running to turn the camera on
    // again.
    auto* switcher = cameraObject->addComponent<modelCameraSwitch>();
    switcher->camera = cameraObject->getComponent<engine::Camera>();
    // The path must match the names given above, "Mask" and "up_controlBan".
    switcher->upPanel = up->find("Mask/up_controlBan");
    switcher->downPanel = downBan;
    return page;
}

} // namespace content::menu
