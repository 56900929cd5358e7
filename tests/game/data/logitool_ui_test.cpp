// The interface helpers of LogiTool: pointer and world points mapped into an
// element's parent, the endless button pulse, the staggered pop-in of a
// panel's children, and the pointer-over-interface test with its tutorial
// exception.
#include "game/data/LogiTool.h"

#include "engine/render/Camera.h"
#include "engine/time/Tween.h"
#include "engine/time/TweenManager.h"
#include "game/data/gameDataManager.h"
#include "game/tutorial/guideManager.h"
#include "support/UiTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using uitest::centered;

class LogiToolUiTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = makeCanvas();
    }
    void TearDown() override {
        gameDataManager::isGuide = false;
        engine::Input::setMobileForTests(false);
        UiTest::TearDown();
    }

    // A parent that is moved, scaled and turned, so that its local coordinates
    // differ from the canvas's and the screen's.
    GameObject* movedParent() {
        GameObject* parent = element("bars", &canvas->gameObject(), centered({-80, 120}, {300, 200}));
        parent->rectTransform().pivot = {0.2f, 0.7f};
        parent->transform().setLocalScale({1.5f, 0.75f, 1.0f});
        parent->transform().setLocalEulerAngles({0, 0, 20});
        return parent;
    }

    static void expectNear(const glm::vec2& got, const glm::vec2& want, float tolerance = 0.01f) {
        EXPECT_NEAR(got.x, want.x, tolerance);
        EXPECT_NEAR(got.y, want.y, tolerance);
    }

    // The horizontal scale of btn after each of the next frames of 0.01 s.
    std::vector<float> samplePulse(GameObject* btn, float seconds) {
        std::vector<float> out;
        const int frames = static_cast<int>(std::lround(seconds / 0.01f));
        for (int i = 0; i < frames; ++i) {
            t.engine.runFrame(0.01f);
            out.push_back(btn->transform().localScale().x);
        }
        return out;
    }

    engine::ui::Canvas* canvas = nullptr;
};

TEST_F(LogiToolUiTest, UImousePosPutsTheElementUnderThePointer) {
    GameObject* marker = element("marker", movedParent(), centered({0, 0}, {40, 40}));
    for (glm::vec2 pointer : {glm::vec2{100, 650}, glm::vec2{225, 400}, glm::vec2{12, 30}}) {
        SCOPED_TRACE(pointer.x);
        moveTo(pointer);
        const glm::vec2 p = LogiTool::UImousePos(marker, nullptr);
        ASSERT_TRUE(engine::ui::setLocalPosition(*marker, p));
        expectNear(engine::ui::screenPosition(*marker).value(), pointer);
    }
}

TEST_F(LogiToolUiTest, ModelToUIPosPinsTheElementOverTheWorldPoint) {
    GameObject* eye = GameObject::create("Main Camera");
    eye->transform().setLocalPosition({0, 12, -10});
    eye->transform().lookAt({0, 0, 3});
    auto* camera = eye->addComponent<engine::Camera>();
    GameObject* bar = element("hpBar", movedParent(), centered({0, 0}, {60, 10}));

    for (glm::vec3 unit : {glm::vec3{0, 0, 3}, glm::vec3{-4, 1, 8}, glm::vec3{5, 0, 0}}) {
        SCOPED_TRACE(unit.x);
        const glm::vec3 screen = camera->worldToScreenPoint(unit);
        const glm::vec2 p = LogiTool::modelToUIPos(unit, bar, nullptr);
        ASSERT_TRUE(engine::ui::setLocalPosition(*bar, p));
        expectNear(engine::ui::screenPosition(*bar).value(), {screen.x, screen.y});
    }
}

TEST_F(LogiToolUiTest, MappingsWithoutAParentOrCameraGiveTheOrigin) {
    GameObject* loose = GameObject::create("loose");
    moveTo({100, 100});
    expectNear(LogiTool::UImousePos(loose, nullptr), {0, 0});
    GameObject* bar = element("hpBar", movedParent(), centered({0, 0}, {60, 10}));
    expectNear(LogiTool::modelToUIPos({1, 2, 3}, bar, nullptr), {0, 0}); // no camera in the scene
}

TEST_F(LogiToolUiTest, BtnScaleRunPulsesBetweenOneAndOnePointTwoForEver) {
    GameObject* btn = &image("nextBtn", canvas, centered({0, 0}, {200, 80}))->gameObject();
    btn->transform().setLocalScale(glm::vec3(0.5f));
    LogiTool::BtnScaleRun(btn, 0.2f);
    EXPECT_EQ(btn->transform().localScale(), glm::vec3(1.0f));

    const std::vector<float> s = samplePulse(btn, 1.2f);
    // Out-sine up over 0.2 s: halfway in time it is sin(45 deg) of the way.
    EXPECT_NEAR(s[9], 1.0f + 0.2f * std::sin(0.25f * 3.14159265f), 0.02f);
    EXPECT_NEAR(s[19], 1.2f, 0.005f);
    // In-sine down: halfway it has gone only 1 - cos(45 deg) of the way back.
    EXPECT_NEAR(s[29], 1.2f - 0.2f * (1.0f - std::cos(0.25f * 3.14159265f)), 0.02f);
    EXPECT_NEAR(s[39], 1.0f, 0.005f);
    // And again, twice more.
    EXPECT_NEAR(s[59], 1.2f, 0.005f);
    EXPECT_NEAR(s[79], 1.0f, 0.005f);
    EXPECT_NEAR(s[99], 1.2f, 0.005f);
    EXPECT_LE(*std::max_element(s.begin(), s.end()), 1.2f + 1e-5f);
    EXPECT_GE(*std::min_element(s.begin(), s.end()), 1.0f - 1e-5f);
    const glm::vec3 now = btn->transform().localScale();
    EXPECT_EQ(now.x, now.y);
    EXPECT_EQ(now.x, now.z);
}

TEST_F(LogiToolUiTest, BtnScaleRunTwiceLeavesOnePulse) {
    GameObject* btn = &image("nextBtn", canvas, centered({0, 0}, {200, 80}))->gameObject();
    LogiTool::BtnScaleRun(btn, 0.2f);
    samplePulse(btn, 0.1f);
    LogiTool::BtnScaleRun(btn, 0.2f);
    EXPECT_EQ(btn->transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(t.engine.tweens().activeCount(), 1u);

    const std::vector<float> s = samplePulse(btn, 0.8f);
    // The pulse keeps the second call's time: top at 0.2 s, bottom at 0.4 s.
    EXPECT_NEAR(s[19], 1.2f, 0.005f);
    EXPECT_NEAR(s[39], 1.0f, 0.005f);
    EXPECT_NEAR(s[59], 1.2f, 0.005f);
    EXPECT_LE(*std::max_element(s.begin(), s.end()), 1.2f + 1e-5f);
    EXPECT_EQ(t.engine.tweens().activeCount(), 1u);
}

TEST_F(LogiToolUiTest, AllChildrenPopInOneAfterAnother) {
    GameObject* panel = element("winPanel", &canvas->gameObject(), centered({0, 0}, {600, 800}));
    const float t0 = 0.03f;
    const float rest[] = {0.7f, 1.0f, 0.5f, 2.0f}; // horizontal scales; child 3 is taller than wide
    std::vector<GameObject*> kids;
    for (int i = 0; i < 4; ++i) {
        GameObject* c = element("item" + std::to_string(i), panel, centered({0, 100.0f * i}, {100, 50}));
        c->transform().setLocalScale({rest[i], i == 3 ? 3.0f : rest[i], 1.0f});
        kids.push_back(c);
    }
    const glm::vec3 child0 = kids[0]->transform().localScale();

    LogiTool::allChilrenDoScale(panel, t0);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(kids[i]->transform().localScale(), glm::vec3(0.0f));

    // Every child's horizontal scale, frame by frame.
    const float dt = 0.0025f;
    const int frames = 200;
    std::vector<std::vector<float>> xs(4);
    for (int frame = 0; frame < frames; ++frame) {
        t.engine.runFrame(dt);
        EXPECT_EQ(kids[0]->transform().localScale(), child0);
        for (int i = 1; i < 4; ++i) {
            const glm::vec3 s = kids[i]->transform().localScale();
            xs[i].push_back(s.x);
            if (s.x == 0.0f) {
                EXPECT_EQ(s.y, 0.0f); // flat, so invisible, while it waits its turn
            }
        }
    }
    const auto xAt = [&](int i, float time) {
        const int frame = std::clamp(static_cast<int>(std::lround(time / dt)) - 1, 0, frames - 1);
        return xs[i][frame];
    };

    // Every link of the chain may start a frame or two late.
    const float late = 2 * dt;
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float s = rest[i], top = rest[i] + 0.2f;
        const auto first = std::find_if(xs[i].begin(), xs[i].end(), [](float x) { return x > 0.0f; });
        ASSERT_NE(first, xs[i].end());
        const float grows = dt * static_cast<float>(first - xs[i].begin() + 1);
        // Child i waits t x i.
        EXPECT_GE(grows, t0 * i);
        EXPECT_LE(grows, t0 * i + late + dt);
        // Out-quint up to s + 0.2 over 6 t: halfway there it is 31/32 of the way.
        EXPECT_NEAR(xAt(i, grows + 3 * t0), top * (31.0f / 32.0f), 0.01f * top);
        EXPECT_NEAR(xAt(i, grows + 6 * t0 + late), top, 1e-3f);
        // In-quint back to s over 2 t: halfway it has come back only 1/32 of the way.
        EXPECT_NEAR(xAt(i, grows + 7 * t0), top - 0.2f / 32.0f, 4e-3f);
        EXPECT_GT(xAt(i, grows + 8 * t0 - late), s + 0.01f);
        EXPECT_EQ(xAt(i, grows + 8 * t0 + 2 * late), s);
        EXPECT_EQ(kids[i]->transform().localScale(), glm::vec3(s));
    }
}

TEST_F(LogiToolUiTest, IsTouchedUIAnswersForTheMouseOrTheFirstTouchExceptAtStepTwo) {
    image("button", canvas, centered({0, 0}, {200, 100}))->gameObject().addComponent<engine::ui::Button>();
    const glm::vec2 over = {225, 400}, beside = {225, 100};

    struct Case {
        const char* name;
        bool mobile;
        bool touch;      // mobile only: a finger is down
        glm::vec2 where; // the pointer (and the finger)
        bool overUI;     // the answer away from step 2
    };
    const Case cases[] = {
        {"mouse over the button", false, false, over, true},
        {"mouse beside it", false, false, beside, false},
        {"finger on the button", true, true, over, true},
        {"finger beside it", true, true, beside, false},
        {"no finger, mouse over the button", true, false, over, false},
    };
    // The tutorial is running; each case puts it at one step.
    guideManager* guide = GameObject::create("guideManager")->addComponent<guideManager>();
    for (const Case& c : cases) {
        for (int step : {0, 1, 2, 3, 5, 9}) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
            engine::Input::reset();
            engine::Input::setMobileForTests(c.mobile);
            if (c.touch)
                engine::Input::injectTouchDown(7, c.where.x, c.where.y);
            else
                engine::Input::injectPointerMove(c.where.x, c.where.y);
            frame();
            guide->tapNum = step;
            EXPECT_EQ(LogiTool::IsTouchedUI(), step != 2 && c.overUI);
        }
    }
}

} // namespace
