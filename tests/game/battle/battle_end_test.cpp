// The end of a battle: once only, the slow motion, the save on a win and the
// hand-over to the result screens; and the lists of living units.
#include "BattleTestSupport.h"

#include "game/core/EventCenter.h"

namespace battletest {
namespace {

// Checks what gameOver sets off and how the lists of living units shrink. The fixture builds a
// stage without enemy units and records two signals: the GameOver event, which comes at once with
// the side whose leader fell, and the director's result callback, which comes after the slow
// motion. Tests first run the set-up, because an end before that is ignored, then call gameOver
// directly and step past the delay. Comparing the two lists shows both the order and that neither
// signal repeats.
class BattleEndTest : public BattleTest {
protected:
    std::vector<int> overs;
    std::vector<int> results; // 1 win, 0 loss

    void SetUp() override {
        BattleTest::SetUp();
        // Starting at stage 3 makes the saved advance visible: a win must give 4, a loss must
        // leave 3.
        gameDataManager::Level = {3, 1, 1};
        checkDataOne& stage = checkDataManager::Instance->data[2]; // stage 3
        // With all four slots empty no wave goes out, so the unit counts hold just what a test
        // places.
        stage.unit1 = stage.unit2 = stage.unit3 = stage.unit4 = 0;
        Nativebridge::Instance()->Init();
        buildArena();
        gm->onResult = [this](bool win) { results.push_back(win ? 1 : 0); };
        EventCenter::AddListener<int>(EventType::GameOver, this, "test",
                                      [this](int f) { overs.push_back(f); });
    }
    void TearDown() override {
        // The listener captures this fixture, and the event centre outlives it, so it must be
        // removed before the fixture goes.
        EventCenter::RemoveListener<int>(EventType::GameOver, this, "test");
        BattleTest::TearDown();
    }
};

TEST_F(BattleEndTest, AWinSavesTheStageAtOnceAndHandsOverAfterTwoGameSeconds) {
    startBattle();
    const glm::vec3 camStart = cam->transform().position();
    // Drops the lines of the set-up, so the bridge calls found below belong to the end of the
    // battle.
    log.clear();
    gm->gameOver(1);
    EXPECT_EQ(overs, std::vector<int>({1}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FALSE(gm->canClick);
    EXPECT_TRUE(log.has(bridgeLine("VibrateLong")));
    EXPECT_TRUE(log.has(bridgeLine("StopRecord")));
    EXPECT_EQ(gameDataManager::Level[0], 4);
    EXPECT_EQ(engine::storage::settings().getString("Level").value_or(""), "4,1,1");

    // 2 s of game time are 4 s of real time at half speed.
    te.seconds(3.9f);
    EXPECT_TRUE(results.empty());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // Halfway toward the fallen leader.
    const glm::vec3 focus = gm->enemy_leader->transform().position();
    EXPECT_NEAR(glm::distance(cam->transform().position(), camStart + (focus - camStart) * 0.5f), 0.0f,
                1e-3f);
    // Now 4.1 s of real time have passed, 2.05 s of game time, just beyond the delay.
    te.seconds(0.2f);
    EXPECT_EQ(results, std::vector<int>({1}));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(gm->blackPanel->activeSelf());
    EXPECT_TRUE(log.has("battle won: result screens open"));
}

TEST_F(BattleEndTest, ALossSavesNothing) {
    startBattle();
    gm->gameOver(0);
    EXPECT_EQ(gameDataManager::Level[0], 3);
    EXPECT_FALSE(engine::storage::settings().getString("Level").has_value());
    te.seconds(4.1f);
    EXPECT_EQ(results, std::vector<int>({0}));
    EXPECT_TRUE(log.has("battle lost: result screens open"));
}

TEST_F(BattleEndTest, OnlyTheFirstEndCounts) {
    startBattle();
    gm->gameOver(1);
    // The second call names the other side, so if it counted it would show up as another event and
    // another result.
    gm->gameOver(0);
    EXPECT_EQ(overs, std::vector<int>({1}));
    EXPECT_EQ(gameDataManager::Level[0], 4);
    te.seconds(5.0f);
    EXPECT_EQ(results, std::vector<int>({1}));
    EXPECT_EQ(log.count(bridgeLine("VibrateLong")), 1);
}

TEST_F(BattleEndTest, NoEndDuringTheSetUp) {
    // One step starts the set-up but does not finish it, so gameOver must change nothing, neither
    // stage nor time scale.
    te.steps(1);
    gm->gameOver(1);
    EXPECT_TRUE(overs.empty());
    EXPECT_EQ(gameDataManager::Level[0], 3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(BattleEndTest, TheHandOverDiesWithTheDirector) {
    startBattle();
    gm->gameOver(1);
    engine::destroy(&gm->gameObject());
    // Longer than the 4 s of real time a hand-over takes, so a surviving one would have fired.
    te.seconds(5.0f);
    EXPECT_TRUE(results.empty());
}

TEST_F(BattleEndTest, ADeadUnitLeavesOnlyItsOwnList) {
    startBattle();
    gm->setSoldier({0, 0, 0}, 0, 0);
    gm->setSoldier({0, 0, 5}, 0, 1);
    ASSERT_EQ(count(0), 2);
    const std::string name = gm->own_soldierGroup[1]->name();
    // Death is reported by unit name alone. Both sides hold the same type here, so the lists stay
    // right only if names differ across sides.
    EventCenter::Broadcast(EventType::SoldierDeath_toMain, name);
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(count(1), 2);
    EXPECT_NE(gm->own_soldierGroup[0]->name(), name);
    // A name that matches no unit must leave both lists as they are.
    EventCenter::Broadcast(EventType::SoldierDeath_toMain, std::string("nobody"));
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(count(1), 2);
}

} // namespace
} // namespace battletest
