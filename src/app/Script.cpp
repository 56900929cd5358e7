/*
 * Turns script text into a list of actions and plays that list back frame by frame. parseScript()
 * cuts the text into lines and words, parseAction() appends the actions of a line, and the first
 * error ends the parse with its line number. ScriptPlayer::update() then walks the list: run()
 * does one step of the current action, and its Step result tells whether to stay, go on at once or
 * go on next frame. index_ and phase_ hold the place between calls. Effects on the game go through
 * ScriptTarget, whose engine version finds interface objects and injects pointer input.
 */
#include "app/Script.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/UIRect.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"

#include <glm/glm.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {
namespace {

// Times are sums of frame lengths; this much short of a deadline counts as there.
constexpr double kTimeSlack = 1e-6;

// The words are views into line, so the text behind it must outlive them. Runs of blanks give no
// empty words, and '\r' counts as a blank so that files with Windows line ends parse the same.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// std::from_chars ignores the locale and takes no leading blank or plus sign. The whole word has
// to be used up, so "5s" is refused; "inf" and "nan", which from_chars accepts, fail the isfinite
// test.
std::optional<double> parseNumber(std::string_view word) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<ScriptCoord> parseCoord(std::string_view word) {
    ScriptCoord c;
    // The length test leaves at least one character before the suffix: "200px" becomes 200 with
    // pixels set, while a bare "px" goes to parseNumber() unchanged and is refused.
    if (word.size() > 2 && word.substr(word.size() - 2) == "px") {
        c.pixels = true;
        word.remove_suffix(2);
    }
    const auto n = parseNumber(word);
    if (!n) return std::nullopt;
    c.value = static_cast<float>(*n);
    return c;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Parses the words of one action (after any "at" in front) of the line raw
// into out; returns the error message, empty when it parsed.
std::string parseAction(std::string_view raw, const std::vector<std::string_view>& w, std::size_t first,
                        int line, std::vector<ScriptAction>& out) {
    using Kind = ScriptAction::Kind;
    const std::string_view name = w[first];
    // Counts the words after the action's name; arg(0) is the first of them. arg() does no bounds
    // check, so a branch has to compare argc before it reads an argument.
    const std::size_t argc = w.size() - first - 1;
    auto arg = [&](std::size_t i) { return w[first + 1 + i]; };
    ScriptAction a;
    a.line = line;

    // Returns the error text, or an empty string after storing the time; on an error value keeps
    // its old content. With positive set, 0 is refused too, as for the interface timeouts, while
    // waits and drags may last 0 seconds.
    auto seconds = [&](std::size_t i, bool positive, double& value) -> std::string {
        const auto n = parseNumber(arg(i));
        if (!n) return quoted(arg(i)) + " is not a number of seconds";
        if (positive ? *n <= 0.0 : *n < 0.0)
            return quoted(name) +
                   (positive ? " needs a time above 0 seconds" : " needs a time of 0 or more seconds");
        value = *n;
        return {};
    };
    auto point = [&](ScriptPoint& p) -> std::string {
        const auto x = parseCoord(arg(0));
        if (!x) return quoted(arg(0)) + " is not a coordinate (a number, or a number with \"px\")";
        const auto y = parseCoord(arg(1));
        if (!y) return quoted(arg(1)) + " is not a coordinate (a number, or a number with \"px\")";
        p = {*x, *y};
        return {};
    };

    if (name == "wait" || name == "at") {
        a.kind = name == "wait" ? Kind::Wait : Kind::At;
        if (argc < 1 || (name == "wait" && argc != 1)) return quoted(name) + " expects SECONDS";
        if (auto e = seconds(0, false, a.seconds); !e.empty()) return e;
        out.push_back(a);
        // In "at 5 tap 10 20" the At action is stored first, then parsing starts again at word 2,
        // "tap", with an argc of 2. If that part fails, the At already in out does not matter,
        // since parseScript() then returns no script.
        if (name == "at" && argc > 1) return parseAction(raw, w, first + 2, line, out);
        return {};
    }
    if (name == "press" || name == "move" || name == "release" || name == "tap") {
        a.kind = name == "press"     ? Kind::Press
                 : name == "move"    ? Kind::Move
                 : name == "release" ? Kind::Release
                                     : Kind::Tap;
        if (argc != 2) return quoted(name) + " expects X Y";
        if (auto e = point(a.point); !e.empty()) return e;
        out.push_back(a);
        return {};
    }
    if (name == "tap-ui" || name == "wait-ui") {
        a.kind = name == "tap-ui" ? Kind::TapUi : Kind::WaitUi;
        if (argc < 1 || argc > 2) return quoted(name) + " expects NAME [TIMEOUT]";
        a.text = std::string(arg(0));
        a.seconds = kScriptUiTimeout;
        if (argc == 2)
            if (auto e = seconds(1, true, a.seconds); !e.empty()) return e;
        out.push_back(a);
        return {};
    }
    if (name == "drag") {
        a.kind = Kind::Drag;
        if (argc < 4 || argc > 5) return "\"drag\" expects X1 Z1 X2 Z2 [SECONDS]";
        // Ground coordinates go through parseNumber(), not parseCoord(), so a "px" suffix is an
        // error here. The order is x and z of the start, then x and z of the end.
        float v[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const auto n = parseNumber(arg(i));
            if (!n) return quoted(arg(i)) + " is not a ground coordinate (a number)";
            v[i] = static_cast<float>(*n);
        }
        a.from = {v[0], v[1]};
        a.to = {v[2], v[3]};
        a.seconds = kScriptDragSeconds;
        if (argc == 5)
            if (auto e = seconds(4, false, a.seconds); !e.empty()) return e;
        out.push_back(a);
        return {};
    }
    if (name == "log") {
        // The text keeps its own spacing: everything after the word, trimmed.
        a.kind = Kind::Log;
        // name is a view into raw, so the pointer difference is the offset just behind the word,
        // also when an "at" stands in front. For "  log  a  b" that is 5, and trimming leaves "a
        // b" with both inner blanks, which joining the split words would lose.
        std::string_view rest = raw.substr(static_cast<std::size_t>(name.data() + name.size() - raw.data()));
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
            rest.remove_suffix(1);
        if (rest.empty()) return "\"log\" expects TEXT";
        a.text = std::string(rest);
        out.push_back(a);
        return {};
    }
    if (name == "quit") {
        if (argc != 0) return "\"quit\" takes nothing after it";
        a.kind = Kind::Quit;
        out.push_back(a);
        return {};
    }
    return "unknown action " + quoted(name);
}

} // namespace

ScriptParseResult parseScript(std::string_view text) {
    ScriptParseResult result;
    Script script;
    int line = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // Without another '\n' find() gives npos, and min() turns that into the end of the text,
        // so a last line with no line end is still parsed. For "quit\n" a second, empty line is
        // looked at and skipped.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        // The comment is cut before the words are split, so a '#' also ends the text of a log
        // action and cannot be part of an object name.
        if (const auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        const auto words = splitWords(raw);
        if (words.empty()) continue;
        // The actions are collected in a local and reach result after the whole text has parsed,
        // so a failure hands out none of the actions before the bad line.
        if (std::string e = parseAction(raw, words, 0, line, script.actions); !e.empty()) {
            result.errorLine = line;
            result.error = std::move(e);
            return result;
        }
    }
    result.script = std::move(script);
    return result;
}

ScriptParseResult loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // Tests both the open and the read of in. Inserting an empty buffer sets the fail bit of text,
    // not of in, so an empty file parses to a script with no actions. errorLine stays 0 here,
    // which makes describeError() leave out the line number.
    if (!in) {
        ScriptParseResult r;
        r.error = "cannot read the script file";
        return r;
    }
    return parseScript(text.str());
}

std::string describeError(const std::string& path, const ScriptParseResult& r) {
    if (r.errorLine <= 0) return path + ": " + r.error;
    return path + ":" + std::to_string(r.errorLine) + ": " + r.error;
}

// ---------------------------------------------------------------------------

ScriptPlayer::ScriptPlayer(Script script, ScriptTarget& target)
    : script_(std::move(script)), target_(target) {}

// Keeps the message with the action's script line and returns Step::Fail, so run() can leave in
// one statement. update() turns that into State::Failed.
ScriptPlayer::Step ScriptPlayer::fail(const ScriptAction& a, const std::string& message) {
    error_ = "line " + std::to_string(a.line) + ": " + message;
    return Step::Fail;
}

// Does one frame's share of an action. Phase 0 means it has not begun, and started_ is taken then;
// an action timed from its start must move phase_ off 0, or the start would be renewed on each
// call. Stay keeps the action for the next frame, Next lets update() go on within this frame, and
// NextFrame ends the action but keeps the following one out of this frame.
ScriptPlayer::Step ScriptPlayer::run(const ScriptAction& a, double now) {
    using Kind = ScriptAction::Kind;
    const bool starting = phase_ == 0;
    if (starting) started_ = now;
    switch (a.kind) {
    case Kind::Wait:
        phase_ = 1;
        // A wait of 1.5 s begun at 2.0 ends on the first frame at 3.5 or later. The slack keeps a
        // sum such as 3.4999999 from costing one more frame.
        return now + kTimeSlack >= started_ + a.seconds ? Step::Next : Step::Stay;
    case Kind::At:
        // The time is absolute, so started_ plays no part, and a moment already past lets the
        // script go on at once.
        return now + kTimeSlack >= a.seconds ? Step::Next : Step::Stay;
    case Kind::Press:
        target_.pointerDown(target_.toScreen(a.point));
        return Step::NextFrame;
    case Kind::Move:
        target_.pointerMove(target_.toScreen(a.point));
        return Step::NextFrame;
    case Kind::Release:
        target_.pointerUp(target_.toScreen(a.point));
        return Step::NextFrame;
    case Kind::Tap:
        if (starting) {
            // The point is kept so that the release lands on the pressed pixel even if the canvas
            // scale changes in between.
            held_ = target_.toScreen(a.point);
            target_.pointerDown(held_);
            phase_ = 1;
            return Step::Stay;
        }
        target_.pointerUp(held_);
        return Step::NextFrame;
    case Kind::TapUi:
    case Kind::WaitUi: {
        // Phases 0 and 1 search for the object; phase 2 means it was pressed on the last call. The
        // release uses held_ without a new search, so it still happens if the object can no longer
        // be tapped.
        if (phase_ == 2) {
            target_.pointerUp(held_);
            return Step::NextFrame;
        }
        phase_ = 1;
        if (const auto p = target_.findTappable(a.text)) {
            // wait-ui sends no input, so the next action may start in this same frame.
            if (a.kind == Kind::WaitUi) return Step::Next;
            held_ = *p;
            target_.pointerDown(held_);
            phase_ = 2;
            return Step::Stay;
        }
        // Tested after the search, so an object that becomes tappable on the deadline frame still
        // counts. With 10 s begun at 3.0, the failure comes on the first frame from 13.0 on that
        // finds nothing.
        if (now + kTimeSlack >= started_ + a.seconds) {
            std::ostringstream m;
            m << "no interface object " << quoted(a.text) << " could be tapped within " << a.seconds << " s";
            return fail(a, m.str());
        }
        return Step::Stay;
    }
    case Kind::Drag: {
        // Each phase projects its ground point anew, so the pointer follows the ground even while
        // the camera moves. Without a projection out is left alone and the action fails.
        auto ground = [&](const glm::vec2& xz, glm::vec2& out) {
            const auto p = target_.groundToScreen(xz);
            if (p) out = *p;
            return p.has_value();
        };
        glm::vec2 p;
        if (phase_ == 0) {
            if (!ground(a.from, p))
                return fail(a, "no battle camera shows the ground point where the drag starts");
            target_.pointerDown(p);
            phase_ = 1;
            return Step::Stay;
        }
        if (phase_ == 1) {
            // The fraction of the way covered: for a drag of 0.5 s, 0.2 s after the press gives
            // 0.4, and min() holds it at 1 from 0.5 s on. A length of 0 goes straight to 1, which
            // avoids dividing by zero and makes the drag a press, one move and a release on three
            // frames.
            const double t = a.seconds > 0.0 ? std::min(1.0, (now - started_) / a.seconds) : 1.0;
            const glm::vec2 xz = a.from + (a.to - a.from) * static_cast<float>(t);
            if (!ground(xz, p)) return fail(a, "no battle camera shows the ground point of the drag");
            target_.pointerMove(p);
            // The move that reaches the end uses up this frame, so the release is left to the next
            // call.
            if (t + kTimeSlack >= 1.0) phase_ = 2;
            return Step::Stay;
        }
        if (!ground(a.to, p)) return fail(a, "no battle camera shows the ground point where the drag ends");
        target_.pointerUp(p);
        return Step::NextFrame;
    }
    case Kind::Log:
        target_.log(a.text);
        return Step::Next;
    case Kind::Quit:
        // update() handles Quit before it would call run(), so this case is not reached from
        // there.
        break;
    }
    return Step::Next;
}

// Actions that answer Next run in a row within one call, so log lines and elapsed waits cost no
// extra frame. Once state_ has left Running the loop is skipped, and later calls return the final
// state.
ScriptPlayer::State ScriptPlayer::update(double now) {
    while (state_ == State::Running) {
        if (index_ >= script_.actions.size()) {
            state_ = State::Finished;
            break;
        }
        const ScriptAction& a = script_.actions[index_];
        if (a.kind == ScriptAction::Kind::Quit) {
            target_.quit();
            state_ = State::Quit;
            break;
        }
        const Step s = run(a, now);
        if (s == Step::Fail) {
            state_ = State::Failed;
            break;
        }
        // Staying leaves index_ and phase_ alone, so the next call resumes the action where it
        // was. For the other results phase_ goes back to 0, which is how run() knows that a new
        // action starts.
        if (s == Step::Stay) break;
        ++index_;
        phase_ = 0;
        if (s == Step::NextFrame) {
            // Reports the end in the call that sent the last pointer event, not one frame later.
            if (index_ >= script_.actions.size()) state_ = State::Finished;
            break;
        }
    }
    return state_;
}

// ---------------------------------------------------------------------------

namespace {

// Compares from the last name upwards: for "winUI/homeBtn" the object must be called homeBtn and
// its direct parent winUI. Ancestors above the first name are not looked at, and running out of
// parents early is no match.
bool matchesPath(const engine::GameObject& object, const std::vector<std::string_view>& path) {
    const engine::GameObject* o = &object;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!o || o->name() != *it) return false;
        o = o->parent();
    }
    return true;
}

// Gives at least one part, since a name without a slash is returned whole; matchesPath() would
// accept any object for an empty path. The parts are views into name, which must outlive them.
std::vector<std::string_view> splitPath(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (true) {
        const std::size_t slash = name.find('/', pos);
        parts.push_back(
            name.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return parts;
}

// Where a player would tap the object: the middle of its rectangle, when the
// object is what the pointer would reach there.
std::optional<glm::vec2> tapPoint(engine::GameObject& o) {
    const auto rect = engine::ui::rectOf(o);
    if (!rect) return std::nullopt;
    const glm::vec2 centre = rect->toScreen(rect->center());
    const float w = static_cast<float>(engine::platform::Display::width());
    const float h = static_cast<float>(engine::platform::Display::height());
    // A centre off the screen cannot be reached by a pointer, even if part of the rectangle is
    // still visible.
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x > w || centre.y > h) return std::nullopt;
    if (engine::ui::CanvasGroup::effectOn(o).alpha <= 0.001f) return std::nullopt;
    if (const auto* button = o.getComponent<engine::ui::Button>(); button && !button->isInteractable())
        return std::nullopt;
    // The hit may be a child, such as a label lying on its button. Anything else in front, for
    // instance a panel covering the object, means the tap would go elsewhere.
    engine::GameObject* front = engine::ui::raycastFront(centre);
    if (!front || (front != &o && !front->isChildOf(o))) return std::nullopt;
    return centre;
}

// Searches depth first, an object before its children, and skips whole branches below an inactive
// object. A name match that cannot be tapped does not end the search, so another object of the
// same name further on can still be found.
std::optional<glm::vec2> findIn(engine::GameObject& o, const std::vector<std::string_view>& path) {
    if (!o.activeInHierarchy()) return std::nullopt;
    if (matchesPath(o, path))
        if (auto p = tapPoint(o)) return p;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (engine::GameObject* c = o.child(i); c && c->isAlive())
            if (auto p = findIn(*c, path)) return p;
    return std::nullopt;
}

// Keeps a reference to the engine, which must outlive it, for quit(). Screen size, cameras,
// canvases and pointer input are reached through static access instead.
class EngineScriptTarget final : public ScriptTarget {
public:
    explicit EngineScriptTarget(engine::Engine& engine) : engine_(engine) {}

    glm::vec2 toScreen(const ScriptPoint& p) override {
        const glm::vec2 screen{static_cast<float>(engine::platform::Display::width()),
                               static_cast<float>(engine::platform::Display::height())};
        // The match value of 1 scales by height alone. On a screen 667 pixels high the factor is
        // 0.5, so a canvas coordinate of 100 becomes pixel 50, while "100px" stays 100.
        const float scale =
            engine::ui::Canvas::scaleFactorFor(screen, engine::ui::Canvas::kReferenceResolution,
                                               engine::ui::Canvas::ScaleMode::MatchWidthOrHeight, 1.0f);
        auto one = [&](const ScriptCoord& c) { return c.pixels ? c.value : c.value * scale; };
        return {one(p.x), one(p.y)};
    }

    std::optional<glm::vec2> groundToScreen(const glm::vec2& xz) override {
        engine::Camera* camera = nullptr;
        // The director's camera comes first; the main camera steps in when there is no registry,
        // no director or no camera set on it.
        if (playSceneManager* registry = playSceneManager::Instance.get())
            if (gamePlayManager* director = registry->gamePlayManager.get())
                camera = director->mainCamera.get();
        if (!camera) camera = engine::Camera::main();
        if (!camera) return std::nullopt;
        const glm::vec3 s = camera->worldToScreenPoint({xz.x, 0.0f, xz.y});
        // A point behind the camera still projects to some x and y, so the depth has to be tested
        // before they are used.
        if (s.z <= 0.0f) return std::nullopt;
        return glm::vec2{s.x, s.y};
    }

    std::optional<glm::vec2> findTappable(const std::string& name) override {
        const auto path = splitPath(name);
        const auto roots = engine::ui::Canvas::roots(); // back to front
        // Walks the canvases from front to back, so of several tappable matches the one on the
        // front-most canvas is taken.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (auto p = findIn((*it)->gameObject(), path)) return p;
        return std::nullopt;
    }

    void pointerDown(const glm::vec2& s) override { engine::Input::injectPointerDown(s.x, s.y); }
    void pointerMove(const glm::vec2& s) override { engine::Input::injectPointerMove(s.x, s.y); }
    void pointerUp(const glm::vec2& s) override { engine::Input::injectPointerUp(s.x, s.y); }
    void log(const std::string& text) override { engine::log::write(text); }
    void quit() override { engine_.requestQuit(); }

private:
    engine::Engine& engine_;
};

} // namespace

std::unique_ptr<ScriptTarget> makeEngineScriptTarget(engine::Engine& engine) {
    return std::make_unique<EngineScriptTarget>(engine);
}

} // namespace app
