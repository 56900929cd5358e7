// The main menu shell of "mainScene": three pages (0 cards, 1 stages, 2
// upgrades) switched by a tab bar at the bottom or by swiping, a coin counter
// at the top, the settings panel, the agreement text, coins for a rewarded
// video and a link to more games. The page controllers and the settings panel
// register themselves here when they start; the shell shows and hides them.
//
// The tab bar (`DownFrame`) holds "choice" (the sliding highlight),
// "choiceLabel" (one label per tab), "clickAnimators" (one animated icon per
// tab with a bool parameter "click") and "ChoiceF" (its second child pulses
// when the menu comes up). The coin text is the first child of the first child
// of `UpFrame`. A page change locks tabs and swipes for its 0.2 s animation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/menu/menuPage.h"
#include "game/platform/Nativebridge.h"

#include <memory>
#include <string>

namespace engine {
class AsyncOperation;
namespace ui {
class CanvasGroup;
}
} // namespace engine

class setUI;

class mainUI final : public engine::Component {
public:
    static constexpr const char* kBattleScene = "battleScene";
    static constexpr int kVideoCoins = 300;

    // The menu in the scene now; reads empty when there is none.
    static inline engine::Ref<mainUI> Instance;

    engine::Ref<engine::GameObject> DownFrame;
    engine::Ref<engine::GameObject> UpFrame;
    engine::Ref<engine::GameObject> CardUI;
    engine::Ref<engine::GameObject> CheckUI;
    engine::Ref<engine::GameObject> LevelUI;
    engine::Ref<engine::GameObject> GuideFrame;
    engine::Ref<engine::ui::CanvasGroup> AgreeUI;
    engine::Ref<engine::GameObject> UICamera;
    engine::Ref<engine::GameObject> snowEffect;

    engine::Ref<menuPage> cardUIcs;
    engine::Ref<menuPage> checkUIcs;
    engine::Ref<menuPage> levelUIcs;
    engine::Ref<setUI> setUIcs;

    int NowPageId = -1;
    float downPosX = 0.0f;
    float upPosX = 0.0f;
    bool canClick = true;

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Press and release on the swipe area, at this horizontal screen position.
    void touchDown(float posX);
    void touchUp(float posX);
    void changePage(int newPageID);
    void openSetUI();
    void enterGame();
    void openAgreeUI();
    void closeAgreeUI();
    void videoCoin();
    void moreGame();
    void fixIosX();
    void showMainUI();

    // The coin count as the counter shows it: decimal, with one "," before the
    // last three digits when there are more than three (1234567 -> "1234,567").
    [[nodiscard]] static std::string coinText(int coin);

    // Horizontal position of the highlight under tab page.
    [[nodiscard]] static float choiceX(int page) noexcept {
        return static_cast<float>(page) * 250.0f - 250.0f;
    }

private:
    void showPage(const engine::Ref<menuPage>& page, bool show);

    std::shared_ptr<engine::AsyncOperation> battleLoad_;
    rewardCallback_Delegate videoReward_;
};
