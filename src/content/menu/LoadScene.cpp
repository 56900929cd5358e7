/*
 * Builds the loading screen as one UI tree under a canvas and hands its changing parts to loadUI,
 * which runs it. loadUI is attached before the bar and the agreement are built, because their
 * builders write its fields (process, percentText, agreeMent) and bind the buttons to its methods.
 * Under the root, later children are drawn over earlier ones, so the background comes first and
 * the agreement last.
 */
#include "content/menu/LoadScene.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuKit.h"
#include "content/models/Textures.h"
#include "content/scenes/Services.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "game/menu/loadUI.h"
#include "game/tutorial/guideManager.h"

#include <array>

namespace content::menu {
namespace {

using engine::GameObject;

void buildTitle(GameObject* root) {
    engine::ui::Text* title =
        label(root, "title", kCenter, {0, 380}, {720, 150}, 112, "线条军团", "Line Legion");
    title->setFontStyle(engine::ui::FontStyle::Bold);
    title->setOutline(true, {0.10f, 0.25f, 0.55f, 1.0f}, 5.0f);
    title->setShadow(true, {0.0f, 0.1f, 0.3f, 0.5f}, {0, -8});
    label(root, "subtitle", kCenter, {0, 270}, {700, 60}, 36, "画一条线，派出你的军团",
          "Draw a line, send your legion");

    // The four occupations' badges in a row.
    const std::array<const char*, 4> badges{"sheilder", "archer", "caster", "rider"};
    for (std::size_t i = 0; i < badges.size(); ++i) {
        // Centres the row on the screen: i = 0 to 3 gives x = -225, -75, 75, 225, while y
        // alternates between 70 and 40. The dark dot made first lies 8 lower and serves as the
        // badge's shadow.
        const float x = (static_cast<float>(i) - 1.5f) * 150.0f;
        const float y = i % 2 ? 40.0f : 70.0f;
        image(root, std::string("badge_") + badges[i], "dot", kCenter, {x, y - 8}, {136, 136},
              {0.05f, 0.1f, 0.3f, 0.25f})
            ->setRaycastTarget(false);
        engine::ui::Image* badge = image(root, badges[i], "", kCenter, {x, y}, {136, 136});
        badge->setSprite(textures::get(badges[i]));
        badge->setRaycastTarget(false);
    }
}

// The bar: a dark track, and inside a mask the fill, whose right edge is the
// moving part's position (0 empty, 630 full).
GameObject* buildBar(GameObject* root, loadUI* load) {
    panel(root, "barFrame", kCenter, {0, -430}, {672, 64}, {0.08f, 0.2f, 0.45f, 0.55f}, 0.0f);
    GameObject* mask = uiElement("barMask", root, kCenter, {0, -430}, {loadUI::kBarLength, 40});
    mask->addComponent<engine::ui::Image>()->setColor({0.05f, 0.12f, 0.3f, 0.6f});
    mask->addComponent<engine::ui::Mask>();
    // Anchored to the mask's left edge with the pivot on its own right edge. At x = 0 the whole
    // fill lies left of the mask and is clipped away; at x = 315 it covers half of the 630.
    GameObject* fill =
        uiElement("process", mask, {0.0f, 0.5f}, {0, 0}, {loadUI::kBarLength, 40}, {1.0f, 0.5f});
    auto* img = fill->addComponent<engine::ui::Image>();
    img->setSprite(sprite("panel"));
    img->setType(engine::ui::Image::Type::Sliced);
    img->setColor({1.0f, 0.76f, 0.18f, 1.0f});
    // A child of the fill, so the highlight moves with it and is clipped by the same mask.
    image(fill, "shine", "panel", {0.5f, 1.0f}, {0, -9}, {loadUI::kBarLength - 16, 10}, {1, 1, 1, 0.45f});
    load->process = fill;

    label(root, "loadingLabel", kCenter, {-60, -495}, {300, 50}, 30, "加载中…", "Loading…");
    // Made with uiLabel and not label, since a number needs no text per language.
    engine::ui::Text* percent = uiLabel(root, "percent", kCenter, {110, -495}, {160, 50}, 30);
    percent->setText("0%");
    load->percentText = percent;
    return fill;
}

void buildAgreement(GameObject* root, loadUI* load) {
    GameObject* agree = uiStretched("agreeMent", root);
    load->agreeMent = agree;
    GameObject* dim = uiStretched("dim", agree);
    // Covers the whole screen and is left a raycast target, so taps outside the box don't reach
    // what lies behind.
    dim->addComponent<engine::ui::Image>()->setColor({0.02f, 0.05f, 0.15f, 0.6f});

    GameObject* box = panel(agree, "panel", kCenter, {0, 0}, {640, 820}, kPaper, 10.0f);
    panel(box, "header", kTop, {0, -60}, {560, 84}, kOrange, 0.0f);
    label(box, "title", kTop, {0, -58}, {560, 80}, 38, "用户协议与隐私政策", "Terms and Privacy");
    engine::ui::Text* body = label(
        box, "body", kCenter, {0, 70}, {540, 460}, 25,
        "欢迎来到线条军团！\n\n我们只在本机保存你的游戏进度与设置（金币、关卡、卡牌、声音与震动开关），"
        "不收集任何能识别你身份的个人信息。广告与数据统计由应用平台提供，遵循其隐私政策。\n\n"
        "请阅读并同意后开始游戏。",
        "Welcome to Line Legion!\n\nYour progress and settings (coins, stages, cards, sound and vibration) "
        "are "
        "kept on this device only. We collect nothing that identifies you. Ads and statistics come from the "
        "app platform under its own privacy policy.\n\nPlease accept to start playing.",
        kInk);
    body->setWrap(true);
    body->setAlignment(engine::ui::TextAnchor::UpperLeft);
    body->setLineSpacing(1.25f);

    // The check box: its first child is the tick.
    GameObject* kuang = panel(box, "kuang", kCenter, {-236, -236}, {56, 56}, kGreen, 0.0f);
    auto* kuangButton = kuang->addComponent<engine::ui::Button>();
    // The tick takes no raycasts, so a tap on it still lands on the box that carries the button.
    image(kuang, "gou", "tick", kCenter, {0, 0}, {46, 46})->setRaycastTarget(false);
    label(box, "kuangLabel", kCenter, {40, -236}, {480, 60}, 26, "我已阅读并同意用户协议和隐私政策",
          "I have read and accept the terms", kInk)
        ->setAlignment(engine::ui::TextAnchor::MiddleLeft);
    // The listeners hold a Ref and not the bare pointer: they ask for loadUI at the click and do
    // nothing if it is gone.
    const engine::Ref<loadUI> ref = load;
    kuangButton->onClick().addListener([ref] {
        if (loadUI* l = ref.get()) l->clickGou();
    });

    // The tick isn't tested here: agreenBtn gets the call whether or not the box is ticked.
    button(box, "agreen", kCenter, {130, -330}, {250, 96}, kGreen, "同意", "Agree", 38, [ref] {
        if (loadUI* l = ref.get()) l->agreenBtn();
    });
    button(box, "noAgreen", kCenter, {-150, -330}, {200, 96}, kGrey, "不同意", "Refuse", 34, [ref] {
        if (loadUI* l = ref.get()) l->NoAgreenBtn();
    });
    // Just the panel's own object is switched off, so switching it on again brings back the whole
    // subtree.
    agree->setActive(false); // shown by loadUI when the agreement is still due
}

} // namespace

void buildLoadScene(engine::Scene&) {
    buildLastingServices();
    // The tutorial's state machine lives from here on (a second one, made when
    // this scene is loaded again, removes itself).
    GameObject::create("guideManager")->addComponent<guideManager>();

    GameObject* cam = GameObject::create("Main Camera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setBackgroundColor({0.36f, 0.62f, 0.92f, 1.0f});
    camera->setAsMain();

    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    GameObject* root = uiStretched("loadUI", canvas);
    auto* bg = uiStretched("bg", root)->addComponent<engine::ui::Image>();
    bg->setSprite(sprite("gradient"));
    auto* load = root->addComponent<loadUI>();
    buildTitle(root);
    // The returned fill isn't needed here, as buildBar has already stored it in load->process.
    buildBar(root, load);
    label(root, "hint", kBottom, {0, 60}, {700, 40}, 22,
          "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。", "Play fair, rest often, and have fun!",
          {1, 1, 1, 0.8f});
    buildAgreement(root, load);
}

} // namespace content::menu
