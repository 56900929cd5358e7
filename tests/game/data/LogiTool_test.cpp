// The progression and combat formulas: energy levels, level records, prices, the
// occupation matchup, comma lists, the language pick and record copies.
#include "DataTestSupport.h"

#include "game/data/LogiTool.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One level with its expected results. The rows follow exp = 45 + 5 * lv, recover_s = 1.5 + 0.5 *
// lv, recover = 50 / recover_s cut to a whole number, and price = 100 * 2^(lv - 1). Level 3 gives
// 60, 3.0, 16 (from 16.67) and 400.
struct ExpCase {
    int lv, exp;
    float recover_s;
    int recover, price;
};

class LevelExpTest : public ::testing::TestWithParam<ExpCase> {};

TEST_P(LevelExpTest, GivesCapacityRefillAndPrice) {
    const ExpCase c = GetParam();
    const auto e = LogiTool::getLevelExp(c.lv);
    EXPECT_EQ(e.exp, c.exp);
    EXPECT_FLOAT_EQ(e.recover_s, c.recover_s);
    EXPECT_EQ(e.recover, c.recover);
    EXPECT_EQ(e.price, c.price);
    // Level 0 is compared through getLevelExp only.
    if (c.lv >= 1) {
        EXPECT_EQ(LogiTool::getSoliderUpPrice(c.lv), c.price);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelExpTest,
                         ::testing::Values(ExpCase{1, 50, 2.0f, 25, 100}, ExpCase{2, 55, 2.5f, 20, 200},
                                           ExpCase{3, 60, 3.0f, 16, 400}, ExpCase{4, 65, 3.5f, 14, 800},
                                           ExpCase{5, 70, 4.0f, 12, 1600}, ExpCase{6, 75, 4.5f, 11, 3200},
                                           ExpCase{7, 80, 5.0f, 10, 6400}, ExpCase{8, 85, 5.5f, 9, 12800},
                                           ExpCase{9, 90, 6.0f, 8, 25600}, ExpCase{10, 95, 6.5f, 7, 51200},
                                           // 2^-1 truncates to a price of 0
                                           ExpCase{0, 45, 1.5f, 33, 0}));

TEST(LevelExp, NegativeLevelRefillsAlmostNever) {
    const auto e = LogiTool::getLevelExp(-1);
    EXPECT_EQ(e.exp, 40);
    // Below level 0 the straight line no longer holds: it would give 1.0 here. With 0.001 the
    // refill value is near 50 / 0.001 = 50000, and the loose bound below leaves room for float
    // rounding.
    EXPECT_FLOAT_EQ(e.recover_s, 0.001f);
    EXPECT_GT(e.recover, 49000);
    EXPECT_EQ(e.price, 0);
}

TEST(LevelExp, PricesFarBeyondTheGameSaturateInsteadOfOverflowing) {
    // Level 25 is the last that fits an int: 2^24 * 100 = 1,677,721,600. Level 26 would need
    // 3,355,443,200, above INT_MAX, and so stays at the limit.
    EXPECT_EQ(LogiTool::getSoliderUpPrice(25), (1 << 24) * 100);
    EXPECT_EQ(LogiTool::getSoliderUpPrice(26), INT_MAX);
    EXPECT_EQ(LogiTool::getLevelExp(200).price, INT_MAX);
}

class LevelRecordTest : public datatest::DataTest {
protected:
    void SetUp() override {
        // Must come first: it resets the game state and sets the asset and data paths that the
        // manager uses when it loads on creation.
        DataTest::SetUp();
        manager = makeManager<soliderDataManager>();
        soliderAttribute base;
        base.ID = 1;
        base.NAME = "Probe";
        base.OCC = "archer";
        base.ATK = 10;
        base.DEF = 2;
        base.HP = 30;
        base.ISGet = 0;
        base.CE = 12345; // plays no part
        // Replaces whatever was loaded with one known record, in the base table and the live one
        // alike, so index 0 is the only valid index.
        manager->initData = {base};
        manager->data = {base};
    }
    soliderDataManager* manager = nullptr;
};

TEST_F(LevelRecordTest, RaisesAttackAndDefenceOnePointPerLevelAndDoublesCombatPower) {
    struct Case {
        int lv;
        float atk, def, ce;
    };
    // Level 4 adds three points to each value, 10 to 13 and 2 to 5, and gives 100 * 2^3 = 800.
    // Level 0 goes one point below the base, and its combat power is cut to 0.
    for (const Case c :
         {Case{1, 10, 2, 100}, Case{4, 13, 5, 800}, Case{10, 19, 11, 51200}, Case{0, 9, 1, 0}}) {
        SCOPED_TRACE(c.lv);
        const soliderAttribute a = LogiTool::getNewSoliderAttribute(0, c.lv);
        EXPECT_FLOAT_EQ(a.LV, static_cast<float>(c.lv));
        EXPECT_FLOAT_EQ(a.ATK, c.atk);
        EXPECT_FLOAT_EQ(a.DEF, c.def);
        EXPECT_FLOAT_EQ(a.CE, c.ce);
        EXPECT_FLOAT_EQ(a.HP, 30);
        EXPECT_FLOAT_EQ(a.ISGet, 0);
        EXPECT_EQ(a.NAME, "Probe");
    }
}

TEST_F(LevelRecordTest, StartsFromTheBaseTableNeverTheLiveOne) {
    manager->data[0].ATK = 99;
    manager->data[0].LV = 7;
    // Base attack 10 plus one level gives 11; starting from the live record would give 100.
    EXPECT_FLOAT_EQ(LogiTool::getNewSoliderAttribute(0, 2).ATK, 11);
    EXPECT_FLOAT_EQ(manager->initData[0].ATK, 10); // the base stays as shipped
}

TEST_F(LevelRecordTest, IndexOutsideTheTableIsAnError) {
    // The argument is a position in the table, not the record's ID: the record with ID 1 sits at
    // index 0.
    EXPECT_THROW((void)LogiTool::getNewSoliderAttribute(1, 1), std::out_of_range);
    EXPECT_THROW((void)LogiTool::getNewSoliderAttribute(-1, 1), std::out_of_range);
}

TEST(LevelRecord, WithoutALoadedTableIsAnError) {
    // This test has no fixture, so it clears the shared instance itself.
    soliderDataManager::Instance.reset();
    EXPECT_THROW((void)LogiTool::getNewSoliderAttribute(0, 1), std::logic_error);
}

TEST(HurtCount, AdjustsByTheOccupationRing) {
    // The same order numbers the rows and the columns below. An archer hit by a sheilder takes 5 +
    // 1 = 6, a sheilder hit by an archer takes 4, and occupations two places apart, such as
    // sheilder and caster, change nothing.
    const std::vector<std::string> occ = {"sheilder", "archer", "caster", "rider"};
    // rows: defender, columns: attacker
    const int adjust[4][4] = {{0, -1, 0, +1}, {+1, 0, -1, 0}, {0, +1, 0, -1}, {-1, 0, +1, 0}};
    for (int d = 0; d < 4; ++d)
        for (int a = 0; a < 4; ++a) {
            SCOPED_TRACE(occ[d] + " hit by " + occ[a]);
            EXPECT_FLOAT_EQ(LogiTool::HurtCount(5, occ[d], occ[a]), 5.0f + static_cast<float>(adjust[d][a]));
        }
}

TEST(HurtCount, NeverHealsAndLeavesOtherOccupationsUnchanged) {
    // The matchup takes one point off, and 0.5 - 1 = -0.5 is raised to 0. The next line shows the
    // same floor without any matchup.
    EXPECT_FLOAT_EQ(LogiTool::HurtCount(0.5f, "rider", "sheilder"), 0);
    EXPECT_FLOAT_EQ(LogiTool::HurtCount(-3, "leader", "rider"), 0);
    EXPECT_FLOAT_EQ(LogiTool::HurtCount(7, "leader", "rider"), 7);
    EXPECT_FLOAT_EQ(LogiTool::HurtCount(7, "archer", "leader"), 7);
    // Names are matched exactly, so "Archer" with a capital counts as an unknown occupation.
    EXPECT_FLOAT_EQ(LogiTool::HurtCount(7, "", "Archer"), 7);
}

TEST(StringToArry, ParsesCommaSeparatedInts) {
    EXPECT_EQ(LogiTool::StringToArry("2,1,0,0,0"), (std::vector<int>{2, 1, 0, 0, 0}));
    EXPECT_EQ(LogiTool::StringToArry("7"), (std::vector<int>{7}));
    EXPECT_EQ(LogiTool::StringToArry("-3,12"), (std::vector<int>{-3, 12}));
}

TEST(StringToArry, RejectsEmptyAndNonIntegerPieces) {
    // Blanks around a number are refused too, and a number too large for an int gives the same
    // exception type as text that is no number.
    for (const char* bad : {"", ",", "1,,2", "1,", ",1", "a", "1,b", "1.5", " 1", "1 ", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)LogiTool::StringToArry(bad), std::invalid_argument);
    }
}

TEST(YuYan, PicksTheTextOfTheCurrentLanguage) {
    gameDataManager::isEnglish = true;
    EXPECT_EQ(LogiTool::YuYan("Level", "关卡"), "Level");
    // The language flag is shared by the whole process, and this test leaves it at false.
    gameDataManager::isEnglish = false;
    EXPECT_EQ(LogiTool::YuYan("Level", "关卡"), "关卡");
}

TEST(DeepCopy, CopyOfARecordSharesNothing) {
    soliderAttribute a;
    a.NAME = "Archer";
    a.HP = 20;
    soliderAttribute b = LogiTool::DeepCopy(a);
    EXPECT_EQ(a, b);
    // Changes a number and a string in the copy, since a shared string would show up only in the
    // second.
    b.HP -= 5;
    b.NAME += "!";
    EXPECT_FLOAT_EQ(a.HP, 20);
    EXPECT_EQ(a.NAME, "Archer");
}

} // namespace
