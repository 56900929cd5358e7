// Runs the real line-legion binary headless into a fresh data folder and checks
// what it logged and saved, the way a player's first and second start go.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Only the newline is stripped, so trailing spaces stay in each line. A file that cannot be opened
// gives an empty vector, and a missing log then shows up as failed hasLine expectations.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const auto& l : lines)
        if (l == wanted) return true;
    return false;
}

// The paths are single-quoted so that spaces survive the shell. extra goes in unquoted, so it can
// hold several options. SDL's dummy audio driver lets the game start without a sound device. The
// result is the raw status of std::system, where 0 means the game ran and exited cleanly.
int runGame(const testsupport::TempDir& dir, const std::string& log, const std::string& extra = "") {
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + LL_BINARY + "' --headless --data-dir '" +
                            dir.path().string() + "' --run-for 1 --log '" + log + "' " + extra + " 2>/dev/null";
    return std::system(cmd.c_str());
}

TEST(HeadlessStart, FirstStartUsesShippedTablesAndSecondFindsTheSave) {
    testsupport::TempDir dir;
    const std::string log1 = dir.file("log1.txt");
    ASSERT_EQ(runGame(dir, log1), 0);
    const auto first = readLines(log1);
    // The space at the end belongs to the logged line. hasLine compares whole lines, so dropping
    // it would make the match fail.
    EXPECT_TRUE(hasLine(first, "装备保存数据不存在 "));
    EXPECT_TRUE(hasLine(first, "关卡保存数据不存在 "));
    EXPECT_FALSE(hasLine(first, "装备保存数据存在"));

    // The first start saved the progress and the soldier table inside the folder.
    std::ifstream saved(dir.file("soliderData.json"));
    ASSERT_TRUE(saved.good());
    std::stringstream text;
    text << saved.rdbuf();
    // rfind with position 0 can match only at index 0, which makes this a prefix test.
    EXPECT_EQ(text.str().rfind("{\"soliderList\":[", 0), 0u);
    EXPECT_TRUE(std::ifstream(dir.file("settings.db")).good());

    // Same folder, new log file: the save must carry over, but lines of the first start must not
    // satisfy the checks on the second.
    const std::string log2 = dir.file("log2.txt");
    ASSERT_EQ(runGame(dir, log2), 0);
    const auto second = readLines(log2);
    EXPECT_TRUE(hasLine(second, "装备保存数据存在"));
    EXPECT_FALSE(hasLine(second, "装备保存数据不存在 "));
    // Unlike the table checked above, this one is still reported missing on the second start.
    EXPECT_TRUE(hasLine(second, "关卡保存数据不存在 "));
}

TEST(HeadlessStart, BridgeIsInitialisedBeforeTheProgressLoads) {
    testsupport::TempDir dir;
    const std::string log = dir.file("log.txt");
    ASSERT_EQ(runGame(dir, log), 0);
    const auto lines = readLines(log);
    // Gives the index of the first equal line, or -1 if there is none.
    auto at = [&](const std::string& l) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == l) return static_cast<long>(i);
        return -1L;
    };
    const long init = at("-------nativebridge--------->>init nativebridge");
    const long table = at("装备保存数据不存在 ");
    // Without these two asserts a missing init line would pass the order check, since -1 is less
    // than any index.
    ASSERT_GE(init, 0);
    ASSERT_GE(table, 0);
    EXPECT_LT(init, table);
}

TEST(HeadlessStart, BadOptionsAreRefused) {
    const std::vector<std::string> bad = {"--lang fr", "--run-for -3", "--window 10", "--no-such-option"};
    for (const auto& args : bad) {
        // args is unquoted so that "--lang fr" reaches the game as two arguments.
        const std::string cmd = std::string("'") + LL_BINARY + "' --headless " + args + " >/dev/null 2>&1";
        EXPECT_NE(std::system(cmd.c_str()), 0) << args;
    }
}

} // namespace
