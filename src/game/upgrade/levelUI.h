// The energy upgrade page (page 2 of the main menu). It sells two permanent
// upgrades of the player's battle energy, each on its own card: the energy
// limit (gameDataManager::limitLvL) and the refill rate (rateLvL), both from
// level 1 to 10. A card shows the current and the next level with their
// values, and either a buy button (coins) or, when the player cannot pay, a
// rewarded-video button; at level 10 it shows "max" and no buttons. A potion
// bottle in the middle shows both levels: its contents change with the limit
// stage, its material's "_Fill" with the refill rate.
//
// Each card (`limitFrame`, `rateFrame`) has the children "nowLv", "upLv",
// "nowLimit", "upLimit", ">", "max", "upBtn" (its child "coin" shows the
// price) and "videoBtn". The page has "upFrame" (the header) and "RawImage"
// (the view of the potion). `lightFrame` has one highlight child per limit
// stage; `potionModel`'s child 0 always shows, children 1..12 are four groups
// of three, one group per limit stage.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/menu/menuPage.h"

#include <memory>
#include <string>

namespace engine {
class Material;
}

class levelUI final : public menuPage {
public:
    // The highest level of both upgrades.
    static constexpr int kMaxLevel = 10;

    engine::Ref<engine::GameObject> limitFrame;
    engine::Ref<engine::GameObject> rateFrame;
    engine::Ref<engine::GameObject> potionModel;
    std::shared_ptr<engine::Material> potionShader;
    engine::Ref<engine::GameObject> guideHand;
    engine::Ref<engine::GameObject> lightFrame;
    int limitPrice = 0;
    int ratePrice = 0;

    void onEnable() override;
    void start() override;
    void onDestroy() override;

    void UIShow() override;
    void UIHide() override;

    // On AddCoin: the coin balance changed, so the buttons may change.
    void coinChangeToFresh();
    // Rebuilds both cards' texts and buttons and the potion from the levels.
    void showData();
    void freshPotion();

    // Bound to the cards' buttons.
    void buyUpLimit();
    void buyUpRate();
    void videoUpLimit();
    void VideoUpRate();

    // One level up (sound, save, refresh); nothing at the top level.
    void upLimit();
    void upRate();

    // A number as the cards write it: decimal, whole values without a point
    // (2 -> "2", 2.5 -> "2.5").
    [[nodiscard]] static std::string numberText(float value);
    // The potion's limit stage (0..3) of a limit level: levels 4 and up share stage 3.
    [[nodiscard]] static int potionStage(int limitLevel) noexcept;
    // The potion's "_Fill" at a refill-rate level.
    [[nodiscard]] static float potionFill(int rateLevel) noexcept {
        return static_cast<float>(rateLevel) * 0.001f;
    }

private:
    // Asks for a rewarded video at the place named; its reward puts the hand
    // away and runs levelUp (on this page, if it is still there).
    void videoForLevel(const char* place, void (levelUI::*levelUp)());
    // Fills one card; true when its upgrade is at the top level.
    static bool showCard(engine::GameObject* card, int level, int price, const std::string& nowValue,
                         const std::string& upValue);

    bool listening_ = false;
};
