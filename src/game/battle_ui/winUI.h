// The win screen: opens when the chest screen closes, shows the coin reward of
// the stage that comes next, the combat power that stage asks for against the
// player's own, and offers a rewarded video that pays the reward twice, the
// next stage or the main menu. Leaving pays the reward once per win screen:
// the first press of the next or home button pays it, any later press (or a
// second showing of the screen) pays nothing more. The video pays twice the
// reward once, on top of it.
//
// Past the end of the stage table (a win on the last stage advances the stage
// counter beyond it) there is no record of the next stage: the screen then
// uses the table's last record, the same record whose soldier level the made-up
// stages past the table field, so the endless stages pay and ask like the last
// one. Without any stage record the reward is 0.
//
// Content contract: the screen object carries a fade group (hidden: alpha 0,
// not catching input) and, anywhere below it, "homeBtn", "nextBtn",
// "videoBtn", "EffectsUILight" and the texts "requestCENum", "yourCENum",
// "nextNum"; `coinNum` is set by the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string_view>

struct checkDataOne;

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Text;
} // namespace ui
} // namespace engine

class winUI : public engine::Component {
public:
    engine::Ref<engine::ui::Text> coinNum; // the reward, "+" and the amount
    int reword = 0;                        // the coin reward of this win

    static constexpr float kLeaveDelay = 1.0f;

    void awake() override;
    void start() override;

    // Called when the chest screen closes.
    void showWinUI();
    // Pays num times the reward (changeCoin), hides the video button and
    // shrinks the reward text away.
    void getWinCoin(int num);

    // Buttons.
    void videoCoin();
    void nextCHeck();
    void backHome();

    [[nodiscard]] bool leavePaid() const noexcept { return leavePaid_; }
    [[nodiscard]] bool videoPaid() const noexcept { return videoPaid_; }

    // Shared with the lose screen.
    // The number of the stage to play next in the current stage type
    // (gameDataManager::Level[LevelType]); 0 when the progress holds none.
    [[nodiscard]] static int currentStageNumber();
    // The stage record the result screens show for stage number n: its own
    // record, the table's last record past the end of the table, nullptr when
    // there is no table or n is below 1.
    [[nodiscard]] static const checkDataOne* shownStage(int n);
    // The first object named name in root's subtree (root excluded), depth
    // first in child order; nullptr when there is none.
    [[nodiscard]] static engine::GameObject* findNamed(engine::GameObject* root, std::string_view name);
    // Puts text on the Text component of the object named name below root.
    static void setTextOf(engine::GameObject* root, std::string_view name, const std::string& text);
    // Starts loading a scene in the background. False when it could not
    // start (the scene manager logs an unknown name and stays where it is).
    static bool loadScene(const std::string& name);

private:
    engine::ui::CanvasGroup* group();
    // Pays the reward for leaving, once per win screen.
    void payLeave();

    bool leavePaid_ = false;
    bool videoPaid_ = false;
    bool leaving_ = false;
};
