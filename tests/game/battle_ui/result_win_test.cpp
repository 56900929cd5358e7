// The win screen: what it shows for the next stage, the reward paid once per
// screen, the video that doubles it, the delayed leave, and the stage counter
// past the end of the stage table.
#include "result_fixture.h"

#include "game/core/EventCenter.h"
#include "game/data/LogiTool.h"

#include <functional>

namespace resulttest {
namespace {

class WinScreenTest : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        // Stage 3 was just won: the counter holds 4, whose record pays 120.
        stage(4).reword = 120;
        stage(4).soilderlevel = 3;
        soldier(0).ISGet = 1;
        soldier(0).CE = 100;
        soldier(1).ISGet = 1;
        soldier(1).CE = 400;
    }
};

TEST_F(WinScreenTest, ShowsTheNextStagesRewardAndBothCombatPowers) {
    win().showWinUI();
    EXPECT_EQ(win().reword, 120);
    EXPECT_EQ(win().coinNum->text(), "+120");
    EXPECT_EQ(textOf(win(), "nextNum"), "4");
    EXPECT_EQ(textOf(win(), "requestCENum"), "400");
    EXPECT_EQ(textOf(win(), "yourCENum"), "250");
    EXPECT_EQ(host->methods().front(), "showBannerAd_ZUL");
    EXPECT_TRUE(isShown(win()));
    EXPECT_TRUE(part(win(), "homeBtn")->activeSelf());

    // The light shows once the fade is done; the video button pulses after 2 s.
    EXPECT_FALSE(part(win(), "EffectsUILight")->activeSelf());
    te.seconds(0.52f);
    EXPECT_FLOAT_EQ(alphaOf(win()), 1.0f);
    EXPECT_TRUE(part(win(), "EffectsUILight")->activeSelf());
    te.seconds(1.6f);
    GameObject* video = part(win(), "videoBtn");
    const float before = video->transform().localScale().x;
    te.seconds(0.4f);
    EXPECT_NE(video->transform().localScale().x, before);
    EXPECT_EQ(gameDataManager::coin, 0) << "showing pays nothing";
}

TEST_F(WinScreenTest, OnlyOwnedCardsInTheQueueCountForThePlayersPower) {
    struct Case {
        std::vector<int> queue;
        std::vector<int> owned; // type indexes owned
        const char* shown;
    };
    const Case cases[] = {
        {{1, 2, 0, 0, 0}, {0, 1}, "250"}, {{1, 2, 2, 0, 0}, {0, 1}, "300"},
        {{1, 2, 3, 0, 0}, {0, 1}, "250"}, // type 3 is not owned
        {{3, 0, 0, 0, 0}, {0, 1}, "0"},   // no owned card in the queue
        {{0, 0, 0, 0, 0}, {0, 1}, "0"},
    };
    for (const Case& c : cases) {
        for (auto& r : soliderDataManager::Instance->data)
            r.ISGet = 0;
        for (int i : c.owned)
            soldier(i).ISGet = 1;
        gameDataManager::BattleQueue = c.queue;
        win().showWinUI();
        EXPECT_EQ(textOf(win(), "yourCENum"), c.shown) << LogiTool::ArryToString(c.queue);
    }
}

// Every way of pressing the buttons pays the reward for leaving once; a
// watched video adds twice the reward once.
TEST_F(WinScreenTest, TheRewardIsPaidOncePerScreen) {
    host->setRewardAnswer(TestHost::RewardAnswer::Immediately);
    struct Case {
        const char* presses;
        std::vector<std::string> steps;
        int coins;
    };
    const Case cases[] = {
        {"next", {"nextBtn"}, 120},
        {"home", {"homeBtn"}, 120},
        {"home three times", {"homeBtn", "homeBtn", "homeBtn"}, 120},
        {"next then home", {"nextBtn", "homeBtn"}, 120},
        {"video then next", {"videoBtn", "nextBtn"}, 360},
        {"video twice then home", {"videoBtn", "videoBtn", "homeBtn"}, 360},
        {"shown again, then home", {"show", "homeBtn", "show", "homeBtn"}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        // A fresh win screen per case, as each battle has its own.
        GameObject* holder = GameObject::create("holder", canvas.get());
        content::buildResultScreens(holder);
        te.steps(1);
        winUI& screen = *registry->winUI.get();
        gameDataManager::coin = 1000;
        screen.showWinUI();
        for (const std::string& step : c.steps) {
            if (step == "show")
                screen.showWinUI();
            else
                click(screen, step);
            te.seconds(0.2f);
        }
        EXPECT_EQ(gameDataManager::coin, 1000 + c.coins);
        EXPECT_EQ(storedCoin(), std::to_string(1000 + c.coins));
        engine::destroy(holder);
        te.steps(1);
    }
}

TEST_F(WinScreenTest, AVideoNotWatchedPaysNothingAndKeepsTheButton) {
    host->setRewardAnswer(TestHost::RewardAnswer::Never);
    win().showWinUI();
    click(win(), "videoBtn");
    te.seconds(1.0f);
    EXPECT_EQ(gameDataManager::coin, 0);
    EXPECT_TRUE(part(win(), "videoBtn")->activeSelf());
    EXPECT_EQ(hostCalls("showRewardedVideoAd_ZUL"), 1);
}

TEST_F(WinScreenTest, AWatchedVideoPaysDoubleAndHidesTheButton) {
    host->setRewardAnswer(TestHost::RewardAnswer::OnDemand);
    win().showWinUI();
    click(win(), "videoBtn");
    EXPECT_EQ(gameDataManager::coin, 0);
    ASSERT_TRUE(host->deliverReward());
    EXPECT_EQ(gameDataManager::coin, 240);
    EXPECT_FALSE(part(win(), "videoBtn")->activeSelf());
    te.seconds(0.3f);
    EXPECT_FLOAT_EQ(win().coinNum->gameObject().transform().localScale().x, 0.0f);
}

TEST_F(WinScreenTest, AVideoRewardArrivingAfterTheScreenIsGonePaysNothing) {
    host->setRewardAnswer(TestHost::RewardAnswer::OnDemand);
    win().showWinUI();
    click(win(), "videoBtn");
    engine::destroy(&win().gameObject());
    te.steps(1);
    EXPECT_TRUE(host->deliverReward());
    EXPECT_EQ(gameDataManager::coin, 0);
}

TEST_F(WinScreenTest, LeavingLoadsTheNextSceneOneSecondLater) {
    struct Case {
        const char* button;
        const char* scene;
        bool backMain;
    };
    for (const Case c : {Case{"nextBtn", "battleScene", false}, Case{"homeBtn", "mainScene", true}}) {
        SCOPED_TRACE(c.button);
        // Each case in a scene of its own: the load ends the screens' scene.
        loaded.clear();
        gameDataManager::isBackMain = false;
        gameDataManager::coin = 0;
        registry = GameObject::create("playSceneManager")->addComponent<playSceneManager>();
        GameObject* cv = GameObject::create("Canvas");
        cv->addComponent<engine::ui::Canvas>();
        content::buildResultScreens(cv);
        te.steps(1);
        registry->winUI->showWinUI();
        click(*registry->winUI.get(), c.button);
        EXPECT_EQ(gameDataManager::coin, 120) << "paid at the press";
        te.seconds(0.9f);
        EXPECT_TRUE(loaded.empty());
        EXPECT_FALSE(gameDataManager::isBackMain);
        te.seconds(0.6f); // the load builds over a few frames
        EXPECT_EQ(gameDataManager::isBackMain, c.backMain);
        EXPECT_EQ(loaded, std::vector<std::string>({c.scene}));
        EXPECT_FALSE(registry) << "the screens' scene has ended";
    }
}

TEST_F(WinScreenTest, ASecondPressStartsNoSecondLoad) {
    win().showWinUI();
    click(win(), "nextBtn");
    EXPECT_FALSE(part(win(), "nextBtn")->activeSelf());
    click(win(), "homeBtn");
    te.seconds(2.0f);
    EXPECT_EQ(loaded, std::vector<std::string>({"battleScene"}));
    EXPECT_FALSE(gameDataManager::isBackMain);
}

TEST_F(WinScreenTest, TheFirstWinOfANewPlayerHasNoHomeButtonAndSomeWinsCallTheTutorial) {
    int guideTests = 0;
    EventCenter::AddListener(EventType::GuideTest, this, "test", [&guideTests] { ++guideTests; });
    struct Case {
        int level0;
        bool home;
        int guide;
    };
    for (const Case c : {Case{2, false, 0}, Case{3, true, 1}, Case{4, true, 0}, Case{5, true, 1}}) {
        SCOPED_TRACE(c.level0);
        guideTests = 0;
        GameObject* holder = GameObject::create("holder", canvas.get());
        content::buildResultScreens(holder);
        te.steps(1);
        gameDataManager::Level = {c.level0, 1, 1};
        winUI& screen = *registry->winUI.get();
        screen.showWinUI();
        EXPECT_EQ(part(screen, "homeBtn")->activeSelf(), c.home);
        EXPECT_EQ(guideTests, c.guide);
        engine::destroy(holder);
    }
    EventCenter::RemoveListener(EventType::GuideTest, this, "test");
}

class WinScreenWithoutScenesTest : public WinScreenTest {
protected:
    void SetUp() override {
        withScenes = false;
        WinScreenTest::SetUp();
    }
};

// While the scene to go to is missing the screen stays and its buttons work
// again, but leaving is still paid only once.
TEST_F(WinScreenWithoutScenesTest, ALoadThatCannotStartKeepsTheButtonsAndPaysNoMore) {
    win().showWinUI();
    for (int i = 0; i < 3; ++i) {
        click(win(), "homeBtn");
        te.seconds(1.1f);
    }
    EXPECT_EQ(gameDataManager::coin, 120);
    EXPECT_EQ(log.countContaining("mainScene"), 3) << "each press tried to load again";
}

// Past the end of the table there is no record of the next stage: the screen
// shows and pays what the last record gives, once, and never fails.
TEST_F(WinScreenTest, PastTheEndOfTheTableTheLastStagesRewardIsPaidOnce) {
    const checkDataOne last = checkDataManager::Instance->data.back();
    const int count = static_cast<int>(checkDataManager::Instance->data.size());
    gameDataManager::Level = {count + 1, 1, 1};
    win().showWinUI();
    EXPECT_EQ(win().coinNum->text(), "+" + std::to_string(last.reword));
    EXPECT_EQ(textOf(win(), "nextNum"), std::to_string(count + 1));
    EXPECT_EQ(textOf(win(), "requestCENum"), std::to_string(checkDataManager::requestedCE(last)));
    click(win(), "homeBtn");
    click(win(), "nextBtn");
    EXPECT_EQ(gameDataManager::coin, last.reword);
}

TEST_F(WinScreenTest, WithoutAStageTableTheWinPaysNothingAndShowsZero) {
    checkDataManager::Instance->data.clear();
    win().showWinUI();
    EXPECT_EQ(win().coinNum->text(), "+0");
    EXPECT_EQ(textOf(win(), "requestCENum"), "0");
    click(win(), "nextBtn");
    EXPECT_EQ(gameDataManager::coin, 0);
}

} // namespace
} // namespace resulttest
