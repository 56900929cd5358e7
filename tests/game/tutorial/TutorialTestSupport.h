// A running engine with pointer input and interface events on a 450 x 800
// screen, an in-memory settings store, and a tutorial manager that is running
// (a fresh install), for the tutorial's overlay, frame and hand tests.
#pragma once

#include "FreshInstall.h"
#include "game/core/EventCenter.h"
#include "game/tutorial/guideManager.h"
#include "support/LogCapture.h"
#include "support/UiTestSupport.h"

#include <memory>
#include <optional>
#include <vector>

namespace tutorialtest {

using engine::GameObject;
using Tap = guideManager::guideTap;

class TutorialTest : public uitest::UiTest {
protected:
    testsupport::LogCapture log;
    engine::Ref<guideManager> guide;
    std::vector<Tap> started; // theTap at every GuideStart
    std::optional<FreshInstall> fresh;

    void SetUp() override {
        UiTest::SetUp();
        fresh.emplace(started);
        guide = GameObject::create("guideManager")->addComponent<guideManager>();
    }
    void TearDown() override {
        fresh.reset();
        UiTest::TearDown();
    }

    // Asks for the due step, as a screen does.
    static void guideTest() { EventCenter::Broadcast(EventType::GuideTest); }
    static void complete(Tap tap) { EventCenter::Broadcast(EventType::GuideComplete, tap); }

    // A button on the canvas that counts its clicks and notes the tutorial's
    // progress at each one.
    struct Target {
        engine::ui::Button* button = nullptr;
        std::shared_ptr<std::vector<int>> clicks = std::make_shared<std::vector<int>>();
    };
    Target target(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size = {200, 100}) {
        Target t;
        GameObject* o = element(name, parent, uitest::centered(pos, size));
        o->addComponent<engine::ui::Image>();
        t.button = o->addComponent<engine::ui::Button>();
        auto clicks = t.clicks;
        t.button->onClick().addListener([clicks] { clicks->push_back(guideManager::currentTapNum()); });
        return t;
    }
};

} // namespace tutorialtest
