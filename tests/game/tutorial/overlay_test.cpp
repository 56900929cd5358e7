// A step's overlay: it shows only for its own step, fades in while the
// spotlight closes in on its control, lets nothing through until then, then
// lets one click through that completes the step before the control hears it,
// and closes; an overlay with a "next" button pauses the game once it is up.
#include "TutorialTestSupport.h"

#include "content/menu/GuideOverlays.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/EventPermeate.h"
#include "game/tutorial/guideOneTap.h"

#include <string>

namespace tutorialtest {
namespace {

using content::menu::GuideOverlayPlan;

class OverlayTest : public TutorialTest {
protected:
    engine::ui::Canvas* canvas = nullptr;
    Target button;

    void SetUp() override {
        TutorialTest::SetUp();
        canvas = makeCanvas();
        button = target(&canvas->gameObject(), "control", {60, -200});
    }

    GameObject* overlay(const std::string& name, Tap step, GameObject* aimedAt) {
        GuideOverlayPlan plan;
        plan.name = name;
        plan.step = step;
        plan.zh = plan.en = name;
        return content::menu::buildGuideOverlay(&canvas->gameObject(), plan, aimedAt);
    }
    static float alphaOf(GameObject* o) { return o->getComponent<engine::ui::CanvasGroup>()->alpha(); }
    static GameObject* spotlight(GameObject* o) { return guideFindBelow(o, "xian")->child(0); }
    static EventPermeate* pass(GameObject* o) {
        return guideFindBelow(o, "maskClick")->getComponent<EventPermeate>();
    }
    void tapControl() { tap(onScreen(button.button)); }
};

TEST_F(OverlayTest, AStepShowsOnlyItsOwnOverlay) {
    struct Case {
        Tap step;
        const char* name;
    };
    const Case cases[] = {{Tap::tap_0_start, "start"},
                          {Tap::tap_6_openCardUI, "cardTab"},
                          {Tap::tap_7_clickCard, "pickCard"},
                          {Tap::tap_10_openLevel, "upgradeTab"}};
    std::vector<GameObject*> overlays;
    for (const Case& c : cases)
        overlays.push_back(overlay(c.name, c.step, nullptr));
    frame();
    for (GameObject* o : overlays)
        EXPECT_FALSE(o->activeSelf()) << o->name() << " hides itself when made";

    for (std::size_t shown = 0; shown < std::size(cases); ++shown) {
        SCOPED_TRACE(cases[shown].name);
        for (GameObject* o : overlays)
            o->setActive(false);
        guide->tapNum = static_cast<int>(cases[shown].step);
        guideTest();
        for (std::size_t i = 0; i < overlays.size(); ++i)
            EXPECT_EQ(overlays[i]->activeSelf(), i == shown);
    }
}

TEST_F(OverlayTest, TheOverlayFadesInWhileTheSpotlightClosesInAndOnlyThenLetsClicksThrough) {
    GameObject* o = overlay("start", Tap::tap_0_start, &button.button->gameObject());
    frame();
    guideTest();
    ASSERT_TRUE(o->activeSelf());
    EXPECT_FLOAT_EQ(alphaOf(o), 0.0f);
    EXPECT_FLOAT_EQ(spotlight(o)->transform().localScale().x, guideOneTap::kHighlightStart);
    EXPECT_FALSE(pass(o)->clickEvent);

    t.steps(2); // 0.04 s: half way
    EXPECT_GT(alphaOf(o), 0.0f);
    EXPECT_LT(alphaOf(o), 1.0f);
    EXPECT_GT(spotlight(o)->transform().localScale().x, 1.0f);
    EXPECT_FALSE(pass(o)->clickEvent);

    t.steps(4); // past 0.1 s
    EXPECT_FLOAT_EQ(alphaOf(o), 1.0f);
    EXPECT_FLOAT_EQ(alphaOf(o->child(1)), 1.0f); // the hint
    EXPECT_FLOAT_EQ(spotlight(o)->transform().localScale().x, 1.0f);
    EXPECT_TRUE(pass(o)->clickEvent);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f); // no "next" button: the game runs on
}

TEST_F(OverlayTest, AClickWhileTheSpotlightClosesInDoesNothing) {
    GameObject* o = overlay("start", Tap::tap_0_start, &button.button->gameObject());
    frame();
    guideTest();
    tapControl(); // two frames: inside the 0.1 s
    EXPECT_TRUE(button.clicks->empty());
    EXPECT_EQ(guide->tapNum, 0);
    EXPECT_TRUE(o->activeSelf());
}

TEST_F(OverlayTest, TheClickThroughCompletesTheStepBeforeTheControlHearsItThenTheOverlayCloses) {
    GameObject* o = overlay("start", Tap::tap_0_start, &button.button->gameObject());
    frame();
    guideTest();
    t.seconds(0.2f);
    // A tap beside the control is swallowed.
    tap(onScreen(button.button) + glm::vec2(0, 150));
    EXPECT_EQ(guide->tapNum, 0);
    tapControl();
    EXPECT_EQ(guide->tapNum, 1);
    ASSERT_EQ(button.clicks->size(), 1u);
    EXPECT_EQ(button.clicks->front(), 1); // the step was already done when the control ran
    t.seconds(0.24f);
    EXPECT_FALSE(o->activeSelf()); // closed within 0.2 s
}

TEST_F(OverlayTest, ShownAgainTheOverlayStartsOverAndAPendingCloseDoesNotHideIt) {
    GameObject* o = overlay("start", Tap::tap_0_start, &button.button->gameObject());
    frame();
    guideTest();
    t.seconds(0.2f);
    tapControl(); // completes, and the overlay starts to close
    guide->tapNum = 0;
    guideTest(); // the same step again before the close has finished
    EXPECT_FALSE(pass(o)->clickEvent);
    t.seconds(0.4f);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FLOAT_EQ(alphaOf(o), 1.0f);
    EXPECT_TRUE(pass(o)->clickEvent);
}

TEST_F(OverlayTest, WithANextButtonTheGamePausesOnceTheOverlayIsUp) {
    GameObject* o = overlay("start", Tap::tap_0_start, &button.button->gameObject());
    GameObject* next = GameObject::create("next", o);
    next->setActive(false);
    o->getComponent<guideOneTap>()->nextBtn = next;
    frame();
    guideTest();
    t.steps(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(next->activeSelf());
    t.steps(4);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(OverlayTest, TheSpotlightFollowsItsControl) {
    GameObject* o = overlay("start", Tap::tap_0_start, &button.button->gameObject());
    frame();
    guideTest();
    t.seconds(0.2f);
    GameObject* hole = guideFindBelow(o, "xian");
    EXPECT_NEAR(glm::distance(onScreen(*hole), onScreen(button.button)), 0.0f, 0.5f);
    button.button->gameObject().rectTransform().anchoredPosition = {-100, 250};
    frame();
    EXPECT_NEAR(glm::distance(onScreen(*hole), onScreen(button.button)), 0.0f, 0.5f);
    // And the tap goes through where the control now is.
    tapControl();
    EXPECT_EQ(button.clicks->size(), 1u);
}

} // namespace
} // namespace tutorialtest

namespace tutorialtest {
namespace {

TEST_F(OverlayTest, AStepCompletedWhileTheGameIsPausedStillClosesItsOverlay) {
    GameObject* o = overlay("start", Tap::tap_0_start, &button.button->gameObject());
    frame();
    guideTest();
    t.seconds(0.2f);
    engine::Time::setTimeScale(0.0f);
    tapControl();
    EXPECT_EQ(guide->tapNum, 1);
    t.seconds(0.24f);
    EXPECT_FALSE(o->activeSelf());
}

} // namespace
} // namespace tutorialtest
