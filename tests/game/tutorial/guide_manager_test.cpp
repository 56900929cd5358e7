// The tutorial's state machine: where a run resumes, which step a GuideTest
// starts, how completions move the progress, what is stored and when the
// tutorial ends, and the one manager that outlives scene loads.
#include "game/tutorial/guideManager.h"

#include "FreshInstall.h"
#include "engine/core/GameObject.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/EventCenter.h"
#include "game/data/gameDataManager.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using Tap = guideManager::guideTap;

// Drives guideManager through EventCenter and watches three results: tapNum, the settings store
// and the steps noted at GuideStart. A manager reads the stored progress as it is added, GuideTest
// then starts the step whose value equals tapNum, and GuideComplete moves tapNum to the value
// after the completed step. The number in a step's name is not its value: completing
// tap_8_moveCard gives 7. FreshInstall must be in place before a manager is made, since it
// supplies the empty store and the listener that fills started.
class GuideManagerTest : public ::testing::Test {
protected:
    testsupport::TestEngine te;
    testsupport::LogCapture log;
    std::vector<Tap> started; // theTap at every GuideStart
    std::optional<tutorialtest::FreshInstall> fresh;

    void SetUp() override { fresh.emplace(started); }
    // Dropped here, while the engine member still exists, so the listener and the static game data
    // are put back before the engine goes.
    void TearDown() override { fresh.reset(); }

    // The progress can be checked right after this returns, with no engine step between.
    static guideManager* makeManager() {
        return GameObject::create("guideManager")->addComponent<guideManager>();
    }
    // Empty when nothing was ever stored, which the tests keep apart from a stored 0.
    static std::optional<int> stored() { return engine::storage::settings().getInt(guideManager::kStoreKey); }
    static void complete(Tap tap) { EventCenter::Broadcast(EventType::GuideComplete, tap); }
    static void test() { EventCenter::Broadcast(EventType::GuideTest); }
};

TEST_F(GuideManagerTest, AFreshInstallStartsTheTutorialAtStepZero) {
    guideManager* m = makeManager();
    EXPECT_EQ(guideManager::Instance.get(), m);
    EXPECT_TRUE(gameDataManager::isGuide);
    EXPECT_EQ(m->tapNum, 0);
    test();
    EXPECT_EQ(started, std::vector<Tap>{Tap::tap_0_start});
    EXPECT_FALSE(stored()); // starting a step stores nothing
}

TEST_F(GuideManagerTest, TheStoredProgressDecidesWhereTheRunResumes) {
    struct Case {
        std::optional<int> store;
        int tapNum;
        bool running;
    };
    const Case cases[] = {
        {std::nullopt, 0, true}, {3, 3, true}, {5, 5, true}, {8, 8, true},
        {9, 9, false},  // finished: no step ever starts again
        {12, 9, false}, // a damaged value past the end counts as finished
        {-4, 0, true},  // and one below the start as a fresh start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store ? std::to_string(*c.store) : "absent");
        // Each case gets an empty store, filled before the manager is added, because that is when
        // it is read. Otherwise the value of the previous case would carry over into the "absent"
        // one.
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
        if (c.store) engine::storage::settings().setInt(guideManager::kStoreKey, *c.store);
        // Set to false first, so that a true afterwards can only come from the manager.
        gameDataManager::isGuide = false;
        started.clear();
        GameObject* obj = GameObject::create("guideManager");
        guideManager* m = obj->addComponent<guideManager>();
        EXPECT_EQ(m->tapNum, c.tapNum);
        EXPECT_EQ(gameDataManager::isGuide, c.running);
        test();
        // A running tutorial starts exactly the step with the resumed value, so a stored 5 gives
        // the step of value 5.
        if (c.running)
            EXPECT_EQ(started, std::vector<Tap>{static_cast<Tap>(c.tapNum)});
        else
            EXPECT_TRUE(started.empty());
        // The old manager must be gone before the next case, or the new one would be the second
        // and remove itself.
        engine::destroy(obj);
        te.steps(1);
    }
}

TEST_F(GuideManagerTest, ACompletionSetsTheProgressToTheStepAfterItAndStoresItFromThreeOn) {
    struct Case {
        int from;
        Tap done;
        int tapNum;
        std::optional<int> store;
    };
    // The first two rows store nothing, so a run that ends during steps 0 to 2 resumes from 0.
    // Completing tap_2_huaDong gives 3, the first progress that is kept.
    const Case cases[] = {
        {0, Tap::tap_0_start, 1, std::nullopt},
        {1, Tap::tap_1_clickCard, 2, std::nullopt},
        {2, Tap::tap_2_huaDong, 3, 3},
        {4, Tap::tap_6_openCardUI, 5, 5},
        {6, Tap::tap_8_moveCard, 7, 7},
        // A completion of an earlier step moves the progress back.
        {5, Tap::tap_4_gameOver, 4, 4},
        // A completion that skips ahead is taken as it comes.
        {0, Tap::tap_9_gameOver, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(guideTapName(c.done) + " from " + std::to_string(c.from));
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
        GameObject* obj = GameObject::create("guideManager");
        guideManager* m = obj->addComponent<guideManager>();
        // Sets the starting point directly, without the events, so that only the completion below
        // can write to the store.
        m->tapNum = c.from;
        complete(c.done);
        EXPECT_EQ(m->tapNum, c.tapNum);
        // theTap keeps the step just completed, while tapNum already points to the one after it.
        EXPECT_EQ(m->theTap, c.done);
        EXPECT_EQ(stored(), c.store);
        EXPECT_TRUE(gameDataManager::isGuide);
        engine::destroy(obj);
        te.steps(1);
    }
}

TEST_F(GuideManagerTest, TheEndMarkerIsNeverTakenAsACompletion) {
    guideManager* m = makeManager();
    // Progress and step are set to values other than the starting ones, so a change in either
    // direction would be noticed.
    m->tapNum = 4;
    m->theTap = Tap::tap_4_gameOver;
    complete(Tap::tap_00_gameOver);
    EXPECT_EQ(m->tapNum, 4);
    EXPECT_EQ(m->theTap, Tap::tap_4_gameOver);
    EXPECT_FALSE(stored());
    EXPECT_TRUE(gameDataManager::isGuide);
}

TEST_F(GuideManagerTest, CompletingTheUpgradeStepEndsTheTutorialLogsAndSaves) {
    guideManager* m = makeManager();
    // 8 is the last step that can run, and completing it gives 9, the value that counts as
    // finished on the next start.
    m->tapNum = 8;
    // An arbitrary amount that serves as a marker: finding it in the store shows that more than
    // the tutorial's own key was written.
    gameDataManager::coin = 77;
    complete(Tap::tap_10_openLevel);
    EXPECT_EQ(m->tapNum, 9);
    EXPECT_FALSE(gameDataManager::isGuide);
    EXPECT_EQ(stored(), 9);
    EXPECT_EQ(log.count("结束引导 tap_10_openLevel"), 1);
    // The whole progress was saved with it.
    EXPECT_EQ(engine::storage::settings().getInt("coin", -1), 77);
    EXPECT_EQ(engine::storage::settings().getString("Level", ""), "1,1,1");
    // Over: a later GuideTest starts nothing.
    test();
    EXPECT_TRUE(started.empty());
    // FreshInstall does not restore coin, so the test does it to keep the amount from reaching
    // later tests.
    gameDataManager::coin = 0;
}

TEST_F(GuideManagerTest, WithoutAManagerReadersSeeTheTutorialAtRest) {
    // With no manager the static readers fall back to 0 and tap_0_start, so callers need no check
    // of their own.
    EXPECT_FALSE(guideManager::Instance);
    EXPECT_EQ(guideManager::currentTapNum(), 0);
    EXPECT_EQ(guideManager::currentTap(), Tap::tap_0_start);
    GameObject* obj = GameObject::create("guideManager");
    obj->addComponent<guideManager>()->tapNum = 2;
    EXPECT_EQ(guideManager::currentTapNum(), 2);
    engine::destroy(obj);
    // The step completes the destruction, after which Instance is empty and the readers return to
    // their resting values.
    te.steps(1);
    EXPECT_EQ(guideManager::currentTapNum(), 0);
    // It took its listeners with it.
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GuideTest));
    // A listener left behind would be called for a manager that no longer exists.
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GuideComplete));
}

TEST_F(GuideManagerTest, TheManagerOutlivesSceneLoadsAndASecondOneRemovesItself) {
    // Counts the scene's builds, so that the test can prove a second manager was really made and
    // did not pass for want of one.
    int built = 0;
    te.engine.scenes().registerScene("first", [&built](engine::Scene&) {
        ++built;
        GameObject::create("guideManager")->addComponent<guideManager>();
    });
    te.engine.scenes().registerScene("mainScene", [](engine::Scene&) {});
    ASSERT_TRUE(te.engine.scenes().loadScene("first"));
    te.steps(1);
    // A separate reference to the first manager, so its survival can be checked independently of
    // what Instance points to.
    const engine::Ref<guideManager> first = guideManager::Instance;
    ASSERT_TRUE(first);
    // Nothing is stored at this point, so a manager that read the store again would fall back to
    // 0, and the 4 would be lost.
    first->tapNum = 4;

    ASSERT_TRUE(te.engine.scenes().loadScene("mainScene"));
    te.steps(1);
    EXPECT_TRUE(first);
    EXPECT_EQ(guideManager::Instance, first);

    // The first scene again: its new manager goes, the first keeps its state.
    gameDataManager::isGuide = false;
    // With an empty store, a manager that ran its normal start would set isGuide to true. The
    // false set just above therefore reveals whether the second one got that far.
    ASSERT_TRUE(te.engine.scenes().loadScene("first"));
    te.steps(2);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(first);
    EXPECT_EQ(guideManager::Instance, first);
    EXPECT_EQ(first->tapNum, 4);
    EXPECT_FALSE(gameDataManager::isGuide); // the one that left changed nothing
    // Two listeners would start the step twice for a single GuideTest.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::GuideTest), 1u);
    // Puts back the running state cleared for the check above before a step is asked for. Progress
    // 4 then starts tap_6_openCardUI, once.
    gameDataManager::isGuide = true;
    test();
    EXPECT_EQ(started, std::vector<Tap>{Tap::tap_6_openCardUI});
}

} // namespace
