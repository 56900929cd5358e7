/*
 * Checks where persistent data goes: into a chosen folder, else SDL's preference folder, else a
 * folder under HOME. The path is state shared by the whole process, so the fixture resets it after
 * each test. The tests for the defaults point environment variables into a temporary folder before
 * asking for the path, which keeps the real home folder out of it.
 */
#include "engine/storage/DataPaths.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace storage = engine::storage;
using storage_test::LogCapture;
using storage_test::TempFolder;
using storage_test::writeRaw;

namespace {

// Sets an environment variable for the test's lifetime and restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied before the change, because setenv and unsetenv may invalidate the text getenv
        // points to.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set, in which case the destructor removes it again.
    std::optional<std::string> old_;
};

class DataPathsTest : public ::testing::Test {
protected:
    void TearDown() override { storage::setPersistentDataPath(""); }
    TempFolder folder;
};

TEST_F(DataPathsTest, ChosenFolderIsCreatedAndEndsWithSeparator) {
    // One path without a closing separator and one with it; both must end in exactly one.
    for (const std::string& given : {folder / "data/nested", folder / "other/"}) {
        SCOPED_TRACE(given);
        storage::setPersistentDataPath(given);
        const std::string& path = storage::persistentDataPath();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), '/');
        EXPECT_EQ(path.find("//"), std::string::npos);
        // rfind from position 0 gives 0 only when the path begins with the given text.
        EXPECT_EQ(path.rfind(given, 0), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
}

TEST_F(DataPathsTest, DefaultIsTheSdlPreferenceFolder) {
    ScopedEnv xdg("XDG_DATA_HOME", folder.path().string());
    storage::setPersistentDataPath("");
    const std::string& path = storage::persistentDataPath();
    EXPECT_EQ(path.rfind(folder.path().string() + "/", 0), 0u) << path;
    EXPECT_NE(path.find("line-legion"), std::string::npos) << path;
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(DataPathsTest, FallsBackToTheHomeFolderWhenSdlFails) {
    // SDL cannot create its folder under a file; the home fallback still works.
    writeRaw(folder / "blocker", "x");
    ScopedEnv xdg("XDG_DATA_HOME", folder / "blocker");
    ScopedEnv home("HOME", folder.path().string());
    storage::setPersistentDataPath("");
    LogCapture log;
    EXPECT_EQ(storage::persistentDataPath(), folder / ".local/share/line-legion/");
    EXPECT_TRUE(std::filesystem::is_directory(folder / ".local/share/line-legion"));
    EXPECT_EQ(log.countContaining("SDL gave no preference folder"), 1);
}

} // namespace
