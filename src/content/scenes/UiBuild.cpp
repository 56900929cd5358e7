/*
 * Creates interface objects under a given parent and sets their layout rectangle; the label
 * builder goes through the point-anchored one and then styles the text.
 */
#include "content/scenes/UiBuild.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace content {

engine::GameObject* uiElement(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                              glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
    engine::GameObject* g = engine::GameObject::create(name, parent);
    auto& r = g->rectTransform();
    // Equal anchors pin the element to one point, so sizeDelta is its actual size.
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return g;
}

engine::GameObject* uiStretched(const std::string& name, engine::GameObject* parent, glm::vec2 grow) {
    engine::GameObject* g = engine::GameObject::create(name, parent);
    auto& r = g->rectTransform();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // With the anchors at opposite corners, sizeDelta is added to the parent's size: a grow of
    // {20, 10} in a 300 x 100 parent gives 320 x 110.
    r.sizeDelta = grow;
    r.anchoredPosition = {0, 0};
    return g;
}

engine::ui::Text* uiLabel(engine::GameObject* parent, const std::string& name, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, int fontSize) {
    engine::GameObject* g = uiElement(name, parent, anchor, pos, size);
    auto* t = g->addComponent<engine::ui::Text>();
    t->setFontSize(fontSize);
    t->setAlignment(engine::ui::TextAnchor::MiddleCenter);
    t->setColor({1, 1, 1, 1});
    t->setShadow(true, {0.0f, 0.0f, 0.0f, 0.4f});
    t->setRaycastTarget(false);
    return t;
}

} // namespace content
