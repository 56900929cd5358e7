// The soldier tables: first start against a saved file, saving, the one
// Instance, templates, and saved files that are damaged or out of date.
#include "DataTestSupport.h"

#include "engine/core/Templates.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "game/data/LogiTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using datatest::DataTest;
using datatest::readFile;
using datatest::writeFile;

// Reads the table straight from the assets, independently of any manager. A missing or unreadable
// asset is recorded as a failure and yields an empty table; the fatal ASSERT macros can't be used
// here, as they need a function returning void.
soldierAttributeData shippedTable() {
    const auto text = engine::storage::Resources::loadText("loadData/soliderData");
    EXPECT_TRUE(text);
    auto t = soldierAttributeData::parse(text.value_or(""));
    EXPECT_TRUE(t);
    return t.value_or(soldierAttributeData{});
}

class SoldierTableTest : public DataTest {
protected:
    void TearDown() override {
        // Templates are registered process-wide, so one left behind could be found by the next
        // test's manager.
        engine::Templates::clear();
        DataTest::TearDown();
    }
    std::string savePath() const { return dir.file("soliderData.json"); }
    bool corruptKept() const { return std::filesystem::exists(savePath() + ".corrupt"); }
};

TEST_F(SoldierTableTest, SavedFileLiesInsideTheDataFolder) {
    EXPECT_EQ(soliderDataManager::saveFilePath(), dir.slashed() + "soliderData.json");
}

TEST_F(SoldierTableTest, FirstStartUsesTheShippedTableForBoth) {
    auto* m = makeManager<soliderDataManager>();
    EXPECT_EQ(soliderDataManager::Instance.get(), m);
    EXPECT_TRUE(log.has("装备保存数据不存在 "));
    // The two messages can't be confused even in a substring search: the first has 不 before 存在, so
    // the second doesn't occur inside it.
    EXPECT_FALSE(log.has("装备保存数据存在"));
    const auto shipped = shippedTable();
    EXPECT_EQ(m->initData, shipped.soliderList);
    EXPECT_EQ(m->data, m->initData);
    EXPECT_FALSE(std::filesystem::exists(savePath())); // nothing written until a save
}

TEST_F(SoldierTableTest, RestartLoadsTheSavedLevelsWhileTheBaseStaysShipped) {
    auto* m = makeManager<soliderDataManager>();
    // Index 1 is the second row, ID 2, here at level 4. The whole record is replaced, so the
    // ownership flag has to be set afterwards.
    m->data[1] = LogiTool::getNewSoliderAttribute(1, 4);
    m->data[1].ISGet = 1;
    m->data[2].ISGet = 1;
    ASSERT_TRUE(m->saveData());
    const auto expected = m->data;
    destroy(&m->gameObject());
    EXPECT_FALSE(soliderDataManager::Instance);
    log.clear();

    auto* again = makeManager<soliderDataManager>("again");
    EXPECT_EQ(soliderDataManager::Instance.get(), again);
    EXPECT_TRUE(log.has("装备保存数据存在"));
    EXPECT_FALSE(log.has("装备保存数据不存在 "));
    EXPECT_EQ(again->data, expected);
    EXPECT_EQ(again->initData, shippedTable().soliderList);
    EXPECT_FLOAT_EQ(again->data[1].LV, 4);
    EXPECT_FLOAT_EQ(again->initData[1].LV, 1);
    EXPECT_EQ(log.lines().size(), 1u); // a matching save needs no repair
}

TEST_F(SoldierTableTest, SaveWritesCompactJsonOfTheLiveTable) {
    auto* m = makeManager<soliderDataManager>();
    ASSERT_TRUE(m->saveData());
    const std::string text = readFile(savePath());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // rfind with position 0 can only match at the start, so this is a prefix check, which also
    // fixes the order of the first two keys.
    EXPECT_EQ(text.rfind("{\"soliderList\":[{\"ID\":1,\"NAME\":", 0), 0u) << text.substr(0, 60);
    soldierAttributeData wrapper;
    wrapper.soliderList = m->data;
    EXPECT_EQ(text, wrapper.toJson());
}

// The second manager stays inert: it loads no table and logs nothing, and destroying it must not
// clear the Instance that belongs to the first.
TEST_F(SoldierTableTest, ASecondManagerLeavesTheFirstInCharge) {
    auto* first = makeManager<soliderDataManager>("first");
    log.clear();
    auto* second = makeManager<soliderDataManager>("second");
    EXPECT_EQ(soliderDataManager::Instance.get(), first);
    EXPECT_TRUE(second->data.empty());
    EXPECT_TRUE(log.lines().empty());
    destroy(&second->gameObject());
    EXPECT_EQ(soliderDataManager::Instance.get(), first);
}

TEST_F(SoldierTableTest, TemplatesAreLookedUpByName) {
    // Registered before the manager is made, because soldierPreArry is filled while it comes up.
    // The key is the prefix solider/ followed by the row's NAME.
    engine::Templates::add("solider/Archer", [](engine::GameObject* parent) {
        return engine::GameObject::create("Archer", parent);
    });
    auto* m = makeManager<soliderDataManager>();
    ASSERT_EQ(m->soldierPreArry.size(), m->data.size());
    ASSERT_EQ(m->data[1].NAME, "Archer");
    EXPECT_EQ(m->soldierPreArry[1], engine::Templates::find("solider/Archer"));
    EXPECT_EQ(m->soldierPreArry[0], nullptr); // no template registered: empty entry
}

// Saved files that are not a soldier table: logged on one line, moved aside, and
// the shipped table is used; the next save writes a good file again.
class DamagedSoldierSaveTest : public SoldierTableTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedSoldierSaveTest, IsMovedAsideAndTheShippedTableUsed) {
    const std::string damaged = GetParam();
    writeFile(savePath(), damaged);
    auto* m = makeManager<soliderDataManager>();
    EXPECT_TRUE(log.has("装备保存数据存在"));
    // One line, with the reason at its end.
    int reported = 0;
    // Only the start of the line is compared, as the reason that follows it is left open.
    for (const auto& line : log.lines())
        if (line.rfind("存档数据损坏: soliderData.json 已移到 soliderData.json.corrupt", 0) == 0) ++reported;
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(m->data, shippedTable().soliderList);
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    ASSERT_TRUE(corruptKept());
    EXPECT_EQ(readFile(savePath() + ".corrupt"), damaged);

    ASSERT_TRUE(m->saveData());
    EXPECT_TRUE(soldierAttributeData::parse(readFile(savePath())));
}

// In order: an empty file, JSON cut off in mid-record, bytes that aren't JSON, valid JSON whose
// top level is an array, a list that is a string, and a record whose LV is a string. The last
// three are well-formed JSON but don't have the table's shape.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSoldierSaveTest,
                         ::testing::Values("", "{\"soliderList\":[{\"ID\":1,", "\x01\x02 garbage", "[1,2,3]",
                                           "{\"soliderList\":\"none\"}",
                                           "{\"soliderList\":[{\"ID\":1,\"LV\":\"3\"}]}"));

TEST_F(SoldierTableTest, SaveWithOtherRecordsIsMergedByIdKeepingLevelsAndOwnership) {
    const auto shipped = shippedTable().soliderList;
    ASSERT_EQ(shipped.size(), 9u);
    // An older save: three records, out of order, one unknown id, one level past 10,
    // and made-up statistics that must not survive.
    soliderAttribute archer = shipped[1];
    archer.LV = 5;
    archer.ISGet = 1;
    archer.ATK = 500;
    soliderAttribute knight = shipped[3];
    knight.LV = 14;
    knight.ISGet = 1;
    // A copy of row 0 marked as owned, under an ID that no shipped row has. It stands second in
    // the save, so a merge by position would hand its values to row 1.
    soliderAttribute stranger = shipped[0];
    stranger.ID = 42;
    stranger.ISGet = 1;
    soliderAttribute swordsman = shipped[0];
    swordsman.LV = 0;
    swordsman.ISGet = 0;
    soldierAttributeData old;
    old.soliderList = {knight, stranger, archer, swordsman};
    writeFile(savePath(), old.toJson());

    auto* m = makeManager<soliderDataManager>();
    ASSERT_EQ(m->data.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(m->data[i].ID, static_cast<float>(i + 1));
    // Level and ownership come from the save, the statistics from the level: the expected row is a
    // fresh level 5 one, so the saved ATK of 500 is gone.
    EXPECT_EQ(m->data[1], [&] {
        auto r = LogiTool::getNewSoliderAttribute(1, 5);
        r.ISGet = 1;
        return r;
    }());
    // Four levels above the shipped level 1 add 4 to the attack.
    EXPECT_FLOAT_EQ(m->data[1].ATK, shipped[1].ATK + 4);
    EXPECT_FLOAT_EQ(m->data[3].LV, 10); // clamped
    EXPECT_FLOAT_EQ(m->data[3].ISGet, 1);
    EXPECT_FLOAT_EQ(m->data[0].LV, 1); // clamped up
    EXPECT_FLOAT_EQ(m->data[0].ISGet, 0);
    // IDs 3 and 5 to 9 have no saved record, so these rows stay as shipped.
    for (std::size_t i : {2u, 4u, 5u, 6u, 7u, 8u})
        EXPECT_EQ(m->data[i], shipped[i]);
    EXPECT_EQ(m->initData, shipped);

    int merged = 0;
    for (const auto& line : log.lines())
        if (line.find("已按 ID 合并") != std::string::npos) ++merged;
    EXPECT_EQ(merged, 1);
    // Readable, so kept where it is; the next save replaces it.
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_FALSE(corruptKept());
    ASSERT_TRUE(m->saveData());
    const auto rewritten = soldierAttributeData::parse(readFile(savePath()));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->soliderList, m->data);
}

TEST_F(SoldierTableTest, SaveWithTheRightIdsInAnotherOrderIsMergedInShippedOrder) {
    auto shipped = shippedTable().soliderList;
    soldierAttributeData swapped;
    swapped.soliderList = shipped;
    // The set of IDs and the row count still match the shipped table, so only a comparison row by
    // row notices the swap. After loading, row i must hold ID i + 1 again.
    std::swap(swapped.soliderList[0], swapped.soliderList[1]);
    writeFile(savePath(), swapped.toJson());
    auto* m = makeManager<soliderDataManager>();
    EXPECT_EQ(m->data, shipped);
}

TEST_F(SoldierTableTest, EmptySavedListGivesTheShippedTable) {
    // A readable table with no records: every row is missing from it, so each falls back to its
    // shipped one.
    writeFile(savePath(), "{\"soliderList\":[]}");
    auto* m = makeManager<soliderDataManager>();
    EXPECT_EQ(m->data, shippedTable().soliderList);
}

} // namespace
