// The battle interface: the battle bar of cards that chooses the soldier type
// to place, the two energy bars, the leaders' layered hit-point bars pinned
// over the leaders, the stage label, the entrance animation, the pause panel
// (resume, restart, home) and the factory of the hit-point bars and skull
// markers that follow units.
//
// The scene supplies the elements (see the fields); the HUD finds their parts
// by name:
//   card (child i of cardFrame): "soliderPic", "expNum", "occ" (one badge per
//     occupation: "sheilder", "archer", "caster", "rider"), "click" (highlight)
//   energy bar (child f of ExpFrame): "expNum", "mask" whose child 0 is the fill
//   leader bar (child f of leaderHPFrame): "hp" and, as child 0, the mask of
//     layers; layer i stands for hit points 40 i .. 40 (i + 1), is full at
//     x = 0 and empty at x = -180, and its child 0 is its loss trail
//   pause panel: a fade group; child 0 holds "homeBtn", "restartBtn", "resumeBtn"
//
// The HUD registers in playSceneManager when it is created, and hands the
// units their bars and skull markers through unitLinks while it exists.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

#include <array>
#include <functional>

namespace engine {
class Camera;
class Template;
} // namespace engine

class playUIManager : public engine::Component {
public:
    static constexpr float kLayerHp = 40.0f;        // hit points per leader-bar layer
    static constexpr float kLayerEmptyX = -180.0f;  // a layer's anchored x when empty
    static constexpr float kTrailHeight = 20.0f;    // height of a layer's loss trail
    static constexpr float kExpFillHeight = 380.0f; // energy fill height at full energy
    static constexpr float kCardRestY = 150.0f;     // anchored y of a card
    static constexpr float kCardChosenY = 200.0f;   // anchored y of the chosen card
    static constexpr int kBeginnerStages = 4;       // stages with a resume-only pause panel
    static constexpr int kPoolWarm = 10;            // bars and skulls made in advance

    // Scene elements.
    engine::Ref<engine::GameObject> cardFrame;     // child i: the card of battle-queue slot i
    engine::Ref<engine::GameObject> ExpFrame;      // child 0: player's energy bar, child 1: enemy's
    engine::Ref<engine::GameObject> leaderHPFrame; // child 0: player's leader bar, child 1: enemy's
    engine::Ref<engine::GameObject> PauseFrame;    // the pause panel, with a fade group
    engine::Ref<engine::GameObject> HpFrame;       // parent of unit bars and skull markers
    engine::Ref<engine::GameObject> levelFrame;    // the stage label; child 0 is its text
    engine::Ref<engine::GameObject> startAni;      // the start animation
    const engine::Template* hpPre = nullptr;       // a unit hit-point bar, pooled
    const engine::Template* skullPic = nullptr;    // a skull marker, pooled
    engine::Ref<engine::Camera> UICamera;          // the interface camera (may be none)
    // The card picture of a soldier type index (0..8). The scene supplies it,
    // since the pictures are rendered from the soldier models.
    std::function<engine::ui::Sprite(int typeIndex)> CardPics;

    // A leader's hit points reached 0 and its bar must still be drained to empty.
    bool hpHadOver = false;
    // Each leader bar's anchored y at start: the rest position of its shake.
    std::array<float, 2> initHpPosY{};

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Lays out the battle bar from the battle queue.
    void arryCard();
    // The entrance of the interface.
    void showUI();

    // Shows side focre's energy: the number, and the fill tweened to
    // exp / ExpMax[focre] x 380 over 0.1 s.
    void changeExp(int focre, int exp);
    // Shows side force's leader hit points on its layered bar.
    void buckleLeaderHp(int force, float hp);

    // A unit's hit-point bar from the pool, under HpFrame, following the unit.
    engine::GameObject* setHpProGrass(engine::GameObject* unit, int force);
    // A skull marker from the pool where the unit is.
    void setSkull(engine::GameObject* unit, int force);

    // The card button of battle-queue slot index.
    void clickCard(int index);

    // The pause button and the pause panel's buttons.
    void gamePause();
    void gameResume();
    void closeFrame();
    void gameRestart();
    void backHome();

private:
    [[nodiscard]] engine::GameObject* leaderBar(int force) const;
    // draining: the run with 0 that empties the bar after a fatal hit; it
    // does not ask for a further drain.
    void showLeaderHp(int force, float hp, bool draining);
};
