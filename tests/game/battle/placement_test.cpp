// Placing soldiers by drawing on the ground with the pointer.
#include "BattleTestSupport.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/EventCenter.h"
#include "game/tutorial/guideManager.h"

#include <cmath>

namespace battletest {
namespace {

class PlacementTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // No enemy types: the enemy places nothing and leaves the lists to us.
        checkDataOne& stage = checkDataManager::Instance->data[0];
        stage.unit1 = stage.unit2 = stage.unit3 = stage.unit4 = 0;
        buildArena();
        startBattle();
        gm->soliderChoiceID = 0; // Swordsman
        record(0).EXP = 5;
    }
    GameObject* unit(int i) const { return gm->own_soldierGroup[static_cast<std::size_t>(i)].get(); }
};

TEST_F(PlacementTest, APressOnTheGroundPlacesOnePairAndSpendsOnce) {
    const glm::vec3 at{1.0f, 0.0f, -3.0f};
    press(at);
    te.steps(1);
    ASSERT_EQ(count(0), 2);
    EXPECT_EQ(gm->Exp[0], 45);
    EXPECT_TRUE(gm->cloneLine);
    const glm::vec3 a = unit(0)->transform().position();
    const glm::vec3 b = unit(1)->transform().position();
    EXPECT_NEAR(a.x, 1.0f, 1e-3f);
    EXPECT_NEAR(a.z, -3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(a.y, 0.1f);
    EXPECT_NEAR(b.z - a.z, 0.1f, 1e-5f);
    EXPECT_EQ(unit(0)->name(), "Swordsman_1");
    EXPECT_EQ(unit(1)->name(), "Swordsman_2");
    auto* role = unit(0)->getComponent<roleProperties>();
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->force, 0);
    EXPECT_EQ(role->typeID, 0);
    EXPECT_EQ(unit(0)->parent(), frame.get());
    release(at);
    te.steps(1);
    EXPECT_FALSE(gm->cloneLine);
}

TEST_F(PlacementTest, APressOffTheGroundOrWithoutEnergyPlacesNothing) {
    // Beside the ground plane.
    press({30.0f, 0.0f, 0.0f});
    te.steps(1);
    release({30.0f, 0.0f, 0.0f});
    te.steps(1);
    EXPECT_EQ(count(0), 0);

    gm->Exp[0] = 4;
    press({0.0f, 0.0f, 0.0f});
    te.steps(1);
    EXPECT_EQ(count(0), 0);
    EXPECT_FALSE(gm->cloneLine);
}

TEST_F(PlacementTest, ExactEnergyPlacesOnePairAndTheSameFrameKeepsTheLine) {
    gm->Exp[0] = 5;
    gm->add_Exp_baseNum[0] = -1000; // no refill during the test
    press({0.0f, 0.0f, 0.0f});
    te.steps(1);
    EXPECT_EQ(count(0), 2);
    EXPECT_EQ(gm->Exp[0], 0);
    // The hold of the press frame ends the line: too little energy left.
    EXPECT_FALSE(gm->cloneLine);
}

struct DragCase {
    float distance;
    int pairs;
};

class DragRuleTest : public PlacementTest, public ::testing::WithParamInterface<DragCase> {};

// Drag steps straight from the anchor, set through linePutSoldier so that the
// distance is exact.
TEST_P(DragRuleTest, PlacesOnePairPerHalfUnit) {
    const DragCase c = GetParam();
    const glm::vec3 anchor{0.0f, 0.0f, -2.0f};
    gm->linePutSoldier(anchor, true);
    ASSERT_EQ(count(0), 2);
    const glm::vec3 to = anchor + glm::vec3(c.distance, 0.0f, 0.0f);
    gm->linePutSoldier(to, false);
    EXPECT_EQ(count(0), 2 + 2 * c.pairs);
    EXPECT_EQ(gm->Exp[0], 50 - 5 * (1 + c.pairs));
    if (c.pairs == 0) {
        EXPECT_EQ(gm->soliderSet_LastPos, anchor);
        return;
    }
    EXPECT_EQ(gm->soliderSet_LastPos, to);
    // The first pair of the step stands at the pointer, the next ones back
    // toward the anchor.
    for (int i = 0; i < c.pairs; ++i) {
        const glm::vec3 p = unit(2 + 2 * i)->transform().position();
        const float expected = c.distance - c.distance / static_cast<float>(c.pairs) * static_cast<float>(i);
        EXPECT_NEAR(p.x, expected, 1e-5f);
        EXPECT_NEAR(p.z, -2.0f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, DragRuleTest,
                         ::testing::Values(DragCase{0.3f, 0}, DragCase{0.5f, 0}, DragCase{0.6f, 1},
                                           DragCase{1.0f, 2}, DragCase{1.6f, 3}));

TEST_F(PlacementTest, DraggingThePointerExtendsTheLineAndPlacesAlongIt) {
    const glm::vec3 a{0.0f, 0.0f, -2.0f};
    press(a);
    te.steps(1);
    ASSERT_EQ(count(0), 2);
    moveTo(a + glm::vec3(0.3f, 0.0f, 0.0f)); // under half a unit: line point, no soldiers
    te.steps(1);
    EXPECT_EQ(count(0), 2);
    EXPECT_EQ(gm->lineCount, 1);
    ASSERT_TRUE(gm->lineRender);
    EXPECT_EQ(gm->lineRender->positionCount(), 1);
    EXPECT_TRUE(gm->TrailingEffect->activeSelf());
    moveTo(a + glm::vec3(1.2f, 0.0f, 0.0f)); // 1.2 from the anchor: two pairs
    te.steps(1);
    EXPECT_EQ(count(0), 6);
    EXPECT_NEAR(unit(2)->transform().position().x, 1.2f, 1e-3f);
    EXPECT_NEAR(unit(4)->transform().position().x, 0.6f, 1e-3f);
    // Holding still away from the press point adds a line point every frame.
    te.steps(1);
    EXPECT_EQ(gm->lineCount, 3);
    EXPECT_EQ(count(0), 6);
    EXPECT_EQ(gm->Exp[0], 50 - 15);

    release(a + glm::vec3(1.2f, 0.0f, 0.0f));
    te.steps(1);
    EXPECT_FALSE(gm->cloneLine);
}

TEST_F(PlacementTest, EnergyRunningOutMidDragPlacesTheWholeStepThenEndsTheLine) {
    gm->add_Exp_baseNum[0] = -1000;
    gm->Exp[0] = 17; // the press spends 5, leaving 12
    const glm::vec3 a{0.0f, 0.0f, -2.0f};
    press(a);
    te.steps(1);
    ASSERT_EQ(gm->Exp[0], 12);
    moveTo(a + glm::vec3(1.6f, 0.0f, 0.0f)); // n = 3
    te.steps(1);
    EXPECT_EQ(count(0), 2 + 6);
    EXPECT_EQ(gm->Exp[0], 0);
    EXPECT_TRUE(gm->cloneLine);
    moveTo(a + glm::vec3(2.6f, 0.0f, 0.0f));
    te.steps(1);
    EXPECT_FALSE(gm->cloneLine);
    EXPECT_EQ(count(0), 8);
}

TEST_F(PlacementTest, TheLineFadesAndIsDestroyed) {
    press({0.0f, 0.0f, 0.0f});
    te.steps(1);
    engine::Ref<GameObject> line = gm->cloneLine;
    ASSERT_TRUE(line);
    EXPECT_EQ(line->parent(), gm->lineFrame.get());
    release({0.0f, 0.0f, 0.0f});
    te.steps(1);
    ASSERT_TRUE(line);
    te.seconds(1.0f);
    auto* r = line->getComponent<engine::LineRenderer>();
    EXPECT_GT(r->startColor().a, 1.0f); // still drawn solid
    EXPECT_FLOAT_EQ(r->startColor().r, 0.2f);
    te.seconds(1.2f);
    EXPECT_FALSE(line);
}

TEST_F(PlacementTest, TheCameraLeansAndComesBack) {
    const glm::vec3 start = cam->transform().position();
    press({0.0f, 0.0f, 5.0f});
    te.steps(1);
    te.seconds(0.4f);
    const glm::vec3 leaned = cam->transform().position();
    const glm::vec3 expected = start + (glm::vec3(0.0f, 0.0f, 5.0f) - start) * 0.05f;
    EXPECT_NEAR(glm::distance(leaned, expected), 0.0f, 1e-3f);
    release({0.0f, 0.0f, 5.0f});
    te.steps(1);
    te.seconds(0.3f);
    EXPECT_NEAR(glm::distance(cam->transform().position(), start), 0.0f, 1e-3f);
}

TEST_F(PlacementTest, NothingIsReadBeforeTheBattleRuns) {
    gm->canClick = false;
    press({0.0f, 0.0f, 0.0f});
    te.steps(1);
    EXPECT_EQ(count(0), 0);
}

TEST_F(PlacementTest, EnemyPairsFaceTheOtherWay) {
    gm->setSoldier({2.0f, 0.0f, 5.0f}, 1, 1);
    ASSERT_EQ(count(1), 2);
    GameObject* u = gm->enemy_soldierGroup[1].get();
    EXPECT_NEAR(std::abs(u->transform().localEulerAngles().y), 180.0f, 1e-3f);
    EXPECT_NEAR(u->transform().position().z, 5.1f, 1e-5f);
    EXPECT_EQ(u->getComponent<roleProperties>()->force, 1);
}

} // namespace
} // namespace battletest

namespace battletest {
namespace {

TEST_F(PlacementTest, ThePointerOverTheInterfaceEndsTheLine) {
    const glm::vec3 a{0.0f, 0.0f, -2.0f};
    press(a);
    te.steps(1);
    ASSERT_TRUE(gm->cloneLine);
    // A panel over the whole screen comes up under the held pointer.
    GameObject* canvas = GameObject::create("overlay");
    canvas->addComponent<engine::ui::Canvas>();
    GameObject* panel = uiBox("panel", canvas, {4000, 4000});
    panel->addComponent<engine::ui::Image>();
    moveTo(a + glm::vec3(2.0f, 0.0f, 0.0f));
    te.steps(1);
    EXPECT_FALSE(gm->cloneLine);
    EXPECT_EQ(count(0), 2);
    release(a);
    te.steps(1);
    // During the tutorial's drawing step the interface never counts.
    GameObject::create("guideManager")->addComponent<guideManager>()->tapNum = 2;
    press(a);
    te.steps(1);
    EXPECT_TRUE(gm->cloneLine);
    EXPECT_EQ(count(0), 4);
    gameDataManager::isGuide = false;
}

} // namespace
} // namespace battletest

namespace battletest {
namespace {

// The tutorial's drawing step is done when a line ends while it runs and the
// player has soldiers on the field; other steps and an empty field are not.
TEST_F(PlacementTest, EndingALineDuringTheDrawingStepCompletesIt) {
    using Tap = guideManager::guideTap;
    guideManager* guide = GameObject::create("guideManager")->addComponent<guideManager>();
    std::vector<Tap> completed;
    EventCenter::AddListener<Tap>(EventType::GuideComplete, this, "watch",
                                  [&completed](Tap tap) { completed.push_back(tap); });
    const glm::vec3 a{0.0f, 0.0f, -2.0f};

    guide->theTap = Tap::tap_1_clickCard; // another step: nothing
    press(a);
    te.steps(1);
    release(a);
    te.steps(1);
    EXPECT_TRUE(completed.empty());

    guide->theTap = Tap::tap_2_huaDong;
    guide->tapNum = 2;
    press(a);
    te.steps(1);
    release(a);
    te.steps(1);
    EXPECT_EQ(completed, std::vector<Tap>{Tap::tap_2_huaDong});
    EXPECT_EQ(guide->tapNum, 3);

    // A release with no line drawn completes nothing.
    guide->theTap = Tap::tap_2_huaDong;
    release(a);
    te.steps(1);
    EXPECT_EQ(completed.size(), 1u);
    EventCenter::RemoveListener<Tap>(EventType::GuideComplete, this, "watch");
    gameDataManager::isGuide = false;
}

} // namespace
} // namespace battletest
