// A projectile of the ranged soldiers: flies a quadratic Bezier arc toward its
// target, arrives on contact with the target's body or at the end point,
// deals its hit (one target, or every enemy soldier around the point of
// arrival for "log_aoe"), shows its arrival effect and hands itself back to
// the pool. The record's bullet type BTP picks the look: own child BTP - 1.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/battle/roleProperties.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
class Template;
} // namespace engine

class bulletPre : public engine::Component {
public:
    engine::Ref<engine::GameObject> actGoal;
    engine::Ref<engine::GameObject> boomF;
    engine::Ref<engine::AudioSource> bulletAudio;
    std::shared_ptr<engine::AudioClip> boomClip, mofaFlayClip, aowFlayClip;
    glm::vec3 aimPos{0.0f};
    glm::vec3 initPos{0.0f};
    std::string goalName;
    ActionType actionType = ActionType::init;
    soliderAttribute roleData;
    int force = 0;
    glm::vec3 p1Pos{0.0f};
    int tMax = 0;
    float tt = 0.0f;
    bool canMove = false;

    void setAim(engine::GameObject* goal, int roleForce, const soliderAttribute& role);
    void destroyBullet();
    void attack();
    void cleanPre();
    glm::vec3 getBezierPos();
    [[nodiscard]] static glm::vec3 Bezier_pos(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                              float t);
    [[nodiscard]] static glm::vec3 Bezier_tangent(const glm::vec3& p0, const glm::vec3& p1,
                                                  const glm::vec3& p2, float t);

    // gamePlayManager.setBullet: a projectile from the pool of bulletTemplate,
    // its "effect" child hidden, under frame, 1 above pos, aimed at goal.
    static engine::GameObject* launch(const engine::Template* bulletTemplate, engine::GameObject* frame,
                                      const glm::vec3& pos, engine::GameObject* goal, int force,
                                      const soliderAttribute& role);

    // True while the projectile is out of the pool (between setAim and its hand-back).
    [[nodiscard]] bool inUse() const noexcept { return inUse_; }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void handBack();
    bool inUse_ = false;
};
