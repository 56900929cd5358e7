// The script player's timing and its pointer strokes, against a recording
// stand-in for the game.
#include "app/Script.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using State = app::ScriptPlayer::State;

// Records what the player did, one entry per call, tagged with the frame.
class RecordingTarget final : public app::ScriptTarget {
public:
    // The test moves this on, not the player. Updates made outside play() are tagged with whatever
    // value was left here.
    int frame = 0;
    // Set to false, it makes every ground point unmappable, as if no battle camera existed.
    bool camera = true;
    // Screen points by object name; a name that is absent counts as not tappable. Tests fill it
    // between frames to make an object appear.
    std::map<std::string, glm::vec2> tappable;
    std::vector<std::string> calls;
    // The move positions again as numbers, so that a drag can be compared with a tolerance instead
    // of as text.
    std::vector<glm::vec2> moves;

    glm::vec2 toScreen(const app::ScriptPoint& p) override {
        // Canvas units at half scale, so the two kinds of coordinate differ.
        auto one = [](const app::ScriptCoord& c) { return c.pixels ? c.value : c.value * 0.5f; };
        return {one(p.x), one(p.y)};
    }
    std::optional<glm::vec2> groundToScreen(const glm::vec2& xz) override {
        if (!camera) return std::nullopt;
        // A unit of ground is 10 pixels, starting from (100, 200). The ground point (4, -2)
        // therefore lands on (140, 180).
        return glm::vec2{100.0f + 10.0f * xz.x, 200.0f + 10.0f * xz.y};
    }
    std::optional<glm::vec2> findTappable(const std::string& name) override {
        const auto it = tappable.find(name);
        if (it == tappable.end()) return std::nullopt;
        return it->second;
    }
    void pointerDown(const glm::vec2& s) override { record("down", s); }
    void pointerMove(const glm::vec2& s) override {
        record("move", s);
        moves.push_back(s);
    }
    void pointerUp(const glm::vec2& s) override { record("up", s); }
    void log(const std::string& text) override { calls.push_back(std::to_string(frame) + " log " + text); }
    void quit() override { calls.push_back(std::to_string(frame) + " quit"); }

private:
    // Stream output prints whole floats without decimals, so 10.0f is written as "10" and the
    // expected strings stay short.
    void record(const char* what, const glm::vec2& s) {
        std::ostringstream out;
        out << frame << ' ' << what << ' ' << s.x << ',' << s.y;
        calls.push_back(out.str());
    }
};

app::Script parse(const std::string& text) {
    auto r = app::parseScript(text);
    EXPECT_TRUE(r.script) << r.error;
    return r.script.value_or(app::Script{});
}

// Runs frames of 0.02 s (time 0 at frame 0) from frame first until the
// player stops or maxFrames.
State play(app::ScriptPlayer& player, RecordingTarget& target, int maxFrames = 1000, int first = 0) {
    State s = State::Running;
    for (target.frame = first; target.frame < maxFrames; ++target.frame) {
        // The time is computed from the frame number instead of being summed up, so rounding
        // errors do not build up and shift an action to a neighbouring frame.
        s = player.update(0.02 * target.frame);
        // Leaving by break keeps target.frame at the frame where the player stopped, which tests
        // read afterwards. If the frames run out first, Running is returned.
        if (s != State::Running) break;
    }
    return s;
}

TEST(ScriptPlayer, WaitsAndTimesThenOnePointerActionPerFrame) {
    RecordingTarget target;
    // At 0.02 s a frame, "wait 0.1" ends on frame 5 and "at 0.5" on frame 25. Down, move and up
    // each take a frame of their own, so the tap covers frames 5 and 6 and the stroke 25 to 27.
    // Logs, "wait 0" and a time already past take none, which is why "log end" and quit share
    // frame 28.
    app::ScriptPlayer player(parse("log begin\n"
                                   "wait 0.1\n"
                                   "tap 20 40\n"
                                   "at 0.5\n"
                                   "press 2px 4px\n"
                                   "move 6px 8px\n"
                                   "release 6px 8px\n"
                                   "wait 0\n"
                                   "log end\n"
                                   "at 0.2\n" // already past: goes straight on
                                   "quit\n"
                                   "log never\n"),
                             target);
    EXPECT_EQ(play(player, target), State::Quit);
    const std::vector<std::string> expected = {
        "0 log begin", "5 down 10,20", "6 up 10,20", "25 down 2,4",
        "26 move 6,8", "27 up 6,8",    "28 log end", "28 quit",
    };
    EXPECT_EQ(target.calls, expected);
    // Once stopped it does nothing more.
    EXPECT_EQ(player.update(100.0), State::Quit);
    EXPECT_EQ(target.calls.size(), expected.size());
}

TEST(ScriptPlayer, FinishesRightAfterItsLastActionWithoutQuitting) {
    RecordingTarget target;
    app::ScriptPlayer player(parse("tap 0 0\n"), target);
    EXPECT_EQ(player.update(0.0), State::Running);
    EXPECT_EQ(player.update(0.02), State::Finished); // the release goes into this frame
    // The tag says 0 although this was the second update, because nothing here advances
    // target.frame.
    EXPECT_EQ(target.calls.back(), "0 up 0,0");

    RecordingTarget idle;
    app::ScriptPlayer empty(app::Script{}, idle);
    EXPECT_EQ(empty.update(0.0), State::Finished);
    EXPECT_TRUE(idle.calls.empty());
}

TEST(ScriptPlayer, TapUiWaitsForTheObjectThenTapsItsPoint) {
    RecordingTarget target;
    app::ScriptPlayer player(parse("wait-ui panel\nlog shown\ntap-ui nextBtn\nquit\n"), target);
    // Ten updates without the panel: wait-ui holds the script back, so not even the log line after
    // it may appear.
    for (target.frame = 0; target.frame < 10; ++target.frame)
        EXPECT_EQ(player.update(0.02 * target.frame), State::Running);
    EXPECT_TRUE(target.calls.empty());

    target.tappable["panel"] = {1, 1};
    target.tappable["nextBtn"] = {300, 120};
    // Starting at frame 10 carries on the clock of the loop above. Both objects now exist, so the
    // wait ends on this first update.
    EXPECT_EQ(play(player, target, 30, 10), State::Quit);
    // wait-ui takes no frame of its own and taps nothing; tap-ui presses on
    // the frame it finds the object and releases on the next.
    const std::vector<std::string> expected = {"10 log shown", "10 down 300,120", "11 up 300,120", "12 quit"};
    EXPECT_EQ(target.calls, expected);
}

TEST(ScriptPlayer, AnObjectThatNeverBecomesTappableFailsAtItsTimeout) {
    struct Case {
        const char* script;
        int failFrame; // the first frame at or past the timeout
        const char* error;
    };
    // The timeout runs from the moment the action begins, not from the start of the script. In the
    // last case the wait ends at frame 50 and 0.1 s more gives frame 55. The second case has no
    // timeout of its own, so the default of 10 s gives frame 500.
    const Case cases[] = {
        {"tap-ui nextBtn 0.5\nquit\n", 25,
         "line 1: no interface object \"nextBtn\" could be tapped within 0.5 s"},
        {"log x\n\nwait-ui box\n", 500, "line 3: no interface object \"box\" could be tapped within 10 s"},
        {"wait 1\ntap-ui a/b 0.1\n", 55, "line 2: no interface object \"a/b\" could be tapped within 0.1 s"},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        app::ScriptPlayer player(parse(c.script), target);
        EXPECT_EQ(play(player, target), State::Failed) << c.script;
        EXPECT_EQ(target.frame, c.failFrame) << c.script;
        EXPECT_EQ(player.error(), c.error);
        // A failed script must stop where it is and not go on to its quit line.
        for (const auto& call : target.calls)
            EXPECT_EQ(call.find("quit"), std::string::npos) << c.script;
    }
}

TEST(ScriptPlayer, DragPressesMovesInStepsOverTheGroundAndReleases) {
    RecordingTarget target;
    // From (0, 0) to (4, -2) over 0.2 s, ground points at 10 pixels a unit.
    app::ScriptPlayer player(parse("drag 0 0 4 -2 0.2\nquit\n"), target);
    EXPECT_EQ(play(player, target), State::Quit);
    // Guards front() and the end() - 2 below against a short list.
    ASSERT_GE(target.calls.size(), 3u);
    EXPECT_EQ(target.calls.front(), "0 down 100,200");
    // One move a frame for 0.2 s: the pointer at 1/10, 2/10, ... of the way.
    ASSERT_EQ(target.moves.size(), 10u);
    for (std::size_t i = 0; i < target.moves.size(); ++i) {
        // The press already stands at the start point, so the first move is one step along: i = 0
        // gives 1/10 and i = 9 gives the end point.
        const float t = static_cast<float>(i + 1) / 10.0f;
        EXPECT_NEAR(target.moves[i].x, 100.0f + 40.0f * t, 1e-3f) << i;
        EXPECT_NEAR(target.moves[i].y, 200.0f - 20.0f * t, 1e-3f) << i;
    }
    // The press takes frame 0 and the ten moves frames 1 to 10, so the release gets frame 11, at
    // the end point.
    const std::vector<std::string> tail = {"11 up 140,180", "12 quit"};
    EXPECT_EQ(std::vector<std::string>(target.calls.end() - 2, target.calls.end()), tail);
}

TEST(ScriptPlayer, ZeroLengthDragStillMovesOnceBeforeTheRelease) {
    RecordingTarget target;
    // With a time of 0 there are no steps to divide the way into, so the single move goes straight
    // to the end: (2, 2) maps to (120, 220).
    app::ScriptPlayer player(parse("drag 1 1 2 2 0\n"), target);
    EXPECT_EQ(play(player, target), State::Finished);
    const std::vector<std::string> expected = {"0 down 110,210", "1 move 120,220", "2 up 120,220"};
    EXPECT_EQ(target.calls, expected);
}

TEST(ScriptPlayer, DragWithoutABattleCameraFails) {
    RecordingTarget target;
    target.camera = false;
    // The wait ends on frame 2, and the drag fails on that same frame. It fails before pressing,
    // so no pointer is left down.
    app::ScriptPlayer player(parse("wait 0.04\ndrag 0 0 1 1\nquit\n"), target);
    EXPECT_EQ(play(player, target), State::Failed);
    EXPECT_EQ(target.frame, 2);
    EXPECT_EQ(player.error(), "line 2: no battle camera shows the ground point where the drag starts");
    EXPECT_TRUE(target.calls.empty());
}

} // namespace
