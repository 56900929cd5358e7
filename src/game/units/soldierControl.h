// The controller of every soldier on both sides: the set-up right after the
// director spawns it, the half-size grow-in, the record's reach and speed, the
// choice of the goal (the nearest fully grown enemy soldier, else the enemy
// leader) and re-targeting when a new enemy soldier becomes active.
#pragma once

#include "game/units/actionControl.h"

class soldierControl : public actionControl {
public:
    void initNewComponent();
    void setAttribute();
    void setActGoal();
    void FindNewEnemy(const int& otherFoce);
    void setHPPrograss00() {}

    // The goal choice over a group, as a scan in list order: members absent or
    // not at full size are skipped, the strictly nearest wins, ties keep the
    // earlier member. nullptr when no member qualifies.
    [[nodiscard]] static engine::GameObject* nearestGrown(const unitLinks::Group& group,
                                                          const glm::vec3& from);
    // Full size: the engine's approximate vector equality with (1, 1, 1).
    [[nodiscard]] static bool isFullSize(const engine::GameObject& object);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

protected:
    void goalChanged() override;

private:
    // Whether FindNewEnemy keeps the present goal whatever enemy arrives.
    [[nodiscard]] bool keepsGoalOnNewEnemy() const;
    // Tells the bus whether to pass FindNewEnemy by, unless it was told so last.
    void passByNewEnemies(bool keeps);
    bool passedByNewEnemies_ = false; // what the bus was last told
};
