// End to end: the real line-legion binary in a window under Xvfb plays a
// script from a fresh data folder (wins stage 1, closes the advertisement,
// opens a chest, leaves through "next"; or starts from the loading screen,
// agrees, plays through the tutorial's first steps and wins; or, with the
// tutorial done, turns the stage page, wins and goes home) and the test
// checks what it saved and logged. Also how the binary answers scripts that
// are wrong or cannot go on.
#include "engine/storage/SettingsStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long count(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::count(lines.begin(), lines.end(), wanted);
}

long indexOf(const std::vector<std::string>& lines, const std::string& wanted) {
    const auto it = std::find(lines.begin(), lines.end(), wanted);
    return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
}

// Runs a shell command; its exit code, or -1 when it did not exit normally.
int exitCode(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The coin reward of a stage in the shipped stage table.
int stageReward(int stage) {
    const auto table =
        nlohmann::json::parse(readText(std::string(LL_TEST_ASSETS) + "/loadData/CheckData.json"));
    return table.at("checkData").at(stage - 1).at("reword").get<int>();
}

// The command that runs the binary in a window under Xvfb. In sanitizer
// builds the leak check is left to the headless runs: the window's system
// libraries (D-Bus, the GL driver) keep allocations that are not the game's.
std::string inWindow(const std::string& args, const std::string& out) {
    return std::string("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ") +
           "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
           "xvfb-run -a -s '-screen 0 1080x1920x24' '" + LL_BINARY + "' " + args + " >'" + out + "' 2>&1";
}

// Plays the script text in a window on the data folder (extra: further
// options; --run-for only guards against a run that never ends) and returns
// the lines of its log, empty after a failure it reports. No line may be a
// script failure, and the game must have had its window.
std::vector<std::string> playInWindow(const testsupport::TempDir& dir, const std::string& data,
                                      const std::string& scriptText, const std::string& extra = "") {
    const std::string script = dir.file("script.txt");
    const std::string log = dir.file("log.txt");
    writeFile(script, scriptText);
    const std::string cmd =
        inWindow("--data-dir '" + data + "' " + extra + "--seed 5 --lang en --run-for 150 " + "--script '" +
                     script + "' --log '" + log + "'",
                 dir.file("out.txt"));
    if (exitCode(cmd) != 0) {
        ADD_FAILURE() << "the run failed:\n" << readText(dir.file("out.txt"));
        return {};
    }
    auto lines = readLines(log);
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("running headless"), std::string::npos) << "the game did not get its window: " << l;
        EXPECT_NE(l.rfind("script ", 0), 0u) << l; // a script failure
    }
    return lines;
}

// Every mark is in the log after the line `after`, each after the one before.
void expectInOrder(const std::vector<std::string>& lines, long after,
                   std::initializer_list<const char*> marks) {
    long last = after;
    for (const char* mark : marks) {
        const long at = indexOf(lines, mark);
        EXPECT_GT(at, last) << mark;
        last = at;
    }
}

// The coins after a won stage: the free chest (50 or 100 on its first
// opening) and the next stage's reward, each paid once.
void expectChestAndNextReward(const engine::storage::SettingsStore& store) {
    const int chest = store.getInt("coin", -1) - stageReward(2);
    EXPECT_TRUE(chest == 50 || chest == 100) << "coins " << store.getInt("coin", -1);
}

// Stage 1 is won with lines of the first card's soldiers drawn across the
// field in front of the enemy leader (who stands at z = 17), one line every
// 1.5 s; then the result flow, each step waiting for its button.
std::string winStageOneScript() {
    std::ostringstream s;
    s << "# Win stage 1, open the free chest, go on to the next stage.\n";
    for (double t = 1.6; t < 25.0; t += 1.5)
        s << "at " << t << " drag -3 10 3 10 0.6\n";
    s << "log e2e: lines drawn\n"
         "tap-ui CloseButton 40   # the advertisement that comes with the chest screen\n"
         "log e2e: advertisement closed\n"
         "tap-ui box              # the first chest is free\n"
         "log e2e: chest opened\n"
         "tap-ui boxUI/closeBtn\n"
         "log e2e: chest screen closed\n"
         "tap-ui winUI/nextBtn\n"
         "log e2e: next pressed\n"
         "wait 2                  # the next battle loads\n"
         "quit\n";
    return s.str();
}

TEST(EndToEnd, ScriptWinsStageOneOpensAChestAndGoesOn) {
    if (exitCode("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed: the end-to-end test needs it to open the game window";
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    const auto lines = playInWindow(dir, data, winStageOneScript(), "--scene battleScene ");
    ASSERT_FALSE(lines.empty());

    // The script got through every step, in order, after the battle ended.
    const long stop = indexOf(lines, "-------nativebridge--------->>StopRecord");
    ASSERT_GE(stop, 0) << "the battle never ended";
    expectInOrder(
        lines, stop,
        {"e2e: advertisement closed", "e2e: chest opened", "e2e: chest screen closed", "e2e: next pressed"});
    EXPECT_EQ(count(lines, "-------nativebridge--------->>ShowInterstitialAd"), 1);
    // "next" loaded the battle scene again: a second battle started recording.
    EXPECT_EQ(count(lines, "-------nativebridge--------->>StartRecord"), 2);

    // The win advanced stage 1 of page 0; the coins are the free chest (50 or
    // 100 on its first opening) and the next stage's reward, paid once.
    engine::storage::SettingsStore store(data + "/settings.db");
    EXPECT_EQ(store.getString("Level", ""), "2,1,1");
    expectChestAndNextReward(store);
}

// A first start as a new player meets it: the agreement, then the tutorial.
// The menu's overlay points at the start button (step 0); in the battle the
// overlay on a card is tapped (step 1), the game waits for "continue", then
// for a line drawn on the ground (step 2). Taps go to the spotlight hole
// ("xian"), which passes them on to the control beneath; each waits a moment
// after the overlay shows, while the spotlight closes in and lets nothing
// through. Then lines win stage 1, a chest, and "next": the win screen of the
// first stage has no home button, so a new player goes on.
std::string tutorialStartScript() {
    std::ostringstream s;
    s << "tap-ui agreen 20      # the agreement of a first start\n"
         "log e2e: agreed\n"
         "wait-ui guideStart/maskClick/xian 20\n"
         "wait 0.5\n"
         "tap-ui guideStart/maskClick/xian   # step 0: the start button through the overlay\n"
         "log e2e: battle chosen\n"
         "wait-ui guideClickCard/maskClick/xian 20\n"
         "wait 0.5\n"
         "tap-ui guideClickCard/maskClick/xian   # step 1: a card of the battle bar\n"
         "log e2e: card picked\n"
         "tap-ui continueBtn 10   # shown once the game has paused for it\n"
         "log e2e: continued\n"
         "wait-ui guideDraw/maskClick/xian 10\n"
         "wait 1                 # the game pauses for the drawing\n"
         "log e2e: drawing\n"
         "drag -3 10 3 10 0.6    # step 2: a line on the ground\n"
         "log e2e: drawn\n"
         "wait 1\n";
    for (int i = 0; i < 16; ++i)
        s << "drag -3 10 3 10 0.6\nwait 0.9\n";
    s << "log e2e: lines drawn\n"
         "tap-ui CloseButton 40   # the advertisement that comes with the chest screen\n"
         "tap-ui box              # the first chest is free\n"
         "tap-ui boxUI/closeBtn\n"
         "tap-ui winUI/nextBtn\n"
         "log e2e: next pressed\n"
         "wait 2\n"
         "quit\n";
    return s.str();
}

TEST(EndToEnd, AFirstStartPlaysThroughTheTutorialsFirstStepsAndWins) {
    if (exitCode("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed: the end-to-end test needs it to open the game window";
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    const auto lines = playInWindow(dir, data, tutorialStartScript());
    ASSERT_FALSE(lines.empty());
    const long agreed = indexOf(lines, "-------nativebridge--------->>AgreeEvent");
    EXPECT_GE(agreed, 0);
    // The start button's own click went through the overlay: the battle began
    // after it; the continue button answered once, after the card.
    expectInOrder(lines, agreed,
                  {"e2e: battle chosen", "-------nativebridge--------->>StartRecord", "e2e: card picked",
                   "点击222", "e2e: continued", "e2e: drawn", "-------nativebridge--------->>StopRecord",
                   "e2e: next pressed"});
    EXPECT_EQ(count(lines, "点击222"), 1);
    EXPECT_EQ(count(lines, "-------nativebridge--------->>StartRecord"), 2); // "next" began stage 2

    // Saved: the tutorial's progress once the line was drawn (steps 0 to 2
    // done), stage 1 of the meadow won, the free chest and the next reward.
    engine::storage::SettingsStore store(data + "/settings.db");
    EXPECT_EQ(store.getInt("agreed", 0), 1);
    EXPECT_EQ(store.getInt("isGuide", -1), 3);
    EXPECT_EQ(store.getString("Level", ""), "2,1,1");
    expectChestAndNextReward(store);
}

// A player who has finished the tutorial starts the game again: the
// agreement, the stage page turned to the desert, its stage 1 won, a chest,
// then home to the menu.
std::string firstStartScript() {
    std::ostringstream s;
    s << "tap-ui agreen 20      # the agreement of a first start\n"
         "log e2e: agreed\n"
         "wait-ui StartBtn 20   # the menu is up\n"
         "wait 2                # and done coming in\n"
         "press 560 700         # swipe the stage carousel on to the desert\n"
         "move 420 700\n"
         "move 300 700\n"
         "release 200 700\n"
         "wait 1\n"
         "tap-ui StartBtn 20\n"
         "log e2e: battle chosen\n"
         "wait 1.5\n";
    for (int i = 0; i < 16; ++i)
        s << "drag -3 10 3 10 0.6\nwait 0.9\n";
    s << "log e2e: lines drawn\n"
         "tap-ui CloseButton 40   # the advertisement that comes with the chest screen\n"
         "tap-ui box              # the first chest is free\n"
         "tap-ui boxUI/closeBtn\n"
         "tap-ui winUI/homeBtn\n"
         "log e2e: home pressed\n"
         "wait-ui StartBtn 20\n"
         "log e2e: back on the menu\n"
         "quit\n";
    return s.str();
}

TEST(EndToEnd, AfterTheTutorialFromTheLoadingScreenThroughTheAgreementToAWinAndHome) {
    if (exitCode("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed: the end-to-end test needs it to open the game window";
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    {
        // The tutorial is over (its last step stored), nothing else is saved.
        std::filesystem::create_directories(data);
        engine::storage::SettingsStore seed(data + "/settings.db");
        seed.setInt("isGuide", 9);
    }
    const auto lines = playInWindow(dir, data, firstStartScript());
    ASSERT_FALSE(lines.empty());
    const long agreed = indexOf(lines, "-------nativebridge--------->>AgreeEvent");
    EXPECT_GE(agreed, 0);
    expectInOrder(lines, agreed,
                  {"e2e: battle chosen", "-------nativebridge--------->>StartRecord",
                   "-------nativebridge--------->>StopRecord", "e2e: home pressed", "e2e: back on the menu"});
    // Saved: the agreement, the desert page's stage counter, the coins of the
    // free chest (50 or 100 on its first opening) and of the next stage. The
    // menu, back again, shows the first page and stores that choice.
    engine::storage::SettingsStore store(data + "/settings.db");
    EXPECT_EQ(store.getInt("agreed", 0), 1);
    EXPECT_EQ(store.getString("Level", ""), "1,2,1");
    EXPECT_EQ(store.getInt("LevelType", -1), 0);
    expectChestAndNextReward(store);
}

TEST(EndToEnd, BadScriptsStopTheRunWithTheirLine) {
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    auto run = [&](const std::string& name, const std::string& text, const std::string& extra = "") {
        const std::string script = dir.file(name);
        if (!text.empty()) writeFile(script, text);
        const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + LL_BINARY +
                                "' --headless --data-dir '" + data +
                                "' --scene battleScene --run-for 30 --script '" + script + "' " + extra +
                                " >/dev/null 2>'" + dir.file("err.txt") + "'";
        return exitCode(cmd);
    };

    // A script that does not parse never starts the game.
    EXPECT_EQ(run("bad.txt", "wait 1\n# fine so far\ndrag 1 2 3\n"), 2);
    EXPECT_EQ(readText(dir.file("err.txt")),
              dir.file("bad.txt") + ":3: \"drag\" expects X1 Z1 X2 Z2 [SECONDS]\n");
    EXPECT_EQ(run("missing.txt", ""), 2);
    EXPECT_NE(readText(dir.file("err.txt")).find("cannot read the script file"), std::string::npos);
    EXPECT_NE(run("good.txt", "quit\n", "--simulate"), 0);

    // A step that cannot be done ends the run with a failure.
    EXPECT_EQ(run("stuck.txt", "wait 0.5\ntap-ui noSuchButton 1\nquit\n"), 1);
    EXPECT_NE(readText(dir.file("err.txt"))
                  .find("line 2: no interface object \"noSuchButton\" could be tapped within 1 s"),
              std::string::npos);

    // A script that runs out ends a headless run on its own, and a quit at once.
    EXPECT_EQ(run("short.txt", "drag -2 -8 2 -8\n"), 0);
    EXPECT_EQ(run("quit.txt", "quit\n"), 0);
}

} // namespace
