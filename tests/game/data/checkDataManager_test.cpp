// The stage table: shipped resource against the optional stage file, lookups by
// the player's progress, requested combat power, and stage files that are bad.
#include "DataTestSupport.h"

#include "engine/storage/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using datatest::DataTest;
using datatest::readFile;
using datatest::writeFile;

// Builds a checkDataManager over a data folder with no stage file, a good one or a bad one, and
// checks which table it holds, what is logged and what is left on disk. shippedStages parses the
// shipped resource itself, so the expected table follows that resource instead of being written
// out here. A stage file has to be written before makeManager, since the tests look at the result
// straight after it. The stage lookup takes its input from the static progress fields of
// gameDataManager, which are set before each call.
std::vector<checkDataOne> shippedStages() {
    const auto text = engine::storage::Resources::loadText("loadData/CheckData");
    EXPECT_TRUE(text);
    const auto t = checkDataClass::parse(text.value_or(""));
    EXPECT_TRUE(t);
    return t ? t->checkData : std::vector<checkDataOne>{};
}

class StageTableTest : public DataTest {
protected:
    std::string stagePath() const { return dir.file("CheckData.json"); }
};

TEST_F(StageTableTest, WithoutAStageFileTheShippedTableIsUsed) {
    auto* m = makeManager<checkDataManager>();
    EXPECT_EQ(checkDataManager::Instance.get(), m);
    EXPECT_TRUE(log.has("关卡保存数据不存在 "));
    // The two messages differ by one character in the middle, so neither contains the other and
    // both checks count.
    EXPECT_FALSE(log.has("关卡保存数据存在"));
    EXPECT_EQ(m->data, shippedStages());
    EXPECT_EQ(checkDataManager::filePath(), dir.slashed() + "CheckData.json");
}

TEST_F(StageTableTest, AStageFileInTheDataFolderReplacesTheShippedTable) {
    writeFile(stagePath(),
              R"({"checkData":[{"Level":1,"upper":9,"recover":9,"unit1":9,"soilderlevel":10,"reword":5}]})");
    auto* m = makeManager<checkDataManager>();
    EXPECT_TRUE(log.has("关卡保存数据存在"));
    ASSERT_EQ(m->data.size(), 1u);
    // Values stand in the order Level, upper, recover, unit1 to unit4, soilderlevel, reword; the
    // three units the file leaves out read as 0.
    EXPECT_EQ(m->data[0], (checkDataOne{1, 9, 9, 9, 0, 0, 0, 10, 5}));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(StageTableTest, TheManagerMadeLastIsTheInstance) {
    makeManager<checkDataManager>("first");
    auto* second = makeManager<checkDataManager>("second");
    EXPECT_EQ(checkDataManager::Instance.get(), second);
    EXPECT_EQ(log.count("关卡保存数据不存在 "), 2);
    destroy(&second->gameObject());
    // Destroying the newest manager empties Instance; it does not go back to the first one, which
    // was not destroyed here.
    EXPECT_FALSE(checkDataManager::Instance);
}

TEST_F(StageTableTest, StageFollowsTheCounterOfTheChosenStageType) {
    auto* m = makeManager<checkDataManager>();
    gameDataManager::Level = {3, 1, 1};
    gameDataManager::LevelType = 0;
    // LevelType picks the counter and the counter is 1-based: Level[0] is 3, so the stage is
    // data[2].
    EXPECT_EQ(m->currentStage(), &m->data[2]);
    gameDataManager::LevelType = 1;
    EXPECT_EQ(m->currentStage(), &m->data[0]);

    const int n = static_cast<int>(m->data.size());
    gameDataManager::Level = {1, 1, n};
    gameDataManager::LevelType = 2;
    EXPECT_EQ(m->currentStage(), &m->data.back());
    gameDataManager::Level = {1, 1, n + 1}; // past the last stage: none
    EXPECT_EQ(m->currentStage(), nullptr);
    EXPECT_EQ(m->findStage(0), nullptr);
    EXPECT_EQ(m->findStage(1), &m->data[0]);
}

TEST_F(StageTableTest, RequestedCombatPowerDependsOnTheSoldierLevel) {
    struct Case {
        int soilderlevel, ce;
    };
    // The power starts at 100 and doubles with each level, 100 x 2^(level - 1): level 8 gives 100
    // x 128 = 12800.
    for (const Case c : {Case{1, 100}, Case{3, 400}, Case{8, 12800}, Case{10, 51200}}) {
        checkDataOne stage;
        stage.soilderlevel = c.soilderlevel;
        EXPECT_EQ(checkDataManager::requestedCE(stage), c.ce) << c.soilderlevel;
    }
}

class BadStageFileTest : public StageTableTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadStageFileTest, IsMovedAsideAndTheShippedTableUsed) {
    const std::string bad = GetParam();
    writeFile(stagePath(), bad);
    auto* m = makeManager<checkDataManager>();
    EXPECT_TRUE(log.has("关卡保存数据存在"));
    int reported = 0;
    for (const auto& line : log.lines())
        if (line.rfind("存档数据损坏: CheckData.json 已移到 CheckData.json.corrupt", 0) == 0) ++reported;
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(m->data, shippedStages());
    EXPECT_FALSE(std::filesystem::exists(stagePath()));
    EXPECT_EQ(readFile(stagePath() + ".corrupt"), bad);
}

// The last two files are well-formed JSON with members of the right kind; the unit id alone makes
// them unusable, and then the whole file is given up, not just that row.
INSTANTIATE_TEST_SUITE_P(Files, BadStageFileTest,
                         ::testing::Values("", "{\"checkData\":[{\"Level\":1", "<xml/>", "[]",
                                           "{\"checkData\":[{\"upper\":\"high\"}]}",
                                           // soldier type ids past the table would crash the battle
                                           "{\"checkData\":[{\"upper\":1,\"recover\":1,\"unit1\":10}]}",
                                           "{\"checkData\":[{\"upper\":1,\"recover\":1,\"unit4\":-1}]}"));

} // namespace
