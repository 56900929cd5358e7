// A whole battle in the game's own scene with the real units: the player
// places nothing, the enemy's waves march on the player's leader and topple
// it, and the battle ends once with a loss.
#include "BattleTestSupport.h"

#include "content/battle/BattleScene.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/core/EventCenter.h"

namespace battletest {
namespace {

class FullBattleTest : public BattleTest {
protected:
    engine::anim::AnimationSystem animation{te.engine};
    engine::nav::NavSystem navigation{te.engine};
    engine::PhysicsWorld physics{te.engine};
};

TEST_F(FullBattleTest, AnUndefendedLeaderFallsAndTheBattleIsLostOnce) {
    Nativebridge::Instance()->Init();
    gameDataManager::Level = {5, 1, 1};
    te.engine.scenes().dontDestroyOnLoad(services.get());
    te.engine.scenes().registerScene(content::kBattleScene, content::buildBattleScene);
    ASSERT_TRUE(te.engine.scenes().loadScene(content::kBattleScene));
    te.steps(1);
    gm = playSceneManager::Instance->gamePlayManager;
    ASSERT_TRUE(gm);
    bool lost = false;
    gm->onResult = [&lost](bool win) { lost = !win; };
    int overs = 0;
    EventCenter::AddListener<int>(EventType::GameOver, this, "count", [&overs](int f) {
        EXPECT_EQ(f, 0);
        ++overs;
    });

    // Up to three minutes of game time.
    for (int i = 0; i < 9000 && !gm->isOver(); ++i)
        te.steps(1);
    ASSERT_TRUE(gm->isOver());
    EXPECT_EQ(gm->own_leader->getComponent<roleProperties>()->Action_type, ActionType::dide);
    playUIManager* ui = playSceneManager::Instance->playUI.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(textOf(ui->leaderHPFrame->child(0)->find("hp")), "0");
    te.seconds(4.2f);
    EXPECT_TRUE(lost);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(gameDataManager::Level[0], 5);
    EXPECT_TRUE(log.has("battle lost: result screens open"));
    EventCenter::RemoveListener<int>(EventType::GameOver, this, "count");
}

} // namespace
} // namespace battletest
