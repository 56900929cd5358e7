#include "engine/input/Input.h"

#include "engine/platform/Display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace engine {
namespace {

// One pointer or touch happening, already in screen pixels. SDL's events and
// scripted ones are both turned into these, so both take the same path.
struct RawEvent {
    enum class Kind { ButtonDown, ButtonUp, Move, TouchDown, TouchMove, TouchUp };
    Kind kind;
    int button = 0;
    std::int64_t device = 0;
    std::int64_t finger = 0;
    glm::vec2 position{0.0f};
};

// Scripted fingers get a touch device of their own, so they never mix with
// real fingers (SDL uses -1 for touches it makes up from the mouse).
constexpr std::int64_t kScriptTouchDevice = -2;

struct Finger {
    std::int64_t device = 0;
    std::int64_t raw = 0;
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 reportedPosition{0.0f}; // where the last frame saw it
    bool reported = false;            // listed at least once (its Began was seen)
    bool lifted = false;              // left the screen; listed once more as Ended
    bool endListed = false;           // its Ended was listed: forget it
};

struct MouseState {
    std::array<bool, Input::kMouseButtons> held{};
    std::array<bool, Input::kMouseButtons> down{};
    std::array<bool, Input::kMouseButtons> up{};
    glm::vec2 position{0.0f};
};

struct State {
    // Collected since the last frame. pending.held is the live button state.
    MouseState pending;
    std::vector<Finger> fingers; // in the order they touched down
    bool primaryActive = false;  // a finger is driving button 0
    std::int64_t primaryDevice = 0;
    std::int64_t primaryRaw = 0;

    // This frame's state, as the game reads it.
    MouseState frame;
    std::vector<Touch> touches;

    bool mobile =
#if defined(__ANDROID__) || defined(__IPHONEOS__)
        true;
#else
        false;
#endif
};

State& state() {
    static State s;
    return s;
}

bool validButton(int button) noexcept {
    return button >= 0 && button < Input::kMouseButtons;
}

Finger* liveFinger(std::int64_t device, std::int64_t raw) {
    for (Finger& f : state().fingers)
        if (!f.lifted && f.device == device && f.raw == raw) return &f;
    return nullptr;
}

int freeFingerId() {
    for (int id = 0;; ++id) {
        const auto& fingers = state().fingers;
        if (std::none_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; }))
            return id;
    }
}

void buttonDown(int button, glm::vec2 position) {
    MouseState& m = state().pending;
    m.position = position;
    if (!validButton(button) || m.held[button]) return;
    m.held[button] = true;
    m.down[button] = true;
}

void buttonUp(int button, glm::vec2 position) {
    MouseState& m = state().pending;
    m.position = position;
    if (!validButton(button) || !m.held[button]) return;
    m.held[button] = false;
    m.up[button] = true;
}

bool isPrimary(const RawEvent& e) {
    const State& s = state();
    return s.primaryActive && s.primaryDevice == e.device && s.primaryRaw == e.finger;
}

void apply(const RawEvent& e) {
    State& s = state();
    switch (e.kind) {
    case RawEvent::Kind::ButtonDown:
        buttonDown(e.button, e.position);
        break;
    case RawEvent::Kind::ButtonUp:
        buttonUp(e.button, e.position);
        break;
    case RawEvent::Kind::Move:
        s.pending.position = e.position;
        break;
    case RawEvent::Kind::TouchDown: {
        if (liveFinger(e.device, e.finger)) break; // already down: a repeated report
        const bool screenWasEmpty =
            std::all_of(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return f.lifted; });
        Finger f;
        f.device = e.device;
        f.raw = e.finger;
        f.id = freeFingerId();
        f.position = e.position;
        f.reportedPosition = e.position;
        s.fingers.push_back(f);
        if (screenWasEmpty && !s.primaryActive) {
            s.primaryActive = true;
            s.primaryDevice = e.device;
            s.primaryRaw = e.finger;
            buttonDown(0, e.position);
        }
        break;
    }
    case RawEvent::Kind::TouchMove:
        if (Finger* f = liveFinger(e.device, e.finger)) {
            f->position = e.position;
            if (isPrimary(e)) s.pending.position = e.position;
        }
        break;
    case RawEvent::Kind::TouchUp:
        if (Finger* f = liveFinger(e.device, e.finger)) {
            f->position = e.position;
            f->lifted = true;
            if (isPrimary(e)) {
                s.primaryActive = false;
                buttonUp(0, e.position);
            }
        }
        break;
    }
}

// SDL's button numbers in ours: left 0, right 1, middle 2; -1 for the rest.
int buttonFromSdl(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

bool Input::mouseButtonDown(int button) noexcept {
    return validButton(button) && state().frame.down[button];
}
bool Input::mouseButton(int button) noexcept {
    return validButton(button) && state().frame.held[button];
}
bool Input::mouseButtonUp(int button) noexcept {
    return validButton(button) && state().frame.up[button];
}
glm::vec2 Input::mousePosition() noexcept {
    return state().frame.position;
}

const std::vector<Touch>& Input::touches() noexcept {
    return state().touches;
}
int Input::touchCount() noexcept {
    return static_cast<int>(state().touches.size());
}

const Touch& Input::touch(int index) {
    const auto& t = state().touches;
    if (index < 0 || index >= static_cast<int>(t.size()))
        throw std::out_of_range("Input::touch: no such touch");
    return t[static_cast<std::size_t>(index)];
}

const Touch* Input::firstTouch() noexcept {
    const auto& t = state().touches;
    return t.empty() ? nullptr : &t.front();
}

int Input::firstFingerId() noexcept {
    const Touch* t = firstTouch();
    return t ? t->fingerId : -1;
}

bool Input::isMobile() noexcept {
    return state().mobile;
}
void Input::setMobileForTests(bool mobile) noexcept {
    state().mobile = mobile;
}

void Input::beginFrame() {
    State& s = state();
    for (int b = 0; b < kMouseButtons; ++b) {
        s.frame.down[b] = s.pending.down[b];
        s.frame.up[b] = s.pending.up[b];
        // A button pressed since the last frame counts as held in this frame,
        // even when it was released again before the frame began.
        s.frame.held[b] = s.pending.held[b] || s.pending.down[b];
        s.pending.down[b] = false;
        s.pending.up[b] = false;
    }
    s.frame.position = s.pending.position;

    s.touches.clear();
    for (Finger& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (!f.reported) {
            // Seen for the first time; a finger that also lifted already is
            // listed as Ended in the next frame.
            t.phase = TouchPhase::Began;
            f.reported = true;
        } else {
            t.deltaPosition = f.position - f.reportedPosition;
            if (f.lifted) {
                t.phase = TouchPhase::Ended;
                f.endListed = true;
            } else {
                t.phase = t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
            }
        }
        f.reportedPosition = f.position;
        s.touches.push_back(t);
    }
    // Fingers listed as Ended are gone; their ids are free for new fingers.
    std::erase_if(s.fingers, [](const Finger& f) { return f.endListed; });
}

void Input::handleEvent(const SDL_Event& event) {
    RawEvent e{RawEvent::Kind::Move};
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL also reports the first finger as a mouse; touches are read as
        // touches and drive button 0 here, so those copies are skipped.
        if (event.button.which == SDL_TOUCH_MOUSEID) return;
        e.kind = event.type == SDL_MOUSEBUTTONDOWN ? RawEvent::Kind::ButtonDown : RawEvent::Kind::ButtonUp;
        e.button = buttonFromSdl(event.button.button);
        if (e.button < 0) return;
        e.position = platform::Display::windowToScreen(static_cast<float>(event.button.x),
                                                       static_cast<float>(event.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        e.kind = RawEvent::Kind::Move;
        e.position = platform::Display::windowToScreen(static_cast<float>(event.motion.x),
                                                       static_cast<float>(event.motion.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // Touches SDL makes up from the mouse would count the mouse twice.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
        e.kind = event.type == SDL_FINGERDOWN ? RawEvent::Kind::TouchDown
                 : event.type == SDL_FINGERUP ? RawEvent::Kind::TouchUp
                                              : RawEvent::Kind::TouchMove;
        e.device = static_cast<std::int64_t>(event.tfinger.touchId);
        e.finger = static_cast<std::int64_t>(event.tfinger.fingerId);
        e.position = platform::Display::normalizedToScreen(event.tfinger.x, event.tfinger.y);
        break;
    default:
        return;
    }
    apply(e);
}

void Input::injectPointerDown(float x, float y, int button) {
    apply({RawEvent::Kind::ButtonDown, button, 0, 0, {x, y}});
}
void Input::injectPointerMove(float x, float y) {
    apply({RawEvent::Kind::Move, 0, 0, 0, {x, y}});
}
void Input::injectPointerUp(float x, float y, int button) {
    apply({RawEvent::Kind::ButtonUp, button, 0, 0, {x, y}});
}

void Input::injectTouchDown(std::int64_t finger, float x, float y) {
    apply({RawEvent::Kind::TouchDown, 0, kScriptTouchDevice, finger, {x, y}});
}
void Input::injectTouchMove(std::int64_t finger, float x, float y) {
    apply({RawEvent::Kind::TouchMove, 0, kScriptTouchDevice, finger, {x, y}});
}
void Input::injectTouchUp(std::int64_t finger, float x, float y) {
    apply({RawEvent::Kind::TouchUp, 0, kScriptTouchDevice, finger, {x, y}});
}

void Input::reset() {
    const bool mobile = state().mobile;
    state() = State{};
    state().mobile = mobile;
}

} // namespace engine
