// The click pass-through: a covering panel hands presses and clicks on to the
// one element beneath it that is its target, closes itself after a click that
// passed, and swallows everything else.
#include "game/core/EventPermeate.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "support/UiTestSupport.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::PointerEventData;
using engine::ui::PointerEventKind;
using uitest::centered;

engine::RectTransform fullScreen() {
    engine::RectTransform r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    return r;
}

class EventPermeateTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::ui::Canvas* canvas = makeCanvas();
        // The control beneath, and another one beside it.
        target = image("startBtn", canvas, centered({0, 0}, {200, 100}))->gameObject().addComponent<Button>();
        target->onClick().addListener([this] { log.push_back("click"); });
        auto* trigger = target->gameObject().addComponent<engine::ui::EventTrigger>();
        trigger->on(PointerEventKind::Down, [this](PointerEventData&) { log.push_back("down"); });
        trigger->on(PointerEventKind::Up, [this](PointerEventData&) { log.push_back("up"); });
        other =
            image("otherBtn", canvas, centered({0, 300}, {200, 100}))->gameObject().addComponent<Button>();
        other->onClick().addListener([this] { log.push_back("other"); });

        // The tutorial overlay: a group over the whole screen with a dark mask in it.
        guide = element("guide", &canvas->gameObject(), fullScreen());
        group = guide->addComponent<CanvasGroup>();
        GameObject* mask = &image("maskClick", guide, fullScreen())->gameObject();
        permeate = mask->addComponent<EventPermeate>();
        permeate->target = &target->gameObject();
        permeate->clickEvent = true;
        permeate->callBack = [this] { log.push_back("callBack"); };

        onTarget = onScreen(target);
        onOther = onScreen(other);
        onNothing = onScreen(target, {0, -400});
        frame();
    }

    std::string take() {
        std::string out;
        for (const auto& s : log)
            out += (out.empty() ? "" : " ") + s;
        log.clear();
        return out;
    }

    Button* target = nullptr;
    Button* other = nullptr;
    GameObject* guide = nullptr;
    CanvasGroup* group = nullptr;
    EventPermeate* permeate = nullptr;
    glm::vec2 onTarget{0.0f}, onOther{0.0f}, onNothing{0.0f};
    std::vector<std::string> log;
};

TEST_F(EventPermeateTest, APressAndAClickOnTheTargetPassAndTheClickClosesThePanel) {
    press(onTarget);
    EXPECT_EQ(take(), "down");
    EXPECT_TRUE(target->isPressed());
    release(onTarget);
    // The release itself is not passed on; the callback runs before the click.
    EXPECT_EQ(take(), "callBack click");
    EXPECT_TRUE(guide->activeSelf());

    t.seconds(0.1f);
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    t.seconds(0.12f); // 0.2 s of fading and the frame it starts on
    EXPECT_FALSE(guide->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(EventPermeateTest, TapsAnywhereElseAreSwallowed) {
    for (glm::vec2 p : {onOther, onNothing}) {
        tap(p);
        t.seconds(0.5f);
        EXPECT_EQ(take(), "");
        EXPECT_TRUE(guide->activeSelf());
        EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    }
    // Pressed on the target, released elsewhere: the press passes, no click does.
    press(onTarget);
    release(onOther);
    EXPECT_EQ(take(), "down");
    EXPECT_TRUE(guide->activeSelf());
}

TEST_F(EventPermeateTest, WithClickEventOffPressesPassButClicksDoNot) {
    permeate->clickEvent = false;
    tap(onTarget);
    t.seconds(0.5f);
    EXPECT_EQ(take(), "down");
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST_F(EventPermeateTest, AClickWithoutCallbackStillReachesTheTargetAndCloses) {
    permeate->callBack = nullptr;
    tap(onTarget);
    EXPECT_EQ(take(), "down click");
    t.seconds(0.3f);
    EXPECT_FALSE(guide->activeSelf());
}

TEST_F(EventPermeateTest, WithoutATargetNothingPasses) {
    permeate->target = nullptr;
    tap(onTarget);
    t.seconds(0.3f);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(guide->activeSelf());
}

TEST_F(EventPermeateTest, ACallbackThatDestroysThePanelEndsThePassQuietly) {
    permeate->callBack = [this] {
        log.push_back("callBack");
        engine::destroy(guide);
    };
    tap(onTarget);
    t.seconds(0.3f);
    EXPECT_EQ(take(), "down callBack click");
}

} // namespace
