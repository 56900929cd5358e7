// The enemy's waves: when they go out, what they buy and where they stand.
#include "BattleTestSupport.h"

#include <algorithm>

namespace battletest {
namespace {

// Drives the enemy's purchases with hand-set costs, energy and types, and checks what is bought
// and where it lands. The fixture empties the stage's slots and runs one frame, so the director is
// set up but has placed nothing. A test then edits table records, fills enemyTypeGroup, and sets
// the limit and energy before it calls arryEnemy or lets a step trigger the wave. Energy is spent
// in that call, while the pairs arrive one by one 0.1 s apart, so tests check the energy first and
// step time before they count units.
class EnemyWaveTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        checkDataOne& stage = checkDataManager::Instance->data[0];
        stage.unit1 = stage.unit2 = stage.unit3 = stage.unit4 = 0;
        buildArena();
        te.steps(1); // set-up done; nothing to buy yet
    }
    // Edits the shared record: ATP decides the front or rear row, EXP is the price of a pair and
    // AREA its width in the row. Set it before the wave is bought.
    void setType(int index, const char* atp, float cost, float area) {
        record(index).ATP = atp;
        record(index).EXP = cost;
        record(index).AREA = area;
    }
    // The index follows the order of placement, two units to a pair: 0 and 1 are the first pair, 2
    // and 3 the second.
    glm::vec3 posOf(int i) const {
        return gm->enemy_soldierGroup[static_cast<std::size_t>(i)]->transform().position();
    }
};

TEST_F(EnemyWaveTest, TheWorkedWave) {
    setType(0, "close", 10, 1.0f);
    setType(1, "long", 20, 1.5f);
    gm->enemyTypeGroup = {0, 1};
    gm->ExpMax[1] = 200; // keep the deployment test quiet
    gm->Exp[1] = 50;
    gm->arryEnemy();
    // A set of both types costs 30 and leaves 20. One extra close pair takes 10, and the last 10
    // cannot pay for a ranged pair at 20, so two close pairs and one ranged are bought.
    EXPECT_EQ(gm->Exp[1], 10); // spent at once
    EXPECT_EQ(count(1), 0);    // the pairs come later

    te.steps(1); // 0 s delay: the first close pair
    ASSERT_EQ(count(1), 2);
    // A row is centred on x = 0 and filled from its positive end: two close pairs of width 1 make
    // a row of 2, so they stand at 1 and 0. The single ranged pair of width 1.5 stands at 0.75.
    EXPECT_NEAR(posOf(0).x, 1.0f, 1e-5f);
    EXPECT_NEAR(posOf(0).z, 5.0f, 1e-5f);
    te.seconds(0.1f);
    ASSERT_EQ(count(1), 4);
    EXPECT_NEAR(posOf(2).x, 0.0f, 1e-5f);
    EXPECT_NEAR(posOf(2).z, 5.0f, 1e-5f);
    te.seconds(0.1f);
    ASSERT_EQ(count(1), 6);
    EXPECT_NEAR(posOf(4).x, 0.75f, 1e-5f);
    EXPECT_NEAR(posOf(4).z, 10.0f, 1e-5f);
    // The second unit of a pair stands 0.1 further along z than the first.
    EXPECT_NEAR(posOf(5).z, 10.1f, 1e-5f);
    te.seconds(0.5f);
    EXPECT_EQ(count(1), 6);
    EXPECT_EQ(gm->enemy_soldierGroup[0]->name(), "Swordsman_1");
    // The number in a name runs on across types: the first Archer is the fifth unit placed.
    EXPECT_EQ(gm->enemy_soldierGroup[4]->name(), "Archer_5");
}

struct BuyCase {
    std::vector<float> costs;
    int energy;
    std::vector<int> pairs; // per type
    int left;
};

class WaveBuyTest : public EnemyWaveTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(WaveBuyTest, FullSetsThenOneExtraEachWhileTheRemainderLasts) {
    const BuyCase c = GetParam();
    gm->enemyTypeGroup.clear();
    for (std::size_t k = 0; k < c.costs.size(); ++k) {
        setType(static_cast<int>(k), "close", c.costs[k], 1.0f);
        gm->enemyTypeGroup.push_back(static_cast<int>(k));
    }
    // Half of 1000 lies above every energy used in the cases, so no step buys a second wave.
    gm->ExpMax[1] = 1000;
    gm->Exp[1] = c.energy;
    gm->arryEnemy();
    EXPECT_EQ(gm->Exp[1], c.left);
    te.seconds(2.0f);
    int total = 0;
    for (int p : c.pairs)
        total += p;
    ASSERT_EQ(count(1), 2 * total);
    for (std::size_t k = 0; k < c.costs.size(); ++k) {
        const std::string prefix = record(static_cast<int>(k)).NAME + "_";
        // Finding the prefix at position 0 means the name starts with it. The underscore keeps a
        // type from matching a longer name that begins the same way.
        const auto n = std::count_if(gm->enemy_soldierGroup.begin(), gm->enemy_soldierGroup.end(),
                                     [&](const auto& u) { return u->name().rfind(prefix, 0) == 0; });
        EXPECT_EQ(n, 2 * c.pairs[k]) << "type " << k;
    }
}

// In the first case a set costs 100; the 30 left over buy one extra at 10 and one at 20. In the
// last, a set costs 30 and leaves 15: the type at 20 is passed over, but the one at 10 is still
// bought, leaving 5.
INSTANTIATE_TEST_SUITE_P(Cases, WaveBuyTest,
                         ::testing::Values(BuyCase{{10, 20, 30, 40}, 130, {2, 2, 1, 1}, 0},
                                           BuyCase{{10, 20}, 60, {2, 2}, 0}, BuyCase{{10, 20}, 9, {0, 0}, 9},
                                           BuyCase{{20, 10}, 45, {1, 2}, 5}));

TEST_F(EnemyWaveTest, NoTypesBuysNothing) {
    gm->enemyTypeGroup.clear();
    gm->ExpMax[1] = 100;
    // 70 is above half the limit, so stepping also tries the automatic wave with an empty type
    // list.
    gm->Exp[1] = 70;
    gm->arryEnemy();
    EXPECT_EQ(gm->Exp[1], 70);
    te.seconds(0.5f);
    EXPECT_EQ(count(1), 0);
}

TEST_F(EnemyWaveTest, TheTestFiresAtHalfTheLimitTruncated) {
    setType(0, "close", 27, 1.0f);
    gm->enemyTypeGroup = {0};
    // Half of 55 is cut to 27: 26 must wait, and 27 fires and pays for exactly one pair.
    gm->ExpMax[1] = 55;
    gm->Exp[1] = 26;
    te.steps(3);
    EXPECT_EQ(gm->Exp[1], 26);
    gm->Exp[1] = 27;
    te.steps(1);
    EXPECT_EQ(gm->Exp[1], 0);
    // Even a placement with no delay comes one step after the purchase.
    te.steps(1);
    EXPECT_EQ(count(1), 2);
}

TEST_F(EnemyWaveTest, CloseTypesStandInFrontAndRangedBehindAcrossTypes) {
    setType(0, "close_aoe", 10, 1.0f);
    setType(1, "log_aoe", 10, 2.0f);
    setType(2, "close", 10, 1.0f);
    gm->enemyTypeGroup = {0, 1, 2};
    gm->ExpMax[1] = 1000;
    // 30 buys one pair of each type. The two close types share one row though a ranged type is
    // listed between them, so the row's width is the sum of both areas.
    gm->Exp[1] = 30;
    gm->arryEnemy();
    te.seconds(1.0f);
    ASSERT_EQ(count(1), 6);
    // Close row: W = 2, x = 1 then 0; ranged row: W = 2, x = 1.
    EXPECT_NEAR(posOf(0).x, 1.0f, 1e-5f);
    EXPECT_NEAR(posOf(0).z, 5.0f, 1e-5f);
    EXPECT_NEAR(posOf(2).x, 1.0f, 1e-5f);
    EXPECT_NEAR(posOf(2).z, 10.0f, 1e-5f);
    EXPECT_NEAR(posOf(4).x, 0.0f, 1e-5f);
    EXPECT_NEAR(posOf(4).z, 5.0f, 1e-5f);
}

TEST_F(EnemyWaveTest, PendingPlacementsDieWithTheDirector) {
    setType(0, "close", 10, 1.0f);
    gm->enemyTypeGroup = {0};
    gm->ExpMax[1] = 1000;
    gm->Exp[1] = 50; // five placements, 0 to 0.4 s
    gm->arryEnemy();
    te.steps(1);
    EXPECT_EQ(count(1), 2);
    engine::destroy(&gm->gameObject());
    te.seconds(1.0f);
    // One pair was placed before the director went; the other four must never arrive. The units
    // hang under the separate frame object, so they can still be counted.
    EXPECT_EQ(frame->childCount(), 2u);
}

} // namespace
} // namespace battletest
