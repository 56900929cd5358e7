// The battle's tutorial frame: the first battle's card and drawing steps on
// their timers with the pauses around them, the continue button, the result
// screens' overlays aimed at the right home button, and a frame that stays
// out of the way once the tutorial is over.
#include "TutorialTestSupport.h"

#include "content/battle/GuideBattle.h"
#include "game/core/EventPermeate.h"
#include "game/tutorial/guideOneTap.h"
#include "game/tutorial/guidePlayFrame.h"

#include <string>

namespace tutorialtest {
namespace {

class BattleFrameTest : public TutorialTest {
protected:
    engine::ui::Canvas* canvas = nullptr;
    Target card0, card1, winHome, loseHome;
    engine::Ref<guidePlayFrame> play;

    // Stand-ins for the battle bar and the two result screens, then the frame.
    void build() {
        canvas = makeCanvas();
        GameObject* bar =
            element("cardFrame", &canvas->gameObject(), uitest::centered({0, -330}, {450, 120}));
        card0 = target(bar, "card0", {-80, 0}, {80, 100});
        card1 = target(bar, "card1", {20, 0}, {80, 100});
        GameObject* win = element("winUI", &canvas->gameObject(), uitest::centered({0, 0}, {450, 800}));
        winHome = target(win, "homeBtn", {-80, -200});
        GameObject* lose = element("loseUI", &canvas->gameObject(), uitest::centered({0, 0}, {450, 800}));
        loseHome = target(lose, "homeBtn", {80, -150});
        content::battle::buildGuideBattle(&canvas->gameObject());
        play = canvas->gameObject().find("guidePlayFrame")->getComponent<guidePlayFrame>();
        frame(); // wakes and starts
    }
    GameObject* frameObj() const { return &play->gameObject(); }
    GameObject* part(const char* name) const { return frameObj()->find(name); }
    static float timeScale() { return engine::Time::timeScale(); }
    // Game seconds at normal speed (frames of 0.02 s).
    void gameSeconds(float s) { t.seconds(s); }
    void tapThrough(const char* overlay) {
        GameObject* hole = guideFindBelow(part(overlay), "xian");
        tap(onScreen(*hole));
    }
    EventPermeate* passOf(const char* overlay) const {
        return guideFindBelow(part(overlay), "maskClick")->getComponent<EventPermeate>();
    }
};

TEST_F(BattleFrameTest, OutsideTheTutorialTheFrameHidesItselfAndTheGameRunsAtNormalSpeed) {
    guide->tapNum = 9;
    gameDataManager::isGuide = false;
    engine::Time::setTimeScale(0.25f);
    build();
    EXPECT_FALSE(frameObj()->activeSelf());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    gameSeconds(3.0f);
    EXPECT_TRUE(started.empty());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattleFrameTest, TheFirstBattleRunsTheCardAndDrawingStepsWithTheirPauses) {
    guide->tapNum = 1;
    build();
    ASSERT_TRUE(frameObj()->activeSelf());
    EXPECT_FALSE(part("guideClickCard")->activeSelf());
    EXPECT_FALSE(part("continue")->activeSelf());

    // Step 1 at 2 s, aimed at the second card (the queue has two).
    gameSeconds(1.96f);
    EXPECT_TRUE(started.empty());
    gameSeconds(0.06f);
    EXPECT_EQ(started, std::vector<Tap>{Tap::tap_1_clickCard});
    EXPECT_TRUE(part("guideClickCard")->activeSelf());
    EXPECT_EQ(passOf("guideClickCard")->target.get(), &card1.button->gameObject());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    // The pause at 2.5 s; continuing is not offered before the card is picked.
    gameSeconds(0.5f);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(play->tap2Click);
    EXPECT_FALSE(part("continue")->activeSelf());
    tapThrough("guideClickCard");
    EXPECT_EQ(guide->tapNum, 2);
    EXPECT_EQ(card1.clicks->size(), 1u);
    EXPECT_TRUE(part("continue")->activeSelf());

    // Continue, twice: the second press does nothing.
    play->Tap2NextGuide();
    play->Tap2NextGuide();
    EXPECT_EQ(log.count("点击222"), 1);
    EXPECT_FALSE(play->tap2Click);
    EXPECT_FALSE(part("continue")->activeSelf());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    // Step 2 after 0.5 s, the pause for drawing after 0.8 s.
    gameSeconds(0.48f);
    EXPECT_EQ(started.size(), 1u);
    gameSeconds(0.04f);
    EXPECT_EQ(started.back(), Tap::tap_2_huaDong);
    EXPECT_TRUE(part("guideDraw")->activeSelf());
    gameSeconds(0.3f);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);

    // A drawn line completes it: the overlay goes, the game runs, 3 is stored.
    complete(Tap::tap_2_huaDong);
    EXPECT_FALSE(frameObj()->child(2)->activeSelf());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(guide->tapNum, 3);
    EXPECT_EQ(engine::storage::settings().getInt("isGuide", -1), 3);
}

TEST_F(BattleFrameTest, ACardPickedBeforeThePauseOffersContinueOnceTheGameWaits) {
    guide->tapNum = 1;
    build();
    gameSeconds(2.2f);
    tapThrough("guideClickCard");
    EXPECT_EQ(guide->tapNum, 2);
    EXPECT_FALSE(part("continue")->activeSelf()); // the game does not wait yet
    gameSeconds(0.4f);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(part("continue")->activeSelf());
    tap(onScreen(*guideFindBelow(part("continue"), "continueBtn")));
    EXPECT_EQ(log.count("点击222"), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattleFrameTest, ALineDrawnBeforeTheDrawingPauseLeavesTheGameRunning) {
    guide->tapNum = 1;
    build();
    gameSeconds(2.6f);
    tapThrough("guideClickCard");
    play->Tap2NextGuide();
    gameSeconds(0.6f); // step 2 is up, the pause not yet due
    ASSERT_EQ(started.back(), Tap::tap_2_huaDong);
    complete(Tap::tap_2_huaDong);
    gameSeconds(0.4f);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattleFrameTest, ALaterBattleStartsNoStepOfItsOwn) {
    guide->tapNum = 3;
    build();
    ASSERT_TRUE(frameObj()->activeSelf());
    gameSeconds(3.0f);
    EXPECT_TRUE(started.empty());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattleFrameTest, TheResultOverlaysAimAtTheHomeButtonTheStageCounterCallsFor) {
    guide->tapNum = 3;
    build();
    GameObject* sentinel = GameObject::create("sentinel");
    struct Case {
        int level;
        GameObject* expected; // nullptr: left as it was
    };
    const Case cases[] = {{1, nullptr},
                          {2, &loseHome.button->gameObject()},
                          {3, &winHome.button->gameObject()},
                          {4, &loseHome.button->gameObject()},
                          {5, &winHome.button->gameObject()},
                          {6, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Level[0] " + std::to_string(c.level));
        for (const char* o : {"6", "7"})
            passOf(o)->target = sentinel;
        gameDataManager::Level = {c.level, 1, 1};
        EventCenter::Broadcast(EventType::GuideStart);
        for (const char* o : {"6", "7"})
            EXPECT_EQ(passOf(o)->target.get(), c.expected ? c.expected : sentinel);
    }
}

TEST_F(BattleFrameTest, TheGoHomeStepOnTheWinScreenCompletesThroughItsHomeButton) {
    guide->tapNum = 3;
    gameDataManager::Level = {3, 1, 1};
    build();
    guideTest(); // as the win screen does when it opens
    EXPECT_TRUE(part("6")->activeSelf());
    EXPECT_FALSE(part("7")->activeSelf());
    gameSeconds(0.2f);
    tapThrough("6");
    EXPECT_EQ(guide->tapNum, 4);
    ASSERT_EQ(winHome.clicks->size(), 1u);
    EXPECT_EQ(winHome.clicks->front(), 4);
    EXPECT_TRUE(loseHome.clicks->empty());
}

TEST_F(BattleFrameTest, NextGuideResumesAndAsksForTheNextStepOnlyUpToStepFive) {
    for (int tapNum : {4, 5, 6}) {
        SCOPED_TRACE(tapNum);
        started.clear();
        guide->tapNum = tapNum;
        if (!play) build();
        engine::Time::setTimeScale(0.0f);
        play->nextGuide();
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        gameSeconds(0.6f);
        EXPECT_EQ(started.size(), tapNum <= 5 ? 1u : 0u);
    }
    EXPECT_EQ(log.count("点击引导 "), 3);
    // A hidden frame only logs.
    frameObj()->setActive(false);
    engine::Time::setTimeScale(0.0f);
    play->nextGuide();
    EXPECT_EQ(log.count("点击引导 "), 4);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
}

} // namespace
} // namespace tutorialtest
