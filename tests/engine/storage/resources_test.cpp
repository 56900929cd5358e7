/*
 * Checks how Resources turns a relative path into a file under one root folder. The fixture builds
 * a small assets tree with pairs of rival names, points the static root at it, and each fixture
 * test then asks for paths by loadText or find. One group covers which candidate wins, another the
 * paths that isSafePath rejects before loadText returns a text. The last test needs no files,
 * since isSafePath is asked about the path alone.
 */
#include "engine/storage/Resources.h"

#include "StorageTestSupport.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

using engine::storage::Resources;
using storage_test::LogCapture;
using storage_test::TempFolder;
using storage_test::writeRaw;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::storage::makeDirectories(root + "/loadData"));
        writeRaw(root + "/loadData/soliderData.json", "[{\"name\":\"Archer\"}]");
        writeRaw(root + "/loadData/notes.txt", "notes");
        writeRaw(root + "/loadData/plain", "plain");
        writeRaw(root + "/loadData/both.json", "json");
        writeRaw(root + "/loadData/both.txt", "txt");
        writeRaw(root + "/loadData/exact", "exact");
        writeRaw(root + "/loadData/exact.json", "exact json");
        // These two sit beside the root, not in it. Because they really exist, a path that climbs
        // out would return a text and fail the test, not merely look missing.
        writeRaw(folder / "outside", "secret");
        writeRaw(folder / "outside.json", "secret");
        Resources::setRoot(root);
    }
    // The root is static and outlives the fixture, so it is replaced before the temporary folder
    // goes away.
    void TearDown() override { Resources::setRoot(""); }

    // Must stay declared before root, whose initializer uses it.
    TempFolder folder;
    std::string root = folder / "assets";
};

TEST_F(ResourcesTest, LoadTextTriesThePathThenJsonThenTxt) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"loadData/soliderData", "[{\"name\":\"Archer\"}]"},
        {"loadData/soliderData.json", "[{\"name\":\"Archer\"}]"},
        {"loadData/notes", "notes"},
        {"loadData/plain", "plain"},
        {"loadData/both", "json"},
        {"loadData/exact", "exact"},
        {"./loadData/notes", "notes"},
        {"loadData/missing", std::nullopt},
        {"loadData", std::nullopt}, // a folder is not a resource
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Resources::loadText(path), expected) << path;
}

TEST_F(ResourcesTest, RootIsKeptWithoutTrailingSeparator) {
    Resources::setRoot(root + "//");
    EXPECT_EQ(Resources::root(), root);
    EXPECT_EQ(Resources::loadText("loadData/notes"), "notes");
}

TEST_F(ResourcesTest, FindUsesTheGivenExtensions) {
    const char* const pictures[] = {".png", ".json", nullptr};
    EXPECT_EQ(Resources::find("loadData/both", pictures), root + "/loadData/both.json");
    const char* const none[] = {nullptr};
    EXPECT_EQ(Resources::find("loadData/both", none), std::nullopt);
    // With no extension list only the exact path is tried: "plain" exists under that name, while
    // "notes" exists only as notes.txt.
    EXPECT_EQ(Resources::find("loadData/plain", nullptr), root + "/loadData/plain");
    EXPECT_EQ(Resources::find("loadData/notes", nullptr), std::nullopt);
}

TEST_F(ResourcesTest, PathsLeavingTheAssetsFolderAreRefused) {
    // The last entry passes its length, 20, to keep the NUL. Without it the string would end after
    // 14 characters as "loadData/notes", which is an ordinary resource.
    const std::vector<std::string> unsafe = {
        "",
        "../outside",
        "/etc/passwd",
        "loadData/../../outside",
        "..",
        "loadData/..",
        "loadData\\..\\..\\outside",
        std::string("loadData/notes\0.json", 20),
    };
    for (const std::string& path : unsafe) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::isSafePath(path));
        // Created after the isSafePath call, so the single "refused" line counted below comes from
        // loadText.
        LogCapture log;
        EXPECT_EQ(Resources::loadText(path), std::nullopt);
        EXPECT_EQ(log.countContaining("refused"), 1);
    }
}

TEST(ResourcePaths, OrdinaryNamesAreSafe) {
    for (const char* path : {"loadData/soliderData", "card/1", "a..b", "..a/b", "a/.hidden", "./a", "a/b/"})
        EXPECT_TRUE(Resources::isSafePath(path)) << path;
}

} // namespace
