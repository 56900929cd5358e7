#include "content/battle/GuideBattle.h"

#include "content/menu/GuideOverlays.h"
#include "content/menu/MenuKit.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/gameDataManager.h"
#include "game/tutorial/guideOneTap.h"
#include "game/tutorial/guidePlayFrame.h"

namespace content::battle {
namespace {

using engine::GameObject;
using glm::vec2;
using Tap = guideManager::guideTap;
using menu::GuideHand;
using menu::GuideOverlayPlan;
using menu::kCenter;

// The card the first step points at: the second card of the bar when the
// queue has one (picking it visibly changes the chosen type), else the first.
GameObject* firstStepCard(GameObject* canvas) {
    const auto& q = gameDataManager::BattleQueue;
    if (q.size() > 1 && q[1] != 0)
        if (GameObject* second = guideFindBelow(canvas, "card1")) return second;
    return guideFindBelow(canvas, "card0");
}

// Shown once step 1 is done and the game waits: a hint and the button that
// goes on to the drawing step. It swallows every other tap meanwhile.
GameObject* buildContinue(GameObject* frame, guidePlayFrame* play) {
    GameObject* panel = uiStretched("continue", frame);
    panel->addComponent<engine::ui::Image>()->setColor({0.02f, 0.04f, 0.12f, 0.35f});
    GameObject* bubble = menu::panel(panel, "bubble", kCenter, {0, 120}, {620, 150}, menu::kPaper, 6.0f);
    bubble->getComponent<engine::ui::Image>()->setRaycastTarget(false);
    engine::ui::Text* text =
        menu::label(bubble, "text", kCenter, {0, 0}, {580, 140}, 34, "选好了！接下来在地面上画线派兵",
                    "Nice pick! Now draw on the ground", menu::kInk);
    text->setFontStyle(engine::ui::FontStyle::Bold);
    const engine::Ref<guidePlayFrame> ref(play);
    menu::button(panel, "continueBtn", kCenter, {0, -40}, {320, 110}, menu::kGreen, "继续", "Continue", 44,
                 [ref] {
                     if (guidePlayFrame* p = ref.get()) p->Tap2NextGuide();
                 });
    panel->setActive(false);
    return panel;
}

void buildDrawStep(GameObject* frame) {
    GuideOverlayPlan draw{"guideDraw", Tap::tap_2_huaDong, "按住并滑动，在地面上画一条线派出士兵",
                          "Press and slide on the ground to draw a line of soldiers"};
    draw.tipPos = {0, 300};
    draw.hand = GuideHand::Glide;
    draw.holePos = {0, -60};
    draw.holeSize = {520, 300};
    draw.glideFrom = {-180, 0};
    draw.glideTo = {180, 0};
    GameObject* overlay = menu::buildGuideOverlay(frame, draw, nullptr);
    // The stroke to copy: a soft dotted trail along the hand's path.
    GameObject* xian = guideFindBelow(overlay, "xian");
    GameObject* trail = uiElement("trail", xian, {0.5f, 0.5f}, {0, 0}, {360, 14});
    for (int i = 0; i < 9; ++i) {
        auto* dot = menu::image(trail, "dot" + std::to_string(i), "dot", {0.0f, 0.5f},
                                {static_cast<float>(i) * 45.0f, 0}, {14, 14}, {1.0f, 0.95f, 0.6f, 0.85f});
        dot->setRaycastTarget(false);
    }
    trail->setSiblingIndex(1); // over the spotlight, under the hand
}

} // namespace

void buildGuideBattle(GameObject* canvas) {
    GameObject* frameObj = uiStretched("guidePlayFrame", canvas);
    frameObj->addComponent<engine::ui::CanvasGroup>();
    auto* play = frameObj->addComponent<guidePlayFrame>();

    GuideOverlayPlan pick{"guideClickCard", Tap::tap_1_clickCard, "点击卡牌，选择要派出的士兵",
                          "Tap a card to choose your soldiers"};
    pick.tipPos = {0, -240};
    menu::buildGuideOverlay(frameObj, pick, firstStepCard(canvas));

    play->nextBtn = buildContinue(frameObj, play);
    buildDrawStep(frameObj);

    GuideOverlayPlan home{"6", Tap::tap_4_gameOver, "打得漂亮！回主页强化军团",
                          "Well fought! Head home to build up your legion"};
    home.tipPos = {0, 540}; // over the top bar, clear of the result panel
    menu::buildGuideOverlay(frameObj, home, nullptr);
    GuideOverlayPlan later{"7", Tap::tap_9_gameOver, "回到主页，升级你的能量",
                           "Head home to upgrade your energy"};
    later.tipPos = {0, 540};
    menu::buildGuideOverlay(frameObj, later, nullptr);

    if (GameObject* win = canvas->find("winUI")) play->winHomeBtn = guideFindBelow(win, "homeBtn");
    if (GameObject* lose = canvas->find("loseUI")) play->loseHomeBtn = guideFindBelow(lose, "homeBtn");
}

} // namespace content::battle
