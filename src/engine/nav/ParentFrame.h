// What the navigation system's passes over the agents keep of the parent of
// the agents' objects last met (the battle's frame of units, in a battle).
//
// Every transform written marks all world matrices stale, so placing agents
// under a parent one after another would work out the parent's world matrix
// (and its inverse) again for each, and turning them would walk up the
// parent's chain of rotations twice for each. A pass moves agents' objects
// only, so a parent with no agent on it or above it stays where it is for the
// whole pass: what is asked of it is worked out once, when first asked for.
// Objects under another agent's object are placed and turned the usual way.
// One frame serves one pass; the next pass starts a new one.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class GameObject;
}

namespace engine::nav {

class ParentFrame {
public:
    // The parent's world rotation and its inverse.
    struct Turn {
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat inverse{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // The parent's local-to-world and world-to-local matrices and its turn,
    // while nothing in the pass can move the parent; nullptr otherwise.
    const glm::mat4* toWorld(const GameObject& parent) {
        if (!meet(parent)) return nullptr;
        if (!toWorldKnown_) learnToWorld();
        return &toWorld_;
    }
    const glm::mat4* toLocal(const GameObject& parent) {
        if (!meet(parent)) return nullptr;
        if (!toLocalKnown_) learnToLocal();
        return &toLocal_;
    }
    const Turn* turn(const GameObject& parent) {
        if (!meet(parent)) return nullptr;
        if (!turnKnown_) learnTurn();
        return &turn_;
    }

private:
    // Makes parent the one met; whether it stays still for the pass.
    bool meet(const GameObject& parent) {
        if (&parent != parent_) switchTo(parent);
        return still_;
    }
    void switchTo(const GameObject& parent);
    void learnToWorld();
    void learnToLocal();
    void learnTurn();

    const GameObject* parent_ = nullptr;
    bool still_ = false;
    bool toWorldKnown_ = false;
    bool toLocalKnown_ = false;
    bool turnKnown_ = false;
    glm::mat4 toWorld_{1.0f};
    glm::mat4 toLocal_{1.0f};
    Turn turn_;
};

} // namespace engine::nav
