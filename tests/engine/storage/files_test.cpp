/*
 * Checks the storage file helpers against a real temporary folder: exact reading, writing by way
 * of a temporary file and a rename, moving a broken file aside, and making folders. Files are
 * prepared and read back with writeRaw and readRaw, so a mistake in one helper cannot hide one in
 * another. Failures are judged by the return value, by what is left in the folder and in places by
 * the log.
 */
#include "engine/storage/Files.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace storage = engine::storage;
using storage_test::LogCapture;
using storage_test::readRaw;
using storage_test::TempFolder;
using storage_test::writeRaw;

namespace {

class FilesTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from folder, so it must be declared after it. No file exists under this name until a
    // test writes one.
    std::string file = folder / "progress.json";
};

TEST_F(FilesTest, ReadReturnsTheExactBytes) {
    std::string big(200001, '\0');
    // 131 is odd, so the low byte passes through all 256 values before it repeats: 0, 131, 6 and
    // so on.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) & 0xff);
    // The explicit length of 7 keeps the zero byte and what follows it; without it the string
    // would end after the a. The line ending and the bytes 0xff and 0xfe would show up any text
    // conversion.
    const std::vector<std::string> contents = {"", std::string("a\0b\r\n\xff\xfe", 7), "{\"coin\":1}\n", big};
    for (const std::string& bytes : contents) {
        writeRaw(file, bytes);
        const auto text = storage::readTextFile(file);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, bytes) << "size " << bytes.size();
    }
}

TEST_F(FilesTest, ReadOfMissingFileOrFolderGivesNothing) {
    EXPECT_EQ(storage::readTextFile(folder / "missing"), std::nullopt);
    // A folder can exist and still has no text to give, so it counts as missing here.
    EXPECT_EQ(storage::readTextFile(folder.path().string()), std::nullopt);
}

TEST_F(FilesTest, FileExistsOnlyForFiles) {
    writeRaw(file, "x");
    EXPECT_TRUE(storage::fileExists(file));
    EXPECT_FALSE(storage::fileExists(folder.path().string()));
    EXPECT_FALSE(storage::fileExists(folder / "missing"));
    EXPECT_FALSE(storage::fileExists(""));
}

TEST_F(FilesTest, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFile) {
    ASSERT_TRUE(storage::writeTextFileAtomic(file, "a much longer first content"));
    EXPECT_EQ(readRaw(file), "a much longer first content");
    ASSERT_TRUE(storage::writeTextFileAtomic(file, std::string("short\0", 6)));
    EXPECT_EQ(readRaw(file), std::string("short\0", 6)) << "no tail of the old content is left";
    ASSERT_TRUE(storage::writeTextFileAtomic(file, ""));
    EXPECT_EQ(readRaw(file), "");
    // Three writes leave one name in the folder, so each temporary file was renamed or removed.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"progress.json"});
}

TEST_F(FilesTest, AtomicWriteKeepsThePermissionsOfTheReplacedFile) {
    writeRaw(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(storage::writeTextFileAtomic(file, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. 0640 differs from the 0644 a new file gets under the
    // common umask of 022, so the mode must have been carried over.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, AtomicWriteIntoMissingFolderFailsAndCreatesNothing) {
    LogCapture log;
    EXPECT_FALSE(storage::writeTextFileAtomic(folder / "no-such-folder/progress.json", "data"));
    EXPECT_EQ(log.countContaining("no-such-folder/progress.json"), 1);
    EXPECT_TRUE(folder.entries().empty());
}

// The rename is the last step: when it fails (here the target is a folder that
// holds a file) the temporary file must go and the target stay as it was.
TEST_F(FilesTest, FailedReplaceRemovesTheTemporaryFileAndKeepsTheOldContent) {
    const std::string target = folder / "target";
    ASSERT_TRUE(storage::makeDirectories(target));
    writeRaw(target + "/inside", "old content");
    LogCapture log;
    EXPECT_FALSE(storage::writeTextFileAtomic(target, "new content"));
    EXPECT_EQ(log.countContaining("the old file is unchanged"), 1);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target"});
    EXPECT_EQ(readRaw(target + "/inside"), "old content");
}

TEST_F(FilesTest, WriteToAFolderNameIsRefused) {
    // A path ending in a separator names no file to write.
    EXPECT_FALSE(storage::writeTextFileAtomic(folder.path().string() + "/", "x"));
    EXPECT_FALSE(storage::writeTextFileAtomic("", "x"));
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(FilesTest, MoveAsideRenamesAndReplacesAnOlderCopy) {
    // An earlier copy already has the name, so the move must replace it and not fail.
    writeRaw(file + ".corrupt", "older broken copy");
    writeRaw(file, "broken");
    EXPECT_EQ(storage::moveAside(file), file + ".corrupt");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(readRaw(file + ".corrupt"), "broken");

    LogCapture log;
    // With nothing to move, the result is an empty name and one log line.
    EXPECT_EQ(storage::moveAside(folder / "missing"), "");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(FilesTest, MakeDirectoriesCreatesParentsAndAcceptsExistingFolders) {
    const std::string nested = folder / "a/b/c";
    EXPECT_TRUE(storage::makeDirectories(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Making a folder that is already there succeeds, with or without a closing separator, so
    // callers need not check first.
    EXPECT_TRUE(storage::makeDirectories(nested));
    EXPECT_TRUE(storage::makeDirectories(nested + "/"));

    writeRaw(file, "x");
    LogCapture log;
    EXPECT_FALSE(storage::makeDirectories(file + "/sub")) << "a file is in the way";
    EXPECT_FALSE(storage::makeDirectories(file)) << "a file is not a folder";
    // One line for each of the two refusals.
    EXPECT_EQ(log.lines().size(), 2u);
}

} // namespace
