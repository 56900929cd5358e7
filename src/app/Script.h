// Scripted play (--script FILE): a text file of timed pointer actions that the
// game replays through the real input path, in a window or headless.
//
// One action per line; "#" starts a comment, blank lines are skipped:
//
//   wait SECONDS             do nothing for that long
//   at SECONDS [ACTION]      wait until that time since the start, then go on
//                            (optionally with an action on the same line)
//   press X Y                pointer down at a screen point
//   move X Y                 pointer moves to a screen point (held or not)
//   release X Y              pointer up at a screen point
//   tap X Y                  press, then release on the next frame
//   tap-ui NAME [TIMEOUT]    tap the middle of the interface object NAME as
//                            soon as it can be tapped (default timeout 10 s)
//   wait-ui NAME [TIMEOUT]   wait until the object NAME can be tapped
//   drag X1 Z1 X2 Z2 [SECONDS]
//                            press at the ground point (X1, 0, Z1), move over
//                            the ground to (X2, 0, Z2) in steps over SECONDS
//                            (default 0.5), release there; ground points are
//                            projected through the battle camera every frame
//   log TEXT                 write TEXT to the debug log
//   quit                     end the game
//
// Screen points are in canvas units (the interface's 750 x 1334 design
// resolution, scaled to the screen as the game's canvas is: by the screen's
// height), with the origin at the bottom-left corner, x right and y up. A
// number with the suffix "px" is in screen pixels instead ("200px").
//
// NAME is an object name ("nextBtn") or the end of a path of names
// ("winUI/homeBtn") when the name alone is not unique. An object can be
// tapped when it is active, visible (its fade groups are not fully
// transparent), not a button that is switched off, and it or one of its
// children is the front-most element under its middle.
//
// Times are seconds of unscaled clock time since the start: they run on when
// the battle's end slows the game down or the pause panel stops it. While a
// script plays, every frame is one fixed length (1/60 s in a window, 0.02 s
// headless), so a replay with the same --seed repeats exactly. Each pointer
// action takes one frame; the next action starts on the next frame.
#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// One coordinate of a screen point: canvas units or screen pixels.
struct ScriptCoord {
    float value = 0.0f;
    bool pixels = false;
    friend bool operator==(const ScriptCoord&, const ScriptCoord&) = default;
};

struct ScriptPoint {
    ScriptCoord x;
    ScriptCoord y;
    friend bool operator==(const ScriptPoint&, const ScriptPoint&) = default;
};

struct ScriptAction {
    enum class Kind { Wait, At, Press, Move, Release, Tap, TapUi, WaitUi, Drag, Log, Quit };

    Kind kind = Kind::Wait;
    int line = 0;         // line number in the file, from 1
    double seconds = 0.0; // wait and at: the time; drag: its length; tap-ui, wait-ui: the timeout
    ScriptPoint point;    // press, move, release, tap
    std::string text;     // tap-ui, wait-ui: the object name or path; log: the text
    glm::vec2 from{0.0f}; // drag: ground points as (x, z)
    glm::vec2 to{0.0f};
};

struct Script {
    std::vector<ScriptAction> actions;
};

struct ScriptParseResult {
    std::optional<Script> script; // nothing on an error
    int errorLine = 0;            // 0 when the file itself could not be read
    std::string error;
};

inline constexpr double kScriptUiTimeout = 10.0;
inline constexpr double kScriptDragSeconds = 0.5;

[[nodiscard]] ScriptParseResult parseScript(std::string_view text);
[[nodiscard]] ScriptParseResult loadScript(const std::string& path);
// "FILE:LINE: message" (or "FILE: message" for an unreadable file).
[[nodiscard]] std::string describeError(const std::string& path, const ScriptParseResult& result);

// What the player needs from the running game. The engine's version drives
// the real input; tests use a recording stand-in.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // A script point in screen pixels (bottom-left origin).
    [[nodiscard]] virtual glm::vec2 toScreen(const ScriptPoint& point) = 0;
    // The ground point (x, 0, z) on the screen through the battle camera;
    // nothing without a camera or when the point is behind it.
    [[nodiscard]] virtual std::optional<glm::vec2> groundToScreen(const glm::vec2& xz) = 0;
    // Where to tap the interface object NAME (or path) now; nothing when it
    // cannot be tapped now.
    [[nodiscard]] virtual std::optional<glm::vec2> findTappable(const std::string& name) = 0;
    virtual void pointerDown(const glm::vec2& screen) = 0;
    virtual void pointerMove(const glm::vec2& screen) = 0;
    virtual void pointerUp(const glm::vec2& screen) = 0;
    virtual void log(const std::string& text) = 0;
    virtual void quit() = 0;
};

// The target that plays into the given engine: engine::Input injection, the
// interface's raycasts, and the battle director's camera (else the main camera).
[[nodiscard]] std::unique_ptr<ScriptTarget> makeEngineScriptTarget(engine::Engine& engine);

class ScriptPlayer {
public:
    enum class State { Running, Finished, Quit, Failed };

    ScriptPlayer(Script script, ScriptTarget& target);

    // Runs once before every frame with the unscaled seconds since the start
    // (never going back): does whatever is due and returns the state after it.
    State update(double now);

    [[nodiscard]] State state() const noexcept { return state_; }
    // "line N: what went wrong" once the state is Failed.
    [[nodiscard]] const std::string& error() const noexcept { return error_; }

private:
    enum class Step { Next, NextFrame, Stay, Fail };
    Step run(const ScriptAction& a, double now);
    Step fail(const ScriptAction& a, const std::string& message);

    Script script_;
    ScriptTarget& target_;
    std::size_t index_ = 0;
    int phase_ = 0;        // progress within the current action
    double started_ = 0.0; // when the current action began
    glm::vec2 held_{0.0f}; // where a tap pressed
    State state_ = State::Running;
    std::string error_;
};

} // namespace app
