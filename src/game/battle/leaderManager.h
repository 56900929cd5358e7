// A leader: never moves or attacks; takes hits over the event bus like a unit,
// shows each by a white flash and a hit animation, reports its hit points to the
// battle interface, and when they reach 0 falls and ends the battle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Timers.h"

#include <memory>
#include <string>

namespace engine::anim {
class Animator;
}
namespace engine {
class GameObject;
class Material;
} // namespace engine
class roleProperties;

class leaderManager : public engine::Component {
public:
    engine::Ref<roleProperties> role; // found on the same object
    int force = 0;
    engine::Ref<engine::anim::Animator> anim; // found on the same object
    engine::TimerHandle attackT;              // pending end of the hit reaction
    engine::Ref<engine::GameObject> hitEffect;
    std::shared_ptr<engine::Material> skinMater;
    std::shared_ptr<engine::Material> whiteMater;
    engine::Ref<engine::GameObject> wuqi;

    static constexpr const char* kBody1 = "lingzhu_02_ren";
    static constexpr const char* kBody2 = "lingzhu_03_ren";

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

    void AttackReceived(const std::string& byName, const std::string& byOCC, const float& act);
    void GameOver(const int& winForce);
    void changeWhite();
    void leaderDead();
};
