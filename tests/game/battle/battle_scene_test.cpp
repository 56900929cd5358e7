// The battle scene as built for the game: its content contract with the
// director, and a stroke drawn through the scene's own camera.
#include "BattleTestSupport.h"

#include "content/battle/BattleScene.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Raycast.h"
#include "game/data/LogiTool.h"

namespace battletest {
namespace {

// Runs the director inside the scene the game itself builds, in place of the hand-made arena.
// SetUp clears the first stage's enemy slots, loads the scene, steps one frame and then takes the
// director, interface and camera from the scene's registry, so the inherited helpers work on the
// real objects. The tests check that the director's references are filled, that cards choose a
// type once the battle runs, and that a pointer stroke travels through camera, interface and
// ground to become units.
class BattleSceneTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        checkDataOne& stage = checkDataManager::Instance->data[0];
        stage.unit1 = stage.unit2 = stage.unit3 = stage.unit4 = 0;
        // Without this the load would take the tables away with the old scene, and the director
        // would have no stage to read.
        te.engine.scenes().dontDestroyOnLoad(services.get());
        te.engine.scenes().registerScene(content::kBattleScene, content::buildBattleScene);
        ASSERT_TRUE(te.engine.scenes().loadScene(content::kBattleScene));
        te.steps(1);
        // These checks come before the handles are used. A fatal failure in SetUp also makes
        // GoogleTest skip the test body, so no test runs on an empty handle.
        ASSERT_TRUE(playSceneManager::Instance);
        gm = playSceneManager::Instance->gamePlayManager;
        ui = playSceneManager::Instance->playUI;
        ASSERT_TRUE(gm);
        ASSERT_TRUE(ui);
        cam = gm->mainCamera;
    }
};

TEST_F(BattleSceneTest, TheSceneHoldsWhatTheDirectorNeeds) {
    EXPECT_TRUE(gm->soldierFrame);
    EXPECT_TRUE(gm->lineFrame);
    EXPECT_NE(gm->linePre, nullptr);
    EXPECT_TRUE(gm->TrailingEffect);
    EXPECT_FALSE(gm->blackPanel->activeSelf());
    EXPECT_TRUE(gm->own_Material);
    EXPECT_TRUE(gm->enemy_Material);
    ASSERT_TRUE(gm->Environment);
    ASSERT_EQ(gm->Environment->childCount(), 4u);
    EXPECT_TRUE(gm->Environment->child(0)->activeSelf());
    EXPECT_TRUE(gm->Environment->child(1)->activeSelf()); // stage page 0
    EXPECT_FALSE(gm->Environment->child(2)->activeSelf());

    ASSERT_TRUE(gm->own_leader);
    ASSERT_TRUE(gm->enemy_leader);
    EXPECT_EQ(gm->own_leader->name(), "own_leader");
    EXPECT_EQ(gm->enemy_leader->name(), "enemy_leader");
    const auto* ownRole = gm->own_leader->getComponent<roleProperties>();
    ASSERT_NE(ownRole, nullptr);
    EXPECT_EQ(ownRole->force, 0);
    EXPECT_EQ(ownRole->Attribute.OCC, "leader");
    EXPECT_FLOAT_EQ(ownRole->Attribute.HP, content::battle::kLeaderHP);
    EXPECT_EQ(gm->enemy_leader->getComponent<roleProperties>()->force, 1);

    // Both bars show full energy; the first card of the queue is chosen.
    te.seconds(0.2f);
    EXPECT_EQ(textOf(energyBar(0)->find("expNum")), "50");
    // The fill height is energy over limit times 380, so 50 of 50 gives the full 380.
    EXPECT_FLOAT_EQ(energyBar(0)->find("mask")->child(0)->rectTransform().sizeDelta.y, 380.0f);
    EXPECT_EQ(gm->soliderChoiceID, 0);
}

TEST_F(BattleSceneTest, ACardChoosesTheTypeOnceTheBattleRuns) {
    ui->clickCard(1);
    EXPECT_EQ(gm->soliderChoiceID, 0); // not yet running
    te.seconds(gamePlayManager::kStartDelay);
    ui->clickCard(1);
    // Slot 1 of the queue holds 2, which is type index 1.
    EXPECT_EQ(gm->soliderChoiceID, 1);
    // Slot 3 holds 0, so the click must leave the earlier choice standing.
    ui->clickCard(3); // an empty slot
    EXPECT_EQ(gm->soliderChoiceID, 1);
}

TEST_F(BattleSceneTest, AStrokeOnTheGroundPlacesPairsAlongIt) {
    te.seconds(gamePlayManager::kStartDelay);
    ASSERT_TRUE(gm->canClick);
    const glm::vec3 a{-2.0f, 0.0f, -6.0f};
    {
        // Checks the path by itself first: if the ray misses the ground, the failure is reported
        // here and not as a wrong unit count later.
        const auto hit = engine::Physics::raycastFromScreen(*cam, screenOf(a), 100.0f, engine::layerMask(8));
        ASSERT_TRUE(hit.has_value()) << screenOf(a).x << "," << screenOf(a).y;
        EXPECT_EQ(hit->gameObject->name(), "PlaneGround");
        // Nothing of the interface stands over this point of the ground.
        engine::Input::injectPointerMove(screenOf(a).x, screenOf(a).y);
        // The interface check below follows a frame in which the pointer already rests on the
        // point.
        te.steps(1);
        engine::GameObject* front = engine::ui::raycastFront(screenOf(a));
        // The message is evaluated only when the check fails, and then front is not null.
        EXPECT_EQ(front, nullptr) << front->name();
    }
    press(a);
    te.steps(1);
    // The press alone places one pair, before any movement.
    ASSERT_EQ(count(0), 2);
    moveTo(a + glm::vec3(1.2f, 0.0f, 0.0f));
    te.steps(1);
    // Moving 1.2 units adds two more pairs: 2 + 2 * 2 = 6.
    EXPECT_EQ(count(0), 6);
    release(a + glm::vec3(1.2f, 0.0f, 0.0f));
    te.steps(1);
    EXPECT_FALSE(gm->cloneLine);
    // Releasing lets go of the line at once, but its object stays under lineFrame for a while and
    // is gone 2.5 s later.
    EXPECT_EQ(gm->lineFrame->childCount(), 1u);
    EXPECT_EQ(gm->own_soldierGroup[0]->parent(), gm->soldierFrame.get());
    te.seconds(2.5f);
    EXPECT_EQ(gm->lineFrame->childCount(), 0u);
}

} // namespace
} // namespace battletest
