// Shared pieces of the animation tests: a running engine with the animation
// system, a component that records the animation events it receives, and a
// small unit with a body and an arm to pose.
#pragma once

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace anim_test {

using engine::GameObject;
using engine::anim::AnimationClip;
using engine::anim::AnimationEvent;
using engine::anim::Animator;
using engine::anim::AnimatorController;

struct Received {
    std::string name;
    std::string stringArg;
    float floatArg = 0.0f;
    int intArg = 0;
    double gameTime = 0.0;       // the clock when the event arrived
    float normalizedTime = 0.0f; // of the animator's current state then
    std::string state;
};

// Records every event offered to it. With a non-empty `handles` it takes only
// those names; `action` runs inside the handler.
class Recorder : public engine::Component, public engine::anim::AnimationEventReceiver {
public:
    std::vector<Received> got;
    std::set<std::string> handles;
    std::function<void(const AnimationEvent&)> action;

    bool onAnimationEvent(const AnimationEvent& e) override {
        Received r{e.name, e.stringArg, e.floatArg, e.intArg, engine::Time::time(), 0.0f, {}};
        if (auto* a = gameObject().getComponent<Animator>()) {
            r.normalizedTime = a->normalizedTime();
            r.state = std::string(a->currentStateName());
        }
        got.push_back(r);
        if (action) action(e);
        return handles.empty() || handles.count(e.name) > 0;
    }

    [[nodiscard]] int count(const std::string& name) const {
        int n = 0;
        for (const Received& r : got)
            n += r.name == name;
        return n;
    }
};

class AnimTest : public ::testing::Test {
protected:
    testsupport::TestEngine t;
    engine::anim::AnimationSystem animation{t.engine};

    // A test that turns posing off leaves it on for the next.
    void TearDown() override { engine::anim::AnimationSystem::setPosing(true); }

    struct Unit {
        GameObject* object = nullptr;
        GameObject* body = nullptr;
        GameObject* arm = nullptr;
        Animator* animator = nullptr;
        Recorder* recorder = nullptr;
    };

    // "unit" with children "body" and "body/armR", an Animator playing the
    // controller and a Recorder (added after the animator).
    Unit makeUnit(std::shared_ptr<const AnimatorController> controller, const std::string& name = "unit") {
        Unit u;
        u.object = GameObject::create(name);
        u.body = GameObject::create("body", u.object);
        u.arm = GameObject::create("armR", u.body);
        u.animator = u.object->addComponent<Animator>(std::move(controller));
        u.recorder = u.object->addComponent<Recorder>();
        return u;
    }

    // A frame of dt real seconds.
    void frame(float dt = engine::Clock::kFixedDelta) { t.engine.runFrame(dt); }
    void frames(int n, float dt = engine::Clock::kFixedDelta) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
};

inline std::shared_ptr<AnimationClip> clip(const std::string& name, float length, bool looping = false) {
    return std::make_shared<AnimationClip>(name, length, looping);
}

} // namespace anim_test
