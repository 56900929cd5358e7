// The script file format: what each line turns into, and the line-numbered
// errors of bad scripts.
#include "app/Script.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using app::ScriptAction;
using Kind = ScriptAction::Kind;

// A failed parse is recorded with its line, and an empty script comes back instead of an empty
// optional being read. gtest's ASSERT macros cannot be used here because the function returns a
// value.
app::Script parseOk(const std::string& text) {
    auto r = app::parseScript(text);
    EXPECT_TRUE(r.script.has_value()) << "line " << r.errorLine << ": " << r.error;
    return r.script.value_or(app::Script{});
}

TEST(ScriptParse, EveryActionWithItsArgumentsAndLineNumber) {
    const auto s = parseOk("# a comment line\n"
                           "\n"
                           "wait 1.5\n"
                           "at 3\n"
                           "press 375 667   # trailing comment\n"
                           "move 100px 200\n"
                           "release -5 10px\n"
                           "tap 0 0\n"
                           "tap-ui nextBtn\n"
                           "wait-ui winUI/homeBtn 4\n"
                           "drag -2 -10 2.5 -10\n"
                           "drag 0 1 0 2 1.25\n"
                           "\tlog   Stage   one won  \n"
                           "quit\n");
    // This has to be an assert, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(s.actions.size(), 12u);
    const auto& a = s.actions;

    EXPECT_EQ(a[0].kind, Kind::Wait);
    EXPECT_EQ(a[0].line, 3);
    EXPECT_DOUBLE_EQ(a[0].seconds, 1.5);
    EXPECT_EQ(a[1].kind, Kind::At);
    EXPECT_DOUBLE_EQ(a[1].seconds, 3.0);

    EXPECT_EQ(a[2].kind, Kind::Press);
    EXPECT_EQ(a[2].line, 5);
    // Each axis carries its own pixel flag, so a point can mix the two kinds: "100px 200" becomes
    // 100 with true and 200 with false.
    EXPECT_EQ(a[2].point, (app::ScriptPoint{{375.0f, false}, {667.0f, false}}));
    EXPECT_EQ(a[3].kind, Kind::Move);
    EXPECT_EQ(a[3].point, (app::ScriptPoint{{100.0f, true}, {200.0f, false}}));
    EXPECT_EQ(a[4].kind, Kind::Release);
    EXPECT_EQ(a[4].point, (app::ScriptPoint{{-5.0f, false}, {10.0f, true}}));
    EXPECT_EQ(a[5].kind, Kind::Tap);

    EXPECT_EQ(a[6].kind, Kind::TapUi);
    EXPECT_EQ(a[6].text, "nextBtn");
    // No timeout was written, so the default is filled in at parse time. The wait-ui below gives
    // its own 4 and keeps it.
    EXPECT_DOUBLE_EQ(a[6].seconds, app::kScriptUiTimeout);
    EXPECT_EQ(a[7].kind, Kind::WaitUi);
    EXPECT_EQ(a[7].text, "winUI/homeBtn");
    EXPECT_DOUBLE_EQ(a[7].seconds, 4.0);

    EXPECT_EQ(a[8].kind, Kind::Drag);
    // Drag ends are plain ground coordinates without a pixel flag. The script gives them as X1 Z1
    // X2 Z2, so the second component of each vector holds Z.
    EXPECT_EQ(a[8].from, glm::vec2(-2.0f, -10.0f));
    EXPECT_EQ(a[8].to, glm::vec2(2.5f, -10.0f));
    EXPECT_DOUBLE_EQ(a[8].seconds, app::kScriptDragSeconds);
    // The optional fifth number replaces the default drag time.
    EXPECT_DOUBLE_EQ(a[9].seconds, 1.25);

    EXPECT_EQ(a[10].kind, Kind::Log);
    // The text is trimmed at both ends, but the run of spaces inside it is kept, so it is not
    // rebuilt from split words.
    EXPECT_EQ(a[10].text, "Stage   one won");
    EXPECT_EQ(a[11].kind, Kind::Quit);
    EXPECT_EQ(a[11].line, 14);
}

TEST(ScriptParse, AtCanCarryTheActionOnTheSameLine) {
    // Each line turns into two actions, an At followed by the action behind it, which makes four
    // from two lines. The carriage return of the first line must not stick to the timeout "3", and
    // the trailing comment must not end up in the log text.
    const auto s = parseOk("at 2.5 tap-ui boxBtn 3\r\nat 4 log go # now\n");
    ASSERT_EQ(s.actions.size(), 4u);
    EXPECT_EQ(s.actions[0].kind, Kind::At);
    EXPECT_DOUBLE_EQ(s.actions[0].seconds, 2.5);
    EXPECT_EQ(s.actions[1].kind, Kind::TapUi);
    EXPECT_EQ(s.actions[1].text, "boxBtn");
    // The action behind "at" reports the line it shares with it.
    EXPECT_EQ(s.actions[1].line, 1);
    EXPECT_EQ(s.actions[3].kind, Kind::Log);
    EXPECT_EQ(s.actions[3].text, "go");
}

TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoActions) {
    // Spaces, tabs and a carriage return alone count as a blank line, and a comment may be
    // indented.
    for (const char* text : {"", "\n\n", "# nothing here\n   # nor here", " \t \r\n"})
        EXPECT_TRUE(parseOk(text).actions.empty()) << text;
}

TEST(ScriptParse, BadLinesNameTheirLineAndTheProblem) {
    // message is only a part of the expected error; the check below looks for it anywhere in the
    // text.
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\njump 3 4\n", 2, "unknown action \"jump\""},
        {"Tap 1 2", 1, "unknown action \"Tap\""},
        {"wait", 1, "\"wait\" expects SECONDS"},
        {"wait 1 2", 1, "\"wait\" expects SECONDS"},
        {"wait soon", 1, "\"soon\" is not a number of seconds"},
        {"wait -1", 1, "\"wait\" needs a time of 0 or more seconds"},
        {"wait nan", 1, "\"nan\" is not a number of seconds"},
        {"at inf", 1, "\"inf\" is not a number of seconds"},
        {"at 2 jump", 1, "unknown action \"jump\""},
        {"\n\ntap 1", 3, "\"tap\" expects X Y"},
        {"press 1 2 3", 1, "\"press\" expects X Y"},
        {"move 1pt 2", 1, "\"1pt\" is not a coordinate"},
        {"release 1 px", 1, "\"px\" is not a coordinate"},
        {"tap 1 2x", 1, "\"2x\" is not a coordinate"},
        {"tap-ui", 1, "\"tap-ui\" expects NAME [TIMEOUT]"},
        {"tap-ui a b c", 1, "\"tap-ui\" expects NAME [TIMEOUT]"},
        {"wait-ui box 0", 1, "\"wait-ui\" needs a time above 0 seconds"},
        {"drag 1 2 3", 1, "\"drag\" expects X1 Z1 X2 Z2 [SECONDS]"},
        {"drag 1 2 3 4 5 6", 1, "\"drag\" expects X1 Z1 X2 Z2 [SECONDS]"},
        {"drag 1 2 3px 4", 1, "\"3px\" is not a ground coordinate"},
        {"drag 1 2 3 4 -1", 1, "\"drag\" needs a time of 0 or more seconds"},
        {"log", 1, "\"log\" expects TEXT"},
        {"log   # only a comment", 1, "\"log\" expects TEXT"},
        {"quit now", 1, "\"quit\" takes nothing after it"},
    };
    for (const auto& c : cases) {
        const auto r = app::parseScript(c.text);
        EXPECT_FALSE(r.script.has_value()) << c.text;
        EXPECT_EQ(r.errorLine, c.line) << c.text;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.text << " gave: " << r.error;
    }
}

TEST(ScriptParse, FilesAreReadAndErrorsNameTheFileAndLine) {
    testsupport::TempDir dir;
    const std::string good = dir.file("good.txt");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadScript opens it.
    std::ofstream(good) << "wait 1\nquit\n";
    const auto ok = app::loadScript(good);
    ASSERT_TRUE(ok.script.has_value());
    EXPECT_EQ(ok.script->actions.size(), 2u);

    const std::string bad = dir.file("bad.txt");
    std::ofstream(bad) << "wait 1\n\nfly\n";
    const auto r = app::loadScript(bad);
    // An error inside the script is reported as path, line and message, with the blank line
    // counted. A file that cannot be read, as below, has no line to name, so the number is left
    // out.
    EXPECT_EQ(app::describeError(bad, r), bad + ":3: unknown action \"fly\"");

    const std::string missing = dir.file("missing.txt");
    const auto m = app::loadScript(missing);
    EXPECT_FALSE(m.script.has_value());
    EXPECT_EQ(app::describeError(missing, m), missing + ": cannot read the script file");
}

} // namespace
