// Set-up of a battle and the energy of both sides.
#include "BattleTestSupport.h"

#include <array>
#include <set>

namespace battletest {
namespace {

class SetupTest : public BattleTest {};

TEST_F(SetupTest, StartsFullAndRefillsOnlyOnceTheBattleRuns) {
    // Stage 1: enemy "upper" 1 and "recover" 1, one Archer.
    buildArena();
    te.steps(1);
    EXPECT_FALSE(gm->canClick);
    EXPECT_EQ(gm->ExpMax[0], 50);
    EXPECT_EQ(gm->add_Exp[0], 25);
    EXPECT_EQ(gm->Exp[0], 50);
    EXPECT_EQ(gm->ExpMax[1], 50);
    EXPECT_EQ(gm->enemyTypeGroup, std::vector<int>({1}));
    EXPECT_TRUE(gm->Environment->child(1)->activeSelf());
    EXPECT_FALSE(gm->Environment->child(2)->activeSelf());

    // The enemy's first wave went out during the set-up.
    EXPECT_LT(gm->Exp[1], 50);
    te.seconds(0.5f);
    EXPECT_GT(count(1), 0);

    // Player energy spent before the start does not refill during the set-up.
    gm->Exp[0] = 10;
    te.seconds(0.9f);
    EXPECT_EQ(gm->Exp[0], 10);
    te.steps(5); // past 1.5 s: the battle runs
    ASSERT_TRUE(gm->canClick);
    gm->Exp[0] = 10;
    gm->add_Exp_baseNum[0] = 0;
    te.steps(24);
    EXPECT_EQ(gm->Exp[0], 10);
    te.steps(1); // the 25th fixed step: one point
    EXPECT_EQ(gm->Exp[0], 11);
    te.steps(25);
    EXPECT_EQ(gm->Exp[0], 12);
}

TEST_F(SetupTest, FullEnergyStaysAtItsLimitAndTheBarIsStillTold) {
    buildArena();
    startBattle();
    gm->Exp[0] = 50;
    gm->add_Exp_baseNum[0] = 0;
    GameObject* num = energyBar(0)->find("expNum");
    num->getComponent<engine::ui::Text>()->setText("x");
    te.steps(25);
    EXPECT_EQ(gm->Exp[0], 50);
    EXPECT_EQ(num->getComponent<engine::ui::Text>()->text(), "50");
}

// The two sides count their own steps against their own periods and stop at
// their own limits: here the player gains a point every 25 steps up to 50 and
// the enemy (stage levels 7) every 10 steps up to 80.
TEST_F(SetupTest, EachSideRefillsOnItsOwnPeriodUpToItsOwnLimit) {
    checkDataOne& stage = checkDataManager::Instance->data[0];
    stage.upper = 7;
    stage.recover = 7;
    stage.unit1 = stage.unit2 = stage.unit3 = stage.unit4 = 0; // no waves spend the enemy's energy
    buildArena();
    startBattle();
    ASSERT_EQ(gm->add_Exp, (std::array<int, 2>{25, 10}));
    ASSERT_EQ(gm->ExpMax, (std::array<int, 2>{50, 80}));

    struct Row {
        int steps;                 // fixed steps since both counters were cleared
        std::array<int, 2> energy; // expected Exp of side 0 and side 1
    };
    const Row rows[] = {{9, {10, 10}}, {10, {10, 11}}, {24, {10, 12}}, {25, {11, 12}}, {50, {12, 15}}};
    gm->Exp = {10, 10};
    gm->add_Exp_baseNum = {0, 0};
    int done = 0;
    for (const Row& row : rows) {
        te.steps(row.steps - done);
        done = row.steps;
        EXPECT_EQ(gm->Exp, row.energy) << "after " << row.steps << " steps";
        if (row.energy[1] > 10) { // the bar is told at each point
            EXPECT_EQ(textOf(energyBar(1)->find("expNum")), std::to_string(row.energy[1]));
        }
    }

    // One point short of each limit: the next points fill it and no more.
    gm->Exp = {49, 79};
    gm->add_Exp_baseNum = {0, 0};
    te.steps(50);
    EXPECT_EQ(gm->Exp, (std::array<int, 2>{50, 80}));
    EXPECT_EQ(textOf(energyBar(0)->find("expNum")), "50");
    EXPECT_EQ(textOf(energyBar(1)->find("expNum")), "80");
}

TEST_F(SetupTest, TheFillShowsEnergyOverLimitTimes380) {
    buildArena();
    te.steps(1);
    GameObject* fill = energyBar(0)->find("mask")->child(0);
    const float width = fill->rectTransform().sizeDelta.x;
    gm->changeExp(0, 25);
    te.steps(10);
    EXPECT_FLOAT_EQ(fill->rectTransform().sizeDelta.y, 190.0f);
    EXPECT_FLOAT_EQ(fill->rectTransform().sizeDelta.x, width);
    EXPECT_EQ(textOf(energyBar(0)->find("expNum")), "25");
}

TEST_F(SetupTest, EnemyTypesSkipEmptySlots) {
    checkDataOne& stage = checkDataManager::Instance->data[0];
    stage.unit1 = 3;
    stage.unit2 = 5;
    stage.unit3 = 0;
    stage.unit4 = 0;
    buildArena();
    te.steps(1);
    EXPECT_EQ(gm->enemyTypeGroup, std::vector<int>({2, 4}));
}

TEST_F(SetupTest, PastTheTableTheBattleMakesUpAStage) {
    gameDataManager::LevelType = 2;
    gameDataManager::Level = {1, 1, static_cast<int>(checkDataManager::Instance->data.size()) + 1};
    buildArena();
    te.steps(1);
    EXPECT_EQ(gm->ExpMax[1], 80);
    EXPECT_EQ(gm->add_Exp[1], 10);
    ASSERT_EQ(gm->enemyTypeGroup.size(), 4u);
    const std::set<int> distinct(gm->enemyTypeGroup.begin(), gm->enemyTypeGroup.end());
    EXPECT_EQ(distinct.size(), 4u);
    for (int t : gm->enemyTypeGroup) {
        EXPECT_GE(t, 0);
        EXPECT_LE(t, 8);
    }
    EXPECT_TRUE(gm->Environment->child(3)->activeSelf());
    // Its soldiers are as strong as those of the table's last stage.
    EXPECT_EQ(roleProperties::enemySoldierLevel(), checkDataManager::Instance->data.back().soilderlevel);
}

TEST_F(SetupTest, UnitRecordsAreCopiesAtTheRightLevel) {
    gameDataManager::Level = {3, 1, 1};
    buildArena();
    te.steps(1);
    GameObject* unit = GameObject::create("u");
    auto* own = unit->addComponent<roleProperties>();
    own->initProper(0, 0, gm.get());
    EXPECT_EQ(own->Action_type, ActionType::init);
    EXPECT_EQ(own->Attribute, record(0));
    own->Attribute.HP -= 10;
    EXPECT_NE(own->Attribute.HP, record(0).HP);

    auto* enemy = unit->addComponent<roleProperties>();
    enemy->initProper(1, 0, gm.get());
    const int level = checkDataManager::Instance->data[2].soilderlevel;
    EXPECT_EQ(static_cast<int>(enemy->Attribute.LV), level);
    EXPECT_EQ(enemy->gameC.get(), gm.get());
}

} // namespace
} // namespace battletest
