// Scenes for the physics tests: unit-like bodies (an upright capsule), range
// sensors (a trigger sphere) and a recorder that writes every trigger report
// its object receives, as "<object> enter|stay|exit <other object>", into a
// shared journal. A world stepped by hand makes each step's reports exact.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physicstest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    using Action = std::function<void(engine::Collider&)>;
    explicit Recorder(Journal& journal) : journal_(journal) {}

    Action onEnter, onStay, onExit; // run after the report is noted

    void onTriggerEnter(engine::Collider& other) override { note("enter", other, onEnter); }
    void onTriggerStay(engine::Collider& other) override { note("stay", other, onStay); }
    void onTriggerExit(engine::Collider& other) override { note("exit", other, onExit); }

private:
    void note(const char* what, engine::Collider& other, const Action& action) {
        journal_.push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
        if (action) {
            Action copy = action; // the action may replace or destroy itself
            copy(other);
        }
    }
    Journal& journal_;
};

class PhysicsFixture : public ::testing::Test {
protected:
    testsupport::TestEngine t;
    engine::PhysicsWorld world; // stepped by hand
    Journal journal;

    // An object with an upright capsule (radius 0.5, height 2 unless told) and a recorder.
    engine::GameObject* body(const std::string& name, const glm::vec3& at, float radius = 0.5f,
                             float height = 2.0f, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = engine::GameObject::create(name, parent);
        o->transform().setPosition(at);
        o->addComponent<engine::CapsuleCollider>(radius, height);
        o->addComponent<Recorder>(journal);
        return o;
    }

    // An object with a trigger sphere and a recorder.
    engine::GameObject* sensor(const std::string& name, const glm::vec3& at, float radius,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* o = engine::GameObject::create(name, parent);
        o->transform().setPosition(at);
        o->addComponent<engine::SphereCollider>(radius)->setTrigger(true);
        o->addComponent<Recorder>(journal);
        return o;
    }

    // The reports of one step.
    Journal step() {
        journal.clear();
        world.step();
        return journal;
    }
};

} // namespace physicstest
