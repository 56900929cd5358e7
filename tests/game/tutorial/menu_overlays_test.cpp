// The main menu's tutorial overlays: five children of "GuideFrame" in the
// order the card and upgrade pages rely on, each keyed to its step and aimed
// at its control (the two card-page steps at nothing until that page aims
// them), all hidden until their step comes up.
#include "TutorialTestSupport.h"

#include "content/menu/GuideOverlays.h"
#include "game/core/EventPermeate.h"
#include "game/tutorial/guideOneTap.h"

namespace tutorialtest {
namespace {

TEST_F(TutorialTest, TheMenuHasItsFiveStepOverlaysInOrder) {
    auto* canvas = makeCanvas();
    GameObject* menu = element("mainUI", &canvas->gameObject(), uitest::centered({0, 0}, {450, 800}));
    GameObject* start = &target(menu, "StartBtn", {0, -200}).button->gameObject();
    GameObject* down = element("DownFrame", menu, uitest::centered({0, -350}, {450, 100}));
    GameObject* cardTab = &target(down, "tabBtn0", {-150, 0}).button->gameObject();
    GameObject* upgradeTab = &target(down, "tabBtn2", {150, 0}).button->gameObject();
    GameObject* guideFrame = element("GuideFrame", menu, uitest::centered({0, 0}, {450, 800}));
    content::menu::buildGuideOverlays(menu, guideFrame);
    frame();

    struct Expected {
        Tap step;
        GameObject* target;
    };
    const Expected expected[] = {{Tap::tap_0_start, start},
                                 {Tap::tap_6_openCardUI, cardTab},
                                 {Tap::tap_7_clickCard, nullptr},
                                 {Tap::tap_8_moveCard, nullptr},
                                 {Tap::tap_10_openLevel, upgradeTab}};
    ASSERT_EQ(guideFrame->childCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        GameObject* overlay = guideFrame->child(i);
        const auto* step = overlay->getComponent<guideOneTap>();
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->tapName, expected[i].step);
        ASSERT_TRUE(step->maskClickFrame);
        EXPECT_EQ(step->maskClickFrame->getComponent<EventPermeate>()->target.get(), expected[i].target);
        EXPECT_FALSE(overlay->activeSelf());
    }
    // The due step shows its own overlay.
    guide->tapNum = 4;
    guideTest();
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(guideFrame->child(i)->activeSelf(), i == 1);
}

} // namespace
} // namespace tutorialtest
