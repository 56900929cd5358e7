// The player's progress store: defaults on a first start, the bool rule, the
// stored texts, coins, the language flag, and stored values that cannot be used.
#include "DataTestSupport.h"

#include "engine/storage/SettingsStore.h"
#include "game/data/gameDataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using datatest::DataTest;
using engine::storage::settings;

// Puts values into the settings store, calls getData and checks the static fields of
// gameDataManager, or changes those fields, calls saveData and checks the store. The fields and
// the store are both shared state, so a test has to prepare the store before getData, and a save
// test loads first so that every field holds a known value. A stored value that cannot be used
// costs one log line and its own replacement, while the other fields still load. An empty log
// therefore means that everything was taken as stored.
class ProgressTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // getData works out isEnglish from the system language, so the language is fixed here and
        // does not depend on the machine running the test.
        engine::platform::setSystemLanguageOverride("ChineseSimplified");
    }
};

TEST_F(ProgressTest, FirstStartGivesTheDefaults) {
    gameDataManager::getData();
    EXPECT_EQ(gameDataManager::Level, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(gameDataManager::BattleQueue, (std::vector<int>{2, 1, 0, 0, 0}));
    EXPECT_EQ(gameDataManager::LevelType, 0);
    EXPECT_EQ(gameDataManager::coin, 0);
    EXPECT_EQ(gameDataManager::limitLvL, 1);
    EXPECT_EQ(gameDataManager::rateLvL, 1);
    EXPECT_TRUE(gameDataManager::sound);
    EXPECT_TRUE(gameDataManager::Vibrate);
    // Absent keys are a normal first start and not damage, so nothing is logged.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProgressTest, StoredValuesAreLoaded) {
    auto& s = settings();
    s.setString("Level", "7,3,2");
    s.setString("BattleQueue", "5,2,9,1,0");
    s.setInt("LevelType", 2);
    s.setInt("coin", 1234);
    s.setInt("limitLvL", 4);
    s.setInt("rateLvL", 10);
    gameDataManager::getData();
    EXPECT_EQ(gameDataManager::Level, (std::vector<int>{7, 3, 2}));
    EXPECT_EQ(gameDataManager::BattleQueue, (std::vector<int>{5, 2, 9, 1, 0}));
    EXPECT_EQ(gameDataManager::LevelType, 2);
    EXPECT_EQ(gameDataManager::coin, 1234);
    EXPECT_EQ(gameDataManager::limitLvL, 4);
    EXPECT_EQ(gameDataManager::rateLvL, 10);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProgressTest, BoolIsOnWhenAbsentOrExactlyOne) {
    struct Case {
        std::optional<int> stored;
        bool expected;
    };
    // Any stored int other than 1 turns the switch off, so 2 and -1 give false just as 0 does;
    // only a missing key falls back to on.
    for (const Case c :
         {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // Both keys go first, otherwise the absent case would depend on what was stored before it.
        settings().deleteKey("sound");
        settings().deleteKey("Vibrate");
        if (c.stored) {
            settings().setInt("sound", *c.stored);
            settings().setInt("Vibrate", *c.stored);
        }
        gameDataManager::getData();
        EXPECT_EQ(gameDataManager::sound, c.expected);
        EXPECT_EQ(gameDataManager::Vibrate, c.expected);
    }
    // The loop ended with -1 stored; this replaces it with a text under the same key, which reads
    // as off even though it spells 1.
    settings().setString("sound", "1"); // a text is a value other than the int 1
    gameDataManager::getData();
    EXPECT_FALSE(gameDataManager::sound);
}

TEST_F(ProgressTest, SaveAfterFirstStartWritesAllEightKeys) {
    gameDataManager::getData();
    gameDataManager::saveData();
    auto& s = settings();
    // The lists are kept as one text each, numbers joined by commas without spaces, and the
    // switches below as ints.
    EXPECT_EQ(s.getString("Level"), "1,1,1");
    EXPECT_EQ(s.getString("BattleQueue"), "2,1,0,0,0");
    EXPECT_EQ(s.getInt("LevelType"), 0);
    EXPECT_EQ(s.getInt("coin"), 0);
    EXPECT_EQ(s.getInt("limitLvL"), 1);
    EXPECT_EQ(s.getInt("rateLvL"), 1);
    EXPECT_EQ(s.getInt("sound"), 1);
    EXPECT_EQ(s.getInt("Vibrate"), 1);
}

TEST_F(ProgressTest, SaveWritesSwitchesAsOneOrZeroAndReloadsTheSame) {
    gameDataManager::getData();
    gameDataManager::sound = false;
    gameDataManager::Vibrate = true;
    gameDataManager::Level = {4, 2, 1};
    gameDataManager::LevelType = 1;
    gameDataManager::limitLvL = 3;
    // The two switches are given opposite values, so a save that mixed them up would show in the
    // checks below.
    gameDataManager::saveData();
    EXPECT_EQ(settings().getInt("sound"), 0);
    EXPECT_EQ(settings().getInt("Vibrate"), 1);

    // The static fields would otherwise still hold what was just saved, and the load would prove
    // nothing. The language changes too, to show that the saved progress does not depend on it.
    datatest::resetGameState();
    engine::platform::setSystemLanguageOverride("English");
    gameDataManager::getData();
    EXPECT_FALSE(gameDataManager::sound);
    EXPECT_TRUE(gameDataManager::Vibrate);
    EXPECT_EQ(gameDataManager::Level, (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(gameDataManager::LevelType, 1);
    EXPECT_EQ(gameDataManager::limitLvL, 3);
}

TEST_F(ProgressTest, SaveReachesAStoreFileAsOneBatch) {
    const std::string path = dir.file("settings.db");
    // The settings function returns whichever store was set last, so getData and saveData now work
    // on this file. The store is owned by the settings module from here on.
    engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(path));
    gameDataManager::getData();
    gameDataManager::coin = 77;
    gameDataManager::saveData();
    engine::storage::setSettings(nullptr); // close the file

    // A second store on the same path can only know what reached the disk, so these values cannot
    // come from memory.
    engine::storage::SettingsStore reopened(path);
    EXPECT_EQ(reopened.getInt("coin"), 77);
    EXPECT_EQ(reopened.getString("BattleQueue"), "2,1,0,0,0");
    EXPECT_EQ(reopened.getInt("Vibrate"), 1);
}

TEST_F(ProgressTest, ChangeCoinAddsAndSavesAtOnce) {
    settings().setInt("coin", 250);
    gameDataManager::getData();
    // The argument is a difference and may be negative: 250 - 100 = 150, then 150 + 40 = 190. The
    // store is checked without a saveData call in between, because changeCoin has to save by
    // itself.
    gameDataManager::changeCoin(-100);
    EXPECT_EQ(gameDataManager::coin, 150);
    EXPECT_EQ(settings().getInt("coin"), 150);
    gameDataManager::changeCoin(40);
    EXPECT_EQ(settings().getInt("coin"), 190);
}

TEST_F(ProgressTest, EnglishForEveryLanguageButSimplifiedChinese) {
    struct Case {
        const char* language;
        bool english;
    };
    for (const Case c : {Case{"ChineseSimplified", false}, Case{"ChineseTraditional", true},
                         Case{"English", true}, Case{"French", true}, Case{"Unknown", true}}) {
        SCOPED_TRACE(c.language);
        engine::platform::setSystemLanguageOverride(c.language);
        // The flag is worked out anew on each load, so changing the language takes effect at the
        // next getData.
        gameDataManager::getData();
        EXPECT_EQ(gameDataManager::isEnglish, c.english);
    }
}

// Stored values the game cannot use: each is logged on one line and replaced,
// and the other stored fields still load.
struct BadList {
    // The settings key to spoil, either Level or BattleQueue; the test treats every key other than
    // Level as BattleQueue.
    const char* key;
    const char* stored;
    // The list after loading, which is either the whole default or the stored list with its bad
    // entries repaired.
    std::vector<int> expected;
};

class BadStoredListTest : public ProgressTest, public ::testing::WithParamInterface<BadList> {};

TEST_P(BadStoredListTest, IsLoggedAndReplacedWithoutLosingOtherProgress) {
    const BadList c = GetParam();
    // Both lists first get good values that differ from their defaults, then one of them is
    // overwritten. If a bad list reset its neighbour as well, the neighbour would show its default
    // and the check would fail.
    settings().setString("Level", "5,2,3");
    settings().setString("BattleQueue", "3,1,0,0,0");
    settings().setString(c.key, c.stored);
    settings().setInt("coin", 900);
    settings().setInt("rateLvL", 4);
    gameDataManager::getData();

    const auto& value = std::string(c.key) == "Level" ? gameDataManager::Level : gameDataManager::BattleQueue;
    EXPECT_EQ(value, c.expected);
    // Looks at the list that was not spoiled, which must still hold the good value stored above.
    EXPECT_EQ(std::string(c.key) == "Level" ? gameDataManager::BattleQueue : gameDataManager::Level,
              std::string(c.key) == "Level" ? (std::vector<int>{3, 1, 0, 0, 0})
                                            : (std::vector<int>{5, 2, 3}));
    EXPECT_EQ(gameDataManager::coin, 900);
    EXPECT_EQ(gameDataManager::rateLvL, 4);
    // One line per bad list, however many of its entries are wrong: "12,3,-1,4,0" has two bad ids
    // and is still reported once. The line must name the key and must not contain a line break.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.key), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
}

// A list with the wrong number of entries or with entries that are not numbers is replaced as a
// whole. With the right form, only the bad entries change: "12,3,-1,4,0" becomes 0,3,0,4,0 and is
// then packed to 3,4,0,0,0, and the Level text "4,0,-3" keeps its 4 while the other two become 1.
// A queue needs at least one unit, so one with only empty slots gives way to the default.
INSTANTIATE_TEST_SUITE_P(Cases, BadStoredListTest,
                         ::testing::Values(BadList{"BattleQueue", "", {2, 1, 0, 0, 0}},
                                           BadList{"BattleQueue", "2,,1,0,0", {2, 1, 0, 0, 0}},
                                           BadList{"BattleQueue", "two,one", {2, 1, 0, 0, 0}},
                                           BadList{"BattleQueue", "2,1,0", {2, 1, 0, 0, 0}},
                                           BadList{"BattleQueue", "2,1,0,0,0,0", {2, 1, 0, 0, 0}},
                                           // ids outside 1..9 become empty slots and the queue is packed
                                           BadList{"BattleQueue", "12,3,-1,4,0", {3, 4, 0, 0, 0}},
                                           // nothing left to place: the default comes back
                                           BadList{"BattleQueue", "0,0,10,0,0", {2, 1, 0, 0, 0}},
                                           BadList{"BattleQueue", "0,0,0,0,0", {2, 1, 0, 0, 0}},
                                           BadList{"Level", "", {1, 1, 1}},
                                           BadList{"Level", "1;1;1", {1, 1, 1}},
                                           BadList{"Level", "4,2", {1, 1, 1}},
                                           BadList{"Level", "4,2,1,1", {1, 1, 1}},
                                           // stage numbers count from 1
                                           BadList{"Level", "4,0,-3", {4, 1, 1}}));

TEST_F(ProgressTest, ListStoredAsAnIntFallsBackToTheDefault) {
    // The key exists but holds the wrong kind of value; the digits are not read as a list, and the
    // fallback is logged.
    settings().setInt("BattleQueue", 21000);
    gameDataManager::getData();
    EXPECT_EQ(gameDataManager::BattleQueue, (std::vector<int>{2, 1, 0, 0, 0}));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ProgressTest, AValidQueueIsLeftAsStored) {
    // Packing belongs to the repair of bad ids and is not done on every load, so gaps in a queue
    // whose ids are all in 0 to 9 stay where they are.
    settings().setString("BattleQueue", "0,4,0,1,0"); // odd but harmless: kept
    gameDataManager::getData();
    EXPECT_EQ(gameDataManager::BattleQueue, (std::vector<int>{0, 4, 0, 1, 0}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProgressTest, OutOfRangeLevelsAreClamped) {
    struct Case {
        const char* key;
        int stored, expected;
    };
    // The two kinds of range act differently. limitLvL and rateLvL go to the nearer end of 1 to
    // 10, so 11 becomes 10 and -5 becomes 1. LevelType is a choice among 0, 1 and 2 with no
    // nearest value, so 3 becomes 0 and not 2.
    for (const Case c : {Case{"LevelType", -1, 0}, Case{"LevelType", 3, 0}, Case{"LevelType", 2, 2},
                         Case{"limitLvL", 0, 1}, Case{"limitLvL", 11, 10}, Case{"limitLvL", -5, 1},
                         Case{"rateLvL", 0, 1}, Case{"rateLvL", 99, 10}, Case{"rateLvL", 10, 10}}) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        // The log gathers lines across the loop; without clearing it, the count below would
        // include earlier cases.
        log.clear();
        settings().setInt(c.key, c.stored);
        gameDataManager::getData();
        const int value = std::string(c.key) == "LevelType"  ? gameDataManager::LevelType
                          : std::string(c.key) == "limitLvL" ? gameDataManager::limitLvL
                                                             : gameDataManager::rateLvL;
        EXPECT_EQ(value, c.expected);
        // A stored value equal to the expected one was in range and must stay silent; a changed
        // one gives exactly one line.
        EXPECT_EQ(log.lines().size(), c.stored == c.expected ? 0u : 1u);
        // Leaving a bad value behind would add its log line to the next case with a different key.
        settings().deleteKey(c.key);
    }
}

TEST_F(ProgressTest, AnIntStoredAsTextFallsBackToItsDefault) {
    settings().setString("coin", "lots");
    settings().setInt("limitLvL", 3);
    gameDataManager::getData();
    EXPECT_EQ(gameDataManager::coin, 0);
    EXPECT_EQ(gameDataManager::limitLvL, 3);
    // Only coin is reported; limitLvL is stored properly and loads as 3.
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
