/*
 * Exercises a key-value store of ints and texts kept in an SQLite file. The file tests mostly
 * write through one SettingsStore, close it by leaving a block, and read through a second one, so
 * that the values must have come from disk. Batch tests keep two stores open on the same file and
 * use the second to see what has been committed. The remaining tests feed the store broken, empty
 * or unreachable files and check both the log and the fallback, then swap the process-wide store.
 */
#include "engine/storage/SettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <random>

using engine::storage::SettingsStore;
using storage_test::LogCapture;
using storage_test::readRaw;
using storage_test::TempFolder;
using storage_test::writeRaw;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Only a name at this point: the file appears once a test opens a store on it or writes it. It
    // is built from folder, so the two members must keep this order.
    std::string file = folder / "settings.db";
};

TEST_F(SettingsStoreTest, IntsAndTextsSurviveReopening) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"coin", 250}, {"zero", 0}, {"negative", -7}, {"max", INT_MAX}, {"min", INT_MIN}};
    // The "nul" text is given its length, 3, so that it holds a, NUL, b. Built from the bare
    // literal it would be just "a" and a store that cuts texts at a NUL would pass.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"BattleQueue", "2,1,0,0,0"},
        {"empty", ""},
        {"chinese", "\xE5\x85\xB5\xE5\x8D\x92"},
        {"nul", std::string("a\0b", 3)},
        {"lines", "one\ntwo\r\n"},
    };
    {
        SettingsStore store(file);
        for (const auto& [key, value] : ints)
            store.setInt(key, value);
        for (const auto& [key, value] : texts)
            store.setString(key, value);
        // Values read back from the open store as well as after reopening.
        for (const auto& [key, value] : ints)
            EXPECT_EQ(store.getInt(key), value) << key;
    }
    // The first store was closed at the end of the block above, so nothing here can be answered
    // from its memory.
    SettingsStore reopened(file);
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(reopened.getInt(key), value) << key;
        // 12345 is none of the stored values, so a default returned in place of a stored 0 or -7
        // shows up.
        EXPECT_EQ(reopened.getInt(key, 12345), value) << key;
    }
    for (const auto& [key, value] : texts) {
        EXPECT_EQ(reopened.getString(key), value) << key;
        EXPECT_EQ(reopened.getString(key, "fallback"), value) << key;
    }
}

TEST_F(SettingsStoreTest, OverwriteAndDeletePersist) {
    {
        SettingsStore store(file);
        store.setInt("Level", 1);
        store.setInt("Level", 2);
        store.setString("gone", "x");
        store.deleteKey("gone");
        store.deleteKey("never-there");
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInt("Level"), 2);
    EXPECT_FALSE(reopened.hasKey("gone"));
}

TEST(SettingsStoreMemory, HasKeyFollowsSetAndDelete) {
    SettingsStore store("");
    EXPECT_FALSE(store.hasKey("sound"));
    // Zero is stored on purpose: hasKey has to report presence, not whether the value is non-zero.
    store.setInt("sound", 0);
    EXPECT_TRUE(store.hasKey("sound"));
    store.setString("name", "");
    EXPECT_TRUE(store.hasKey("name")) << "an empty text is still a stored value";
    store.deleteKey("sound");
    EXPECT_FALSE(store.hasKey("sound"));
    // The deleted value was 0 and the default is 1, so a leftover value cannot pass for the
    // default.
    EXPECT_EQ(store.getInt("sound", 1), 1);
    EXPECT_EQ(store.getString("missing", "fallback"), "fallback");
    EXPECT_TRUE(store.path().empty());
}

TEST(SettingsStoreMemory, ValueOfTheOtherKindReadsAsAbsent) {
    SettingsStore store("");
    store.setInt("coin", 5);
    // hasKey ignores the kind, while the typed getters treat a value of the other kind as absent
    // and give the caller's default.
    EXPECT_TRUE(store.hasKey("coin"));
    EXPECT_EQ(store.getString("coin"), std::nullopt);
    EXPECT_EQ(store.getString("coin", "fb"), "fb");

    store.setString("Level", "3");
    EXPECT_EQ(store.getInt("Level"), std::nullopt) << "a text holding digits is not an int";
    EXPECT_EQ(store.getInt("Level", -1), -1);

    // Setting the other kind replaces the value and its kind.
    store.setInt("Level", 4);
    EXPECT_EQ(store.getInt("Level"), 4);
    EXPECT_EQ(store.getString("Level"), std::nullopt);
}

TEST_F(SettingsStoreTest, KeysAndValuesWithSqlTextAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "x'); DROP TABLE settings; --", "' OR '1'='1", "%", "_", "key with spaces",
        "",     "?1",         std::string("nul\0inside", 10),
    };
    {
        SettingsStore store(file);
        // Each key stores its own index, so two keys that were confused would show a wrong number:
        // "%" must read 4 and "_" must read 5.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store.setInt(keys[i], static_cast<int>(i));
            store.setString(keys[i] + "#text", keys[i] + "'; DELETE FROM settings; --");
        }
    }
    SettingsStore reopened(file);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.getInt(keys[i]), static_cast<int>(i)) << "key " << keys[i];
        EXPECT_EQ(reopened.getString(keys[i] + "#text"), keys[i] + "'; DELETE FROM settings; --");
    }
    // Pattern characters match only themselves, and a key cut at its NUL is another key.
    EXPECT_FALSE(reopened.hasKey("a"));
    // This would be found if "it's" had been cut at its quote.
    EXPECT_FALSE(reopened.hasKey("it"));
    EXPECT_FALSE(reopened.hasKey("nul"));
}

// A batch is one transaction: another connection to the same file sees none of
// it until the commit, while a set outside a batch is visible at once.
TEST_F(SettingsStoreTest, BatchIsCommittedTogether) {
    SettingsStore writer(file);
    // A second connection, used only to read, so it shows what the writer has committed and not
    // what the writer merely holds.
    SettingsStore reader(file);

    writer.setInt("single", 1);
    EXPECT_EQ(reader.getInt("single"), 1) << "a set outside a batch commits on its own";

    writer.beginBatch();
    writer.setString("Level", "2,1,1");
    writer.setInt("coin", 40);
    writer.setInt("single", 2);
    EXPECT_EQ(writer.getInt("coin"), 40) << "the batch sees its own sets";
    EXPECT_FALSE(reader.hasKey("Level"));
    EXPECT_FALSE(reader.hasKey("coin"));
    // The reader gets the last committed value, 1, while the writer's open batch already holds 2.
    // The open batch must neither leak its value nor make this read fail.
    EXPECT_EQ(reader.getInt("single"), 1);
    writer.commitBatch();

    EXPECT_EQ(reader.getString("Level"), "2,1,1");
    EXPECT_EQ(reader.getInt("coin"), 40);
    EXPECT_EQ(reader.getInt("single"), 2);
}

TEST_F(SettingsStoreTest, NestedBeginAndStrayCommitAreIgnored) {
    SettingsStore writer(file);
    SettingsStore reader(file);
    writer.commitBatch(); // no batch open: nothing happens
    writer.beginBatch();
    writer.setInt("a", 1);
    writer.beginBatch(); // ignored: still the first batch
    writer.setInt("b", 2);
    // One commit ends the batch although begin was called twice. If begins were counted, the
    // reader would not see "a" and "b" yet.
    writer.commitBatch();
    EXPECT_EQ(reader.getInt("a"), 1);
    EXPECT_EQ(reader.getInt("b"), 2);
    // Another stray commit, this time after a real batch. It must not disturb the mode in which
    // "c" is then committed on its own.
    writer.commitBatch();
    writer.setInt("c", 3);
    EXPECT_EQ(reader.getInt("c"), 3) << "after the batch, sets commit one by one again";
}

// Closing inside an unfinished batch keeps the values from before the batch:
// the file never holds part of a batch.
TEST_F(SettingsStoreTest, UnfinishedBatchIsRolledBackWhenTheStoreCloses) {
    // Declared outside the block because the message is logged while the store is being destroyed
    // at the block's end.
    LogCapture log;
    {
        SettingsStore store(file);
        store.setInt("coin", 10);
        store.beginBatch();
        store.setInt("coin", 99);
        store.setString("Level", "5,5,5");
    }
    EXPECT_EQ(log.countContaining("unfinished batch"), 1);
    SettingsStore reopened(file);
    // 10 was committed before the batch began; 99 belonged to the batch and went with it.
    EXPECT_EQ(reopened.getInt("coin"), 10);
    EXPECT_FALSE(reopened.hasKey("Level"));
}

std::string randomBytes(std::size_t size) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// A real store whose table page has been overwritten: the file still starts
// like a database, so only reading it (or the integrity check) finds the damage.
std::string damagedStore(const std::string& scratch) {
    {
        // The 300 values take 12000 bytes and their keys another 1690, together more than the
        // 12288 bytes (three pages of 4096) checked below. The block closes the store before the
        // file is read.
        SettingsStore store(scratch);
        for (int i = 0; i < 300; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'v'));
    }
    std::string bytes = readRaw(scratch);
    EXPECT_GT(bytes.size(), 3u * 4096u);
    // Skips the first 4096 bytes, which hold the database header, and spoils the start of what
    // follows. Only the copy in memory changes; the caller writes it to the file under test.
    for (std::size_t i = 4096; i < 4096 + 64; ++i)
        bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// A database whose "settings" table has another shape than the store's.
std::string foreignTableStore(const std::string& scratch) {
    // Uses SQLite directly, because a SettingsStore would set up its own table. The result is a
    // valid database, so the mismatch lies in the table's columns and not in the file format.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE settings (foo INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return readRaw(scratch);
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndAnEmptyStoreUsed) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The two helpers get separate scratch files, so neither starts from the other's tables. In
    // the third case the length 16 keeps the NUL that ends SQLite's header string.
    const std::vector<Case> cases = {
        {"random bytes", randomBytes(8192)},
        {"short text", "this is not a database\n"},
        {"header then garbage", std::string("SQLite format 3\0", 16) + randomBytes(4000)},
        {"damaged table page", damagedStore(folder / "scratch1.db")},
        {"table of another shape", foreignTableStore(folder / "scratch2.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the file moved aside in the previous round, so the comparison below can only read
        // this round's copy.
        std::filesystem::remove(file + ".corrupt");
        writeRaw(file, c.bytes);
        LogCapture log;
        {
            SettingsStore store(file);
            // ASSERT, not EXPECT, because the next lines index the first log entry. The message
            // guards its own access, since a failure may also mean that nothing was logged.
            ASSERT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log.lines()[0]);
            EXPECT_NE(log.lines()[0].find(file + ".corrupt"), std::string::npos) << log.lines()[0];
            EXPECT_EQ(readRaw(file + ".corrupt"), c.bytes) << "the broken file is kept as it was";
            EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << "one line";
            // "key1" was in the damaged store, so finding it would mean that old content had been
            // carried over.
            EXPECT_FALSE(store.hasKey("key1"));
            store.setInt("coin", 7);
        }
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.getInt("coin"), 7) << "the fresh store is a real file";
        // The log capture still covers the second opening: the replacement file must open without
        // another message.
        EXPECT_EQ(log.lines().size(), 1u);
        reopened.deleteKey("coin");
    }
}

// When the broken file cannot be moved aside it is left alone, never
// overwritten, and the run goes on with a store in memory.
TEST_F(SettingsStoreTest, UnreadableFileThatCannotBeMovedIsLeftUntouched) {
    writeRaw(file, "not a database");
    // A folder with an entry in it occupies the target name, so renaming the file onto it fails.
    std::filesystem::create_directories(file + ".corrupt/in-the-way");
    LogCapture log;
    SettingsStore store(file);
    EXPECT_EQ(log.countContaining("cannot be moved aside"), 1);
    EXPECT_EQ(readRaw(file), "not a database");
    store.setInt("coin", 1);
    EXPECT_EQ(store.getInt("coin"), 1);
    // Checked again after the set, to show that the store in memory does not write through to the
    // broken file.
    EXPECT_EQ(readRaw(file), "not a database");
}

TEST_F(SettingsStoreTest, EmptyFileIsAnEmptyStore) {
    // SQLite takes a file of zero bytes as a new database, so this is not damage: nothing is
    // logged or moved.
    writeRaw(file, "");
    LogCapture log;
    SettingsStore store(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
    store.setInt("a", 1);
    EXPECT_EQ(store.getInt("a"), 1);
}

TEST_F(SettingsStoreTest, FileThatCannotBeOpenedGivesAWorkingStoreInMemory) {
    // SQLite can create a missing file but not a missing folder, so opening this path fails.
    const std::string unreachable = folder / "missing-folder/settings.db";
    LogCapture log;
    SettingsStore store(unreachable);
    EXPECT_EQ(log.countContaining("in memory"), 1);
    store.setInt("coin", 3);
    EXPECT_EQ(store.getInt("coin"), 3);
    // path() still gives the requested path although the data live in memory, so it cannot be used
    // to tell whether values reach a file.
    EXPECT_EQ(store.path(), unreachable);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder"));
    EXPECT_FALSE(std::filesystem::exists(unreachable + ".corrupt")) << "nothing to move aside";
}

TEST_F(SettingsStoreTest, ProcessWideStoreIsInMemoryUntilSet) {
    using engine::storage::setSettings;
    using engine::storage::settings;
    // Drops whatever store an earlier test in the same process may have left, so the test starts
    // from a known state.
    setSettings(nullptr);
    settings().setInt("probe", 1);
    EXPECT_TRUE(settings().path().empty());
    EXPECT_EQ(settings().getInt("probe"), 1);

    setSettings(std::make_unique<SettingsStore>(file));
    EXPECT_EQ(settings().path(), file);
    EXPECT_FALSE(settings().hasKey("probe"));
    settings().setInt("coin", 8);
    // Opens a second, temporary store on the file while the process-wide one is still open, which
    // shows that the set has already been committed.
    EXPECT_EQ(SettingsStore(file).getInt("coin"), 8);

    // The process-wide store outlives the fixture, so the one on this test's file has to be
    // released here.
    setSettings(nullptr);
    EXPECT_TRUE(settings().path().empty());
    EXPECT_FALSE(settings().hasKey("coin")) << "a fresh in-memory store after the file store is dropped";
}

} // namespace
