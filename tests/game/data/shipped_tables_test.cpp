// What the rest of the game relies on in the two shipped tables.
#include "engine/storage/Resources.h"
#include "game/data/LogiTool.h"
#include "game/data/checkDataOne.h"
#include "game/data/soliderAttribute.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <string>

namespace {

// Loads the two shipped tables and checks the rules that hold between their rows and between the
// tables, so that an edit to the data that breaks one shows up here. The fixture parses both
// resources before each test into plain lists, and the tests then walk those lists. Soldier ids
// link the two: the unit members of a stage name a soldier by id, and 0 means no unit. Failures
// inside the loops carry the soldier's name or the stage number.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override {
        // The root must be set before the first loadText. A failed ASSERT in SetUp also keeps the
        // test body from running, so no test walks tables that did not load.
        engine::storage::Resources::setRoot(LL_TEST_ASSETS);
        const auto soldierText = engine::storage::Resources::loadText("loadData/soliderData");
        ASSERT_TRUE(soldierText);
        std::string error;
        const auto s = soldierAttributeData::parse(*soldierText, &error);
        ASSERT_TRUE(s) << error;
        soldiers = s->soliderList;
        const auto stageText = engine::storage::Resources::loadText("loadData/CheckData");
        ASSERT_TRUE(stageText);
        const auto c = checkDataClass::parse(*stageText, &error);
        ASSERT_TRUE(c) << error;
        stages = c->checkData;
    }
    std::vector<soliderAttribute> soldiers;
    std::vector<checkDataOne> stages;
};

bool isIdentifier(const std::string& s) {
    // The casts matter: passing a negative char, such as a byte of a Chinese name, to these
    // functions is undefined behaviour.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

TEST_F(ShippedTables, SoldierTableHasNineLevelOneTypesInIdOrder) {
    ASSERT_EQ(soldiers.size(), 9u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        const auto& s = soldiers[i];
        SCOPED_TRACE(s.NAME);
        // Ids run from 1 without gaps, so the type with id n is at index n - 1; reordering rows or
        // removing one breaks this.
        EXPECT_FLOAT_EQ(s.ID, static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(s.LV, 1);
        EXPECT_FLOAT_EQ(s.CE, 100);
        EXPECT_TRUE(isIdentifier(s.NAME)) << "template path solider/" << s.NAME;
        // The insert reports false when the name is already in the set.
        EXPECT_TRUE(names.insert(s.NAME).second) << "duplicate name";
        EXPECT_FALSE(s.CN.empty());
    }
    EXPECT_TRUE(names.count("Dragon"));
}

TEST_F(ShippedTables, SoldierStatisticsAreUsable) {
    const std::set<std::string> occupations = {"sheilder", "archer", "caster", "rider"};
    std::set<std::string> occSeen, atpSeen;
    for (const auto& s : soldiers) {
        SCOPED_TRACE(s.NAME);
        EXPECT_TRUE(occupations.count(s.OCC)) << s.OCC;
        occSeen.insert(s.OCC);
        atpSeen.insert(s.ATP);
        EXPECT_GT(s.ATK, s.DEF);
        EXPECT_GE(s.DEF, 0);
        EXPECT_GT(s.ATS, 0);                          // the attack pause divides by it
        // With the cut to an int this allows ATS up to 2: 100 / 2 = 50 passes, while 2.5 gives 40
        // and fails.
        EXPECT_GE(static_cast<int>(100 / s.ATS), 50); // at most one attack per second
        EXPECT_GT(s.SPD, 0);
        EXPECT_GT(s.HP, 0);
        EXPECT_GT(s.ATR, 0);
        EXPECT_GE(s.EXP, 1);
        EXPECT_LE(s.EXP, 50); // a full level-1 bar buys at least one of every type
        // EXP has to be a whole number although the member can hold fractions.
        EXPECT_EQ(std::trunc(s.EXP), s.EXP);
        EXPECT_GT(s.AREA, 0);
        const bool ranged = s.ATP == "long" || s.ATP == "log_aoe";
        const bool area = s.ATP == "close_aoe" || s.ATP == "log_aoe";
        EXPECT_TRUE(ranged || s.ATP == "close" || s.ATP == "close_aoe") << s.ATP;
        if (ranged) {
            // Close types reach at most 200 and ranged ones at least 400, so a value in between
            // fails for either kind.
            EXPECT_GE(s.BTP, 1);
            EXPECT_GE(s.ATR, 400);
        } else {
            EXPECT_LE(s.ATR, 200);
        }
        // Works in both directions: an area type needs a radius above 0, and the others must not
        // have one.
        EXPECT_EQ(area, s.AOE > 0);
    }
    // Equality also demands that every occupation and every attack kind is used by at least one
    // soldier.
    EXPECT_EQ(occSeen, occupations);
    EXPECT_EQ(atpSeen, (std::set<std::string>{"close", "close_aoe", "long", "log_aoe"}));
}

TEST_F(ShippedTables, StartingCardsAndLocks) {
    bool soldForCoins = false, soldByVideo = false;
    for (const auto& s : soldiers) {
        const int id = static_cast<int>(s.ID);
        SCOPED_TRACE(s.NAME);
        // The default queue's two types, and the third that the tutorial
        // has the player move into the queue.
        EXPECT_FLOAT_EQ(s.ISGet, id <= 3 ? 1 : 0);
        // Type 4 is the in-between case: it has no level lock, yet it is not owned at the start
        // and so still needs a price or a video.
        if (id <= 4)
            EXPECT_FLOAT_EQ(s.LV_lock, 0);
        else
            EXPECT_GT(s.LV_lock, 0);
        if (id <= 3) {
            EXPECT_FLOAT_EQ(s.Coin_lock, 0);
            EXPECT_FLOAT_EQ(s.Video_lock, 0);
        } else {
            EXPECT_TRUE(s.Coin_lock > 0 || s.Video_lock > 0) << "a locked card needs a way to unlock it";
        }
        // Gathered over the whole table, since a single card need not offer both ways.
        soldForCoins |= s.Coin_lock > 0;
        soldByVideo |= s.Video_lock > 0;
    }
    EXPECT_TRUE(soldForCoins);
    EXPECT_TRUE(soldByVideo);
}

TEST_F(ShippedTables, StageTableRisesFromBeginnerStages) {
    // An ASSERT, because the code after the loop reads the first three stages and the last one
    // without checking the size.
    ASSERT_GE(stages.size(), 40u);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const auto& c = stages[i];
        SCOPED_TRACE("stage " + std::to_string(i + 1));
        EXPECT_EQ(c.Level, static_cast<int>(i + 1));
        EXPECT_GE(c.upper, 1);
        EXPECT_LE(c.upper, 10);
        EXPECT_GE(c.recover, 1);
        EXPECT_LE(c.recover, 10);
        EXPECT_GE(c.soilderlevel, 1);
        EXPECT_LE(c.soilderlevel, 10);
        EXPECT_GT(c.reword, 0);
        bool any = false;
        // The upper bound 9 is the last soldier id; a new soldier type needs this limit raised
        // before stages can use it.
        for (int u : {c.unit1, c.unit2, c.unit3, c.unit4}) {
            EXPECT_GE(u, 0);
            EXPECT_LE(u, 9);
            any |= u > 0;
        }
        EXPECT_TRUE(any) << "a stage without enemy types never deploys";
        // The first stage has no predecessor. The levels may stay equal from one stage to the
        // next, but the reward must grow every time.
        if (i > 0) {
            const auto& p = stages[i - 1];
            EXPECT_GE(c.upper, p.upper);
            EXPECT_GE(c.recover, p.recover);
            EXPECT_GE(c.soilderlevel, p.soilderlevel);
            EXPECT_GT(c.reword, p.reword);
        }
    }
    // The first stages suit the two starting cards at level 1 and energy level 1.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& c = stages[i];
        EXPECT_EQ(c.upper, 1);
        EXPECT_EQ(c.recover, 1);
        EXPECT_EQ(c.soilderlevel, 1);
        for (int u : {c.unit1, c.unit2, c.unit3, c.unit4})
            EXPECT_TRUE(u == 0 || u == 1 || u == 2) << u;
    }
    // The loop only rules out a fall, which a flat table would pass; this asks for a real rise
    // somewhere.
    EXPECT_GT(stages.back().soilderlevel, stages.front().soilderlevel);
}

} // namespace
