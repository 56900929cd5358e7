// The battle's plain energy bars, leader hit-point labels and card bar. They
// keep the battle playable until the full battle interface takes over.
//
// `ExpFrame`: child 0 is the player's energy bar, child 1 the enemy's; each bar
// has a text "expNum" and an element "mask" whose child 0 is the fill, 380 high
// at full energy. `leaderHp[force]` are texts showing each leader's hit points.
// `cards` are the card buttons of the battle queue (slot i holds BattleQueue[i]).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <array>
#include <vector>

namespace engine::ui {
class Text;
}

class battleBars : public engine::Component {
public:
    static constexpr float kFillHeight = 380.0f;

    engine::Ref<engine::GameObject> ExpFrame;
    std::array<engine::Ref<engine::ui::Text>, 2> leaderHp;
    std::vector<engine::Ref<engine::GameObject>> cards; // one per battle-queue slot
    // The hit points each leader reported last; a fatal hit reports a value
    // below 0, which the label shows as 0.
    std::array<float, 2> toldLeaderHp{};

    // Registers in the scene's registry as soon as it is created.
    void awake() override;
    // Chooses the first card of the battle queue.
    void start() override;

    // Shows side focre's energy: the number, and the fill tweened to
    // exp / ExpMax[focre] x 380 over 0.1 s.
    void changeExp(int focre, int exp);
    // Shows a leader's hit points (never below 0).
    void buckleLeaderHp(int force, float hp);
    // A card was clicked: choose its type while the battle runs.
    void chooseCard(int slot);
    // Marks the chosen card.
    void freshCards();
};
