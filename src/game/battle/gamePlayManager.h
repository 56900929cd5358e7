// The battle director: sets up the battle for the chosen stage, refills both
// sides' energy on the fixed step, places the player's soldiers along the line
// drawn on the ground, deploys the enemy in waves, keeps the lists of living
// units of both sides, launches projectiles, blasts and death smoke for the
// units, and ends the battle when a leader falls.
//
// Time: the energy refill and the enemy deployment test run on the fixed step
// (50 per second); the pointer routine runs every frame. Every delayed call
// (the start, enemy placements, the result hand-over) belongs to the director,
// so when the scene is left they die with it and never act on the next battle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/checkDataOne.h"
#include "game/data/soliderAttribute.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class LineRenderer;
class Material;
class Template;
} // namespace engine

class gamePlayManager : public engine::Component {
public:
    // Scene references (the battle scene sets them).
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::GameObject> soldierFrame; // parent of units, projectiles, smokes and blasts
    const engine::Template* aoeBulletPre = nullptr;
    engine::Ref<engine::GameObject> Environment; // child k + 1: environment of stage page k
    const engine::Template* bulletPre = nullptr;
    const engine::Template* smokePre = nullptr;
    const engine::Template* linePre = nullptr;
    engine::Ref<engine::GameObject> lineFrame;
    engine::Ref<engine::GameObject> TrailingEffect;
    engine::Ref<engine::GameObject> blackPanel;
    engine::Ref<engine::GameObject> own_leader;
    engine::Ref<engine::GameObject> enemy_leader;
    std::shared_ptr<engine::Material> own_Material;
    std::shared_ptr<engine::Material> enemy_Material;

    // Battle state.
    std::vector<engine::Ref<engine::GameObject>> own_soldierGroup;
    std::vector<engine::Ref<engine::GameObject>> enemy_soldierGroup;
    bool canClick = false;
    int soliderChoiceID = 0; // type index of the soldier the player places
    std::array<int, 2> Exp{};
    std::array<int, 2> ExpMax{};
    std::array<int, 2> add_Exp{};         // fixed steps per energy point
    std::array<int, 2> add_Exp_baseNum{}; // fixed steps since the last point
    std::vector<int> enemyTypeGroup;      // enemy soldier type indexes
    int soliderAllNum = 0;                // units made so far; suffix of unit names
    glm::vec3 initCameraPos{0.0f};
    glm::vec3 initCameraRota{0.0f}; // Euler angles, degrees
    checkDataOne stage;             // the stage record of this battle (made up past the table)

    // The line being drawn.
    engine::Ref<engine::GameObject> cloneLine;
    engine::Ref<engine::LineRenderer> lineRender;
    int lineCount = 0;
    glm::vec3 line_LastPos{0.0f};
    glm::vec3 soliderSet_LastPos{0.0f};

    // Runs after the battle's end has waited its 2 s of game time, with the
    // outcome (true: the player won). The result screens plug in here; until
    // they exist the director only logs the hand-over.
    std::function<void(bool win)> onResult;

    // Lifecycle.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;      // the pointer routine
    void fixedUpdate() override; // the energy step and the enemy deployment test

    // Set-up and energy.
    void initData();
    void gameStart();
    void energyStep();
    // Shows a side's energy on its energy bar (through the battle interface).
    void changeExp(int focre, int exp);

    // Placement by drawing.
    void pointerRoutine();
    void linePutSoldier(const glm::vec3& pos, bool firstHit);
    void setSoldier(const glm::vec3& pos, int soliderID, int force);
    void outLine();

    // Enemy deployment.
    void deployTest();
    void arryEnemy();

    // Launches for the units.
    void setBullet(const glm::vec3& pos, engine::GameObject* actGoal, int force,
                   const soliderAttribute& role);
    void setAoeBullet(const glm::vec3& pos);
    void setDeadSmoke(const glm::vec3& pos, int force);

    // Battle end.
    void removeDeath(const std::string& theName);
    void gameOver(int force);
    void gameWin();
    void gameLose();
    [[nodiscard]] bool isOver() const noexcept { return over_; }

    // Ray from the main camera through the pointer against the ground layer.
    static constexpr int kGroundLayer = 8;
    static constexpr float kRayLength = 100.0f;
    static constexpr float kStartDelay = 1.5f;
    static constexpr float kResultDelay = 2.0f;
    static constexpr float kClosePosZ = 5.0f;
    static constexpr float kLongPosZ = 10.0f;

private:
    bool over_ = false;
};
