/*
 * Builds the main menu: camera, light, canvas, three pages in a swipe area, the coin bar above,
 * the tab bar below, the tutorial layer and two pop-up panels. mainUI is made before them; the
 * builders here store parts in its fields and bind buttons and swipes to its methods through a
 * Ref, so a click does nothing once it is gone. Order of creation matters: later siblings lie over
 * earlier ones, and some parts are found by child index or name. The stage page and the pop-ups
 * start hidden but active, merely transparent and closed to taps.
 */
#include "content/menu/MainScene.h"

#include "content/menu/CardPage.h"
#include "content/menu/GuideOverlays.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuKit.h"
#include "content/menu/UpgradePage.h"
#include "content/scenes/UiBuild.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "game/menu/checkTouch.h"
#include "game/menu/checkUI.h"
#include "game/menu/mainUI.h"
#include "game/menu/setUI.h"
#include "game/platform/btnClickSound.h"

#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace content::menu {
namespace {

using engine::GameObject;
using engine::Ref;

// Snowflakes drifting down the screen, made when it starts, in a fixed pattern
// so every run looks the same.
class snowFall final : public engine::Component {
public:
    void start() override {
        // The fixed seed gives the same draws at each start; adding or removing a draw shifts the
        // whole pattern after it.
        std::minstd_rand rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < 28; ++i) {
            const float size = 10.0f + 16.0f * u(rng);
            engine::ui::Image* f = image(&gameObject(), "flake", "flake", {u(rng), u(rng)}, {0, 0},
                                         {size, size}, {1, 1, 1, 0.55f + 0.4f * u(rng)});
            f->setRaycastTarget(false);
            // Kept by id, so a flake destroyed elsewhere is noticed in update. Speed is 0.03 to
            // 0.08 of the screen's height per second, which makes a fall last about 13 to 35
            // seconds; the random phase keeps the flakes from swaying in step.
            flakes_.push_back({f->gameObject().id(), 0.03f + 0.05f * u(rng), u(rng) * 6.28f});
        }
    }
    void update() override {
        const float dt = engine::Engine::current().clock().deltaTime();
        for (Flake& f : flakes_) {
            auto* o = static_cast<GameObject*>(engine::Object::find(f.id));
            if (!o) continue;
            auto& r = o->rectTransform();
            f.phase += dt;
            float y = r.anchorMin.y - f.speed * dt;
            // A flake that has left the bottom re-enters just above the top: y = -0.021 becomes
            // 1.019. Adding the span of 1.04, and not setting a fixed y, keeps the overshoot and
            // with it the spacing.
            if (y < -0.02f) y += 1.04f;
            // The phase grows by 1 a second, so the sideways speed is a sine of at most 0.04
            // screen widths per second with a period of about 6.3 seconds. Over a period it sums
            // to nearly nothing, so x needs no wrapping.
            const float x = r.anchorMin.x + 0.004f * std::sin(f.phase) * dt * 10.0f;
            // Both anchors move together, so the flake keeps its size and its place stays a
            // fraction of the screen.
            r.anchorMin = r.anchorMax = {x, y};
        }
    }

private:
    struct Flake {
        engine::ObjectId id;
        float speed;
        float phase;
    };
    std::vector<Flake> flakes_;
};

// Calls fn with the pointer's horizontal screen position on press and release.
void bindSwipe(GameObject* area, std::function<void(float)> down, std::function<void(float)> up) {
    auto* trigger = area->addComponent<engine::ui::EventTrigger>();
    trigger->on(engine::ui::PointerEventKind::Down,
                [down](engine::ui::PointerEventData& e) { down(e.position.x); });
    trigger->on(engine::ui::PointerEventKind::Up,
                [up](engine::ui::PointerEventData& e) { up(e.position.x); });
}

// Makes o invisible without switching it off. Raycasts must go off too: the object remains active
// and would otherwise catch taps meant for what lies under it. Showing it again means restoring
// both settings.
engine::ui::CanvasGroup* hiddenGroup(GameObject* o) {
    auto* g = o->addComponent<engine::ui::CanvasGroup>();
    g->setAlpha(0.0f);
    g->setBlocksRaycasts(false);
    return g;
}

// Built on first use and shared by the three tab animators. The clips address the child called
// "icon"; renaming the tab's image in buildDownFrame would leave the tracks without a target.
std::shared_ptr<const engine::anim::AnimatorController> tabIconController() {
    static std::shared_ptr<const engine::anim::AnimatorController> made = [] {
        using namespace engine::anim;
        auto rest = std::make_shared<AnimationClip>("rest", 0.2f, false);
        // One key with the neutral pose, so that leaving the chosen clip at any moment takes back
        // its scale and tilt.
        rest->track("icon").scale(0.0f, glm::vec3(1.0f)).rotationEuler(0.0f, {0, 0, 0});
        auto chosen = std::make_shared<AnimationClip>("chosen", 1.2f, true);
        // The keys at 0 and 1.2 seconds are the same (scale 1.15, tilt -6), so the looping clip
        // has no jump; in between it swells to 1.25 and tips to +6.
        chosen->track("icon")
            .scale(0.0f, glm::vec3(1.15f))
            .scale(0.6f, glm::vec3(1.25f, 1.25f, 1.0f))
            .scale(1.2f, glm::vec3(1.15f))
            .rotationEuler(0.0f, {0, 0, -6})
            .rotationEuler(0.6f, {0, 0, 6})
            .rotationEuler(1.2f, {0, 0, -6});
        auto c = std::make_shared<AnimatorController>();
        c->addBool("click");
        c->addState("rest", rest).addState("chosen", chosen);
        c->addTransition("rest", "chosen").when("click").duration(0.1f);
        c->addTransition("chosen", "rest").whenNot("click").duration(0.1f);
        return c;
    }();
    return made;
}

void buildUpFrame(GameObject* menu, mainUI* ui) {
    GameObject* up = uiElement("UpFrame", menu, kTop, {0, 0}, {750, 120}, {0.5f, 1.0f});
    ui->UpFrame = up;
    const Ref<mainUI> ref = ui;
    // First child: the coin counter, whose first child is the coin text.
    GameObject* coinF =
        panel(up, "coinF", {0.5f, 0.5f}, {-150, -4}, {290, 66}, {0.05f, 0.12f, 0.35f, 0.45f}, 0.0f);
    // Must stay ahead of the icon and the video button, which would otherwise become child 0.
    engine::ui::Text* coin = uiLabel(coinF, "coinText", kCenter, {14, 0}, {180, 60}, 36);
    coin->setText("0");
    coin->setFontStyle(engine::ui::FontStyle::Bold);
    image(coinF, "coinIcon", "coin", {0.0f, 0.5f}, {26, 2}, {68, 68})->setRaycastTarget(false);
    iconButton(coinF, "videoCoin", {1.0f, 0.5f}, {-10, 0}, 58, "video", kGreen, [ref] {
        if (mainUI* m = ref.get()) m->videoCoin();
    });

    iconButton(up, "setBtn", kCenter, {320, -4}, 76, "gear", {0.35f, 0.52f, 0.85f, 1.0f}, [ref] {
        if (mainUI* m = ref.get()) m->openSetUI();
    });
    iconButton(up, "agreeBtn", kCenter, {230, -4}, 76, "doc", {0.35f, 0.52f, 0.85f, 1.0f}, [ref] {
        if (mainUI* m = ref.get()) m->openAgreeUI();
    });
    iconButton(up, "moreGame", kCenter, {140, -4}, 76, "grid", kOrange, [ref] {
        if (mainUI* m = ref.get()) m->moreGame();
    });
}

// Lays the tab bar in layers: background, highlight, icons, labels, then the transparent hit areas
// on top. Positions come from mainUI::choiceX, so the icon, label and hit area of a tab share one
// x.
void buildDownFrame(GameObject* menu, mainUI* ui) {
    GameObject* down = uiElement("DownFrame", menu, kBottom, {0, 0}, {750, 160}, {0.5f, 0.0f});
    ui->DownFrame = down;
    const Ref<mainUI> ref = ui;
    // 2000 wide, so the line also reaches the edges of screens wider than the 750 of the bar's own
    // frame.
    image(down, "shadow", "", kTop, {0, 4}, {2000, 8}, {0.05f, 0.1f, 0.25f, 0.18f})->setRaycastTarget(false);
    auto* bg = uiStretched("bar", down)->addComponent<engine::ui::Image>();
    bg->setColor({0.13f, 0.24f, 0.48f, 1.0f});
    bg->gameObject().rectTransform().sizeDelta = {600, 0}; // wider than any phone

    GameObject* choiceF = uiElement("ChoiceF", down, kCenter, {0, 0}, {750, 160});
    image(choiceF, "line", "", kTop, {0, -2}, {2000, 4}, {1, 1, 1, 0.25f})->setRaycastTarget(false);
    image(choiceF, "glow", "dot", kCenter, {0, 26}, {110, 110}, {1.0f, 0.9f, 0.5f, 0.35f})
        ->setRaycastTarget(false);

    panel(down, "choice", kCenter, {mainUI::choiceX(1), 0}, {236, 144}, kOrange, 0.0f)
        ->getComponent<engine::ui::Image>()
        ->setRaycastTarget(false);

    static constexpr std::array<const char*, 3> kIcons{"tabCards", "tabStage", "tabUpgrade"};
    static constexpr std::array<const char*, 3> kZh{"卡牌", "关卡", "升级"};
    static constexpr std::array<const char*, 3> kEn{"Cards", "Stages", "Upgrade"};
    GameObject* icons = uiElement("clickAnimators", down, kCenter, {0, 0}, {750, 160});
    GameObject* labels = uiElement("choiceLabel", down, kCenter, {0, 30}, {750, 92}, {0.5f, 1.0f});
    // The strip is 92 tall and the labels start 110 below its top edge, so the mask hides a label
    // until it is moved up. The mask's own graphic isn't drawn.
    labels->addComponent<engine::ui::Mask>()->setShowMaskGraphic(false);
    // The index i ties a tab together: icon, label, hit area and the page number passed to
    // changePage.
    for (int i = 0; i < 3; ++i) {
        const float x = mainUI::choiceX(i);
        GameObject* tab =
            uiElement(std::string("tab") + std::to_string(i), icons, kCenter, {x, 26}, {80, 80});
        image(tab, "icon", kIcons[static_cast<std::size_t>(i)], kCenter, {0, 0}, {76, 76})
            ->setRaycastTarget(false);
        tab->addComponent<engine::anim::Animator>(tabIconController());
        label(labels, std::string("label") + std::to_string(i), kTop, {x, -110}, {220, 36}, 28,
              kZh[static_cast<std::size_t>(i)], kEn[static_cast<std::size_t>(i)]);
        // The whole tab is the button.
        GameObject* hit =
            uiElement(std::string("tabBtn") + std::to_string(i), down, kCenter, {x, 0}, {250, 160});
        // Clear but still hit by the pointer; without an Image the button would have no area to
        // press. The names tabBtn0 and tabBtn2 are looked up by the tutorial overlays.
        hit->addComponent<engine::ui::Image>()->setColor({1, 1, 1, 0});
        hit->addComponent<engine::ui::Button>()->onClick().addListener([ref, i] {
            if (mainUI* m = ref.get()) m->changePage(i);
        });
    }
}

void buildStagePage(GameObject* pages, mainUI* ui) {
    GameObject* page = uiStretched("CheckUI", pages);
    hiddenGroup(page);
    ui->CheckUI = page;
    auto* check = page->addComponent<checkUI>();

    // The information block: the stage label, the two combat powers.
    GameObject* up = uiElement("UpFrame", page, kTop, {0, -200}, {640, 250}, {0.5f, 0.5f});
    check->UpFrame = up;
    GameObject* levelF = panel(up, "levelF", kCenter, {0, 40}, {400, 86}, {0.98f, 0.55f, 0.20f, 1.0f}, 0.0f);
    // Left empty here, as are the two power numbers below; the captions beside those are fixed
    // text.
    engine::ui::Text* levelText = uiLabel(levelF, "levelText", kCenter, {0, 2}, {400, 90}, 46);
    levelText->setFontStyle(engine::ui::FontStyle::Bold);
    levelText->setOutline(true, {0.55f, 0.25f, 0.05f, 0.6f}, 2.5f);
    GameObject* middleF =
        panel(up, "middleF", kCenter, {0, -72}, {600, 110}, {0.05f, 0.12f, 0.35f, 0.45f}, 0.0f);
    label(middleF, "requestLabel", kCenter, {-150, 22}, {280, 40}, 26, "推荐战力", "Required power",
          {0.85f, 0.92f, 1.0f, 1.0f});
    label(middleF, "ceLabel", kCenter, {150, 22}, {280, 40}, 26, "我的战力", "My power",
          {0.85f, 0.92f, 1.0f, 1.0f});
    engine::ui::Text* request = uiLabel(middleF, "requestCE", kCenter, {-150, -20}, {280, 50}, 40);
    request->setColor({1.0f, 0.55f, 0.45f, 1.0f});
    request->setFontStyle(engine::ui::FontStyle::Bold);
    engine::ui::Text* own = uiLabel(middleF, "ceNum", kCenter, {150, -20}, {280, 50}, 40);
    own->setColor({0.55f, 1.0f, 0.6f, 1.0f});
    own->setFontStyle(engine::ui::FontStyle::Bold);
    image(middleF, "split", "", kCenter, {0, 0}, {3, 80}, {1, 1, 1, 0.3f})->setRaycastTarget(false);

    // The carousel: its children are the three type pages.
    GameObject* touch = uiElement("TouchF", page, kCenter, {0, 60}, {750, 460});
    touch->addComponent<engine::ui::Image>()->setColor({1, 1, 1, 0});
    check->TouchF = touch;
    static constexpr std::array<const char*, 3> kZh{"青青草原", "黄金沙漠", "冰雪高原"};
    static constexpr std::array<const char*, 3> kEn{"Green Meadow", "Golden Desert", "Frozen Heights"};
    // Type 0 starts in the middle, 1 to its right and 2 to its left, so the three form a ring with
    // a neighbour on both sides of the one in the middle.
    static constexpr std::array<float, 3> kStartX{0.0f, 520.0f, -520.0f};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        GameObject* type = panel(touch, std::string("type") + std::to_string(i), kCenter, {kStartX[k], 0},
                                 {470, 400}, kPaper, 0.0f);
        type->transform().setLocalScale(glm::vec3(i == 0 ? 1.0f : checkTouch::kSideScale));
        image(type, "picture", "stage" + std::to_string(i), kCenter, {0, 36}, {440, 300})
            ->setRaycastTarget(false);
        image(type, "nameF", "panel", kBottom, {0, 42}, {300, 56}, kNavy)->setRaycastTarget(false);
        label(type, "name", kBottom, {0, 42}, {300, 56}, 30, kZh[k], kEn[k]);
    }
    // Attached after its three children exist. The hint below goes on page and not on touch, so
    // that the carousel's children remain the three types.
    auto* carousel = touch->addComponent<checkTouch>();
    const Ref<checkTouch> carouselRef = carousel;
    bindSwipe(
        touch,
        [carouselRef](float x) {
            if (checkTouch* c = carouselRef.get()) c->touchDown(x);
        },
        [carouselRef](float x) {
            if (checkTouch* c = carouselRef.get()) c->touchUp(x);
        });
    label(page, "swipeHint", kCenter, {0, -212}, {600, 40}, 24, "左右滑动选择关卡类型",
          "Swipe to pick a land", {1, 1, 1, 0.85f});

    const Ref<mainUI> ref = ui;
    engine::ui::Button* start =
        button(page, "StartBtn", kCenter, {0, -360}, {380, 124}, kGreen, "开始战斗", "BATTLE!", 50, [ref] {
            if (mainUI* m = ref.get()) m->enterGame();
        });
    if (auto* t = start->gameObject().getComponentInChildren<engine::ui::Text>(true))
        t->setFontStyle(engine::ui::FontStyle::Bold);
    check->StartBtn = &start->gameObject();
}

// A switch row: the "on" group, the "off" group and the knob.
GameObject* switchRow(GameObject* panelObj, const char* name, float y, const char* zh, const char* en,
                      std::function<void()> onClick) {
    label(panelObj, std::string(name) + "Label", kCenter, {-110, y}, {260, 60}, 34, zh, en, kInk)
        ->setAlignment(engine::ui::TextAnchor::MiddleLeft);
    GameObject* row = uiElement(name, panelObj, kCenter, {150, y}, {150, 68});
    // The on and off groups lie in the same place and both start active; the row is returned so
    // that setUI can reach them.
    GameObject* on = uiElement("on", row, kCenter, {0, 0}, {150, 68});
    GameObject* onFace = panel(on, "onFace", kCenter, {0, 0}, {150, 68}, kGreen, 0.0f);
    // ON is shifted right by 24 and OFF left by 24. The knob's starting x of -32 lies opposite ON
    // and over OFF, so it fits the on state.
    label(onFace, "text", kCenter, {24, 0}, {80, 60}, 26, "开", "ON");
    GameObject* off = uiElement("off", row, kCenter, {0, 0}, {150, 68});
    GameObject* offFace = panel(off, "offFace", kCenter, {0, 0}, {150, 68}, kGrey, 0.0f);
    label(offFace, "text", kCenter, {-24, 0}, {80, 60}, 26, "关", "OFF");
    // Made after both faces so it is drawn over them; it takes no raycasts, so a press on it
    // reaches the face.
    image(row, "knob", "dot", kCenter, {-32, 0}, {58, 58})->setRaycastTarget(false);
    // The two faces catch the press; the row's button takes the click.
    row->addComponent<engine::ui::Button>()->onClick().addListener(std::move(onClick));
    row->addComponent<btnClickSound>();
    return row;
}

void buildSettings(GameObject* menu, mainUI* ui) {
    GameObject* set = uiStretched("setUI", menu);
    hiddenGroup(set);
    auto* panelUI = set->addComponent<setUI>();
    const Ref<setUI> ref = panelUI;
    GameObject* dim = uiStretched("dim", set);
    dim->addComponent<engine::ui::Image>()->setColor({0.02f, 0.05f, 0.15f, 0.55f});
    // The dim layer is itself a button, so a tap beside the box closes the settings. The box is
    // made later and lies above it, which keeps taps on the box from closing them.
    dim->addComponent<engine::ui::Button>()->onClick().addListener([ref] {
        if (setUI* s = ref.get()) s->UIHide();
    });
    GameObject* box = panel(set, "panel", kCenter, {0, 40}, {600, 520}, kPaper, 10.0f);
    panel(box, "header", kTop, {0, -56}, {520, 84}, {0.35f, 0.52f, 0.85f, 1.0f}, 0.0f);
    label(box, "title", kTop, {0, -54}, {520, 80}, 40, "设置", "Settings")
        ->setFontStyle(engine::ui::FontStyle::Bold);
    // In spite of its name musicF is the vibration switch, and clickMusic answers it; soundF below
    // is the sound switch.
    panelUI->musicF = switchRow(box, "musicF", 60, "震动", "Vibration", [ref] {
        if (setUI* s = ref.get()) s->clickMusic();
    });
    panelUI->soundF = switchRow(box, "soundF", -60, "声音", "Sound", [ref] {
        if (setUI* s = ref.get()) s->clickSound();
    });
    button(box, "close", kCenter, {0, -180}, {240, 86}, kOrange, "确定", "OK", 36, [ref] {
        if (setUI* s = ref.get()) s->UIHide();
    });
    (void)ui;
}

void buildAgreeText(GameObject* menu, mainUI* ui) {
    GameObject* agree = uiStretched("AgreeUI", menu);
    ui->AgreeUI = hiddenGroup(agree);
    const Ref<mainUI> ref = ui;
    GameObject* dim = uiStretched("dim", agree);
    // No button on this dim layer: it just covers the menu, and the panel is closed with the
    // button at the bottom.
    dim->addComponent<engine::ui::Image>()->setColor({0.02f, 0.05f, 0.15f, 0.55f});
    GameObject* box = panel(agree, "panel", kCenter, {0, 20}, {640, 860}, kPaper, 10.0f);
    panel(box, "header", kTop, {0, -56}, {560, 84}, {0.35f, 0.52f, 0.85f, 1.0f}, 0.0f);
    label(box, "title", kTop, {0, -54}, {560, 80}, 36, "用户协议与隐私政策", "Terms and Privacy");
    engine::ui::Text* body =
        label(box, "body", kCenter, {0, 20}, {550, 580}, 25,
              "1. 游戏进度（金币、关卡、卡牌与升级）和设置只保存在你的设备上。\n"
              "2. 我们不收集能识别你身份的个人信息。\n"
              "3. 广告和数据统计由应用平台提供，适用其隐私政策。\n"
              "4. 观看奖励视频可以获得金币；是否观看由你决定。\n"
              "5. 卸载游戏会删除本机保存的全部进度。",
              "1. Your progress (coins, stages, cards, upgrades) and settings stay on your device.\n"
              "2. We collect nothing that identifies you.\n"
              "3. Ads and statistics come from the app platform under its own privacy policy.\n"
              "4. Rewarded videos pay coins; watching them is up to you.\n"
              "5. Removing the game deletes all progress kept on this device.",
              kInk);
    body->setWrap(true);
    body->setAlignment(engine::ui::TextAnchor::UpperLeft);
    body->setLineSpacing(1.3f);
    button(box, "close", kBottom, {0, 80}, {260, 90}, kOrange, "我知道了", "Got it", 36, [ref] {
        if (mainUI* m = ref.get()) m->closeAgreeUI();
    });
}

} // namespace

void buildMainScene(engine::Scene&) {
    GameObject* cam = GameObject::create("UICamera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setBackgroundColor({0.36f, 0.62f, 0.92f, 1.0f});
    camera->setAsMain();
    GameObject* sun = GameObject::create("Directional Light");
    sun->addComponent<engine::DirectionalLight>();

    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    GameObject* menu = uiStretched("mainUI", canvas);
    // Alpha 0 on the root hides the whole menu, its bars and pages included, until the group is
    // faded in.
    menu->addComponent<engine::ui::CanvasGroup>()->setAlpha(0.0f);
    auto* ui = menu->addComponent<mainUI>();
    ui->UICamera = cam;
    auto* bg = uiStretched("bg", menu)->addComponent<engine::ui::Image>();
    bg->setSprite(sprite("gradient"));
    bg->setRaycastTarget(false);

    // Made before the pages, so the snow falls behind them.
    GameObject* snow = uiStretched("snowEffect", menu);
    snow->addComponent<snowFall>();
    ui->snowEffect = snow;

    // The swipe area holds the pages, so a press on a page's empty parts swipes.
    GameObject* pages = uiStretched("touchArea", menu);
    pages->addComponent<engine::ui::Image>()->setColor({1, 1, 1, 0});
    const Ref<mainUI> ref = ui;
    bindSwipe(
        pages,
        [ref](float x) {
            if (mainUI* m = ref.get()) m->touchDown(x);
        },
        [ref](float x) {
            if (mainUI* m = ref.get()) m->touchUp(x);
        });
    // In tab order: cards 0, stages 1, upgrade 2, the numbers changePage receives.
    buildCardPage(pages, ui);
    buildStagePage(pages, ui);
    buildUpgradePage(pages, ui);

    buildUpFrame(menu, ui);
    buildDownFrame(menu, ui);
    GameObject* guide = uiStretched("GuideFrame", menu);
    ui->GuideFrame = guide;
    // Needs the stage page and the tab bar in place, since it looks up StartBtn, tabBtn0 and
    // tabBtn2 below menu. GuideFrame comes after the bars so its dark layer covers them, and
    // before the pop-ups, which lie above it.
    buildGuideOverlays(menu, guide);
    buildSettings(menu, ui);
    buildAgreeText(menu, ui);
}

} // namespace content::menu
