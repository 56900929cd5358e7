// The stage page (page 1 of the main menu): the stage types as a carousel
// (checkTouch) whose middle page is the chosen type, and above it the
// player's next stage number for that type, the combat power the stage asks
// for and the player's own. The start button below enters the battle
// (mainUI::enterGame).
//
// `UpFrame` holds "levelF" (its first child is the stage label) and "middleF"
// (the texts "requestCE" and "ceNum"); `TouchF` is the carousel area, which
// grows from nothing when the page opens.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/menu/menuPage.h"

#include <vector>

struct checkDataOne;

class checkUI final : public menuPage {
public:
    engine::Ref<engine::GameObject> UpFrame;
    engine::Ref<engine::GameObject> TouchF;
    engine::Ref<engine::GameObject> StartBtn;
    int checkType = 0;

    void awake() override;
    void start() override;

    // Shows stage type `type` and makes it the chosen one (saved).
    void showLevel(int type);
    void UIShow() override;
    void UIHide() override;
    // The stage record the player's next stage of a type uses, or nullptr when
    // there is no stage table. A stage number past the end of the table uses
    // the last record.
    [[nodiscard]] static const checkDataOne* stageFor(int type);
    // The combat power a stage asks for: the CE of a soldier at its level.
    [[nodiscard]] static int requestedPower(const checkDataOne& stage);

private:
    [[nodiscard]] engine::GameObject* find(const char* path) const;
};
