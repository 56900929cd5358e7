// A running engine with input and the interface event system on a virtual
// 450 x 800 screen, and small builders for canvases and elements.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRect.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace uitest {

using engine::GameObject;
using engine::RectTransform;

inline RectTransform centered(const glm::vec2& pos, const glm::vec2& size) {
    RectTransform r;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::platform::Display::reset();
        engine::platform::Display::setVirtualSize(450, 800);
        engine::Input::reset();
        t.engine.addSystem(&input);
        t.engine.addSystem(&events);
    }
    void TearDown() override {
        engine::Input::reset();
        engine::platform::Display::reset();
    }

    engine::ui::Canvas* makeCanvas(const std::string& name = "Canvas") {
        return GameObject::create(name)->addComponent<engine::ui::Canvas>();
    }
    // An element laid out by rect under parent.
    GameObject* element(const std::string& name, GameObject* parent, const RectTransform& rect) {
        GameObject* o = GameObject::create(name, parent);
        o->rectTransform() = rect;
        return o;
    }
    engine::ui::Image* image(const std::string& name, GameObject* parent, const RectTransform& rect) {
        return element(name, parent, rect)->addComponent<engine::ui::Image>();
    }
    engine::ui::Image* image(const std::string& name, engine::Component* parent, const RectTransform& rect) {
        return image(name, &parent->gameObject(), rect);
    }

    // Where an element's local point (its pivot by default) is on the screen.
    static glm::vec2 onScreen(const GameObject& o, const glm::vec2& local = {0, 0}) {
        return engine::ui::localToScreenPoint(o, local).value();
    }
    static glm::vec2 onScreen(const engine::Component* c, const glm::vec2& local = {0, 0}) {
        return onScreen(c->gameObject(), local);
    }

    // Scripted pointer input, one frame each.
    void frame() { t.steps(1); }
    void press(const glm::vec2& p) {
        engine::Input::injectPointerDown(p.x, p.y);
        frame();
    }
    void moveTo(const glm::vec2& p) {
        engine::Input::injectPointerMove(p.x, p.y);
        frame();
    }
    void release(const glm::vec2& p) {
        engine::Input::injectPointerUp(p.x, p.y);
        frame();
    }
    void tap(const glm::vec2& p) {
        press(p);
        release(p);
    }

    // Systems first, so they outlive the engine's objects.
    engine::InputSystem input;
    engine::ui::UIEventSystem events;
    testsupport::TestEngine t;
};

} // namespace uitest
