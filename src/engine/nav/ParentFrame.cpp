/*
 * Works out a parent's matrices and rotation on demand, and forgets them when a different parent
 * is met.
 */
#include "engine/nav/ParentFrame.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine::nav {

void ParentFrame::switchTo(const GameObject& parent) {
    parent_ = &parent;
    still_ = true;
    toWorldKnown_ = toLocalKnown_ = turnKnown_ = false;
    // The walk starts at the parent itself and ends at the first NavMeshAgent found, which leaves
    // still_ false for this parent.
    for (const GameObject* p = &parent; p && still_; p = p->parent())
        still_ = p->getComponent<NavMeshAgent>() == nullptr;
}

void ParentFrame::learnToWorld() {
    toWorld_ = parent_->transform().localToWorldMatrix();
    toWorldKnown_ = true;
}

void ParentFrame::learnToLocal() {
    toLocal_ = parent_->transform().worldToLocalMatrix();
    toLocalKnown_ = true;
}

void ParentFrame::learnTurn() {
    turn_.rotation = parent_->transform().rotation();
    turn_.inverse = glm::inverse(turn_.rotation);
    turnKnown_ = true;
}

} // namespace engine::nav
