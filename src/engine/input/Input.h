// Pointer and touch input, read by the game once per frame.
//
// Events (from SDL through handleEvent, or injected by tests and scripted
// replays) are collected as they arrive; beginFrame(), which InputSystem runs
// at the very start of every engine frame, turns what arrived since the last
// frame into this frame's state. So "went down" and "went up" last exactly one
// frame, and a press and a release that both arrive between two frames are
// both seen in the next one.
//
// Positions are in screen pixels with the origin at the bottom-left corner, x
// to the right and y up (see platform/Display.h), as common engines report
// them. Mouse buttons are numbered 0 (left, the primary button), 1 (right) and
// 2 (middle). The first finger that touches an empty screen also drives button
// 0 and the pointer position, so code that reads button 0 works with a mouse
// and a touch screen alike.
#pragma once

#include "engine/core/Engine.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

union SDL_Event;

namespace engine {

enum class TouchPhase {
    Began,      // the finger touched the screen since the last frame
    Moved,      // it moved since the last frame
    Stationary, // it stayed where it was
    Ended,      // it left the screen since the last frame
};

struct Touch {
    // Small number naming the finger while it touches: the lowest number not
    // used by another finger at the moment it touched down.
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f}; // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kMouseButtons = 3;

    // The current frame's state.
    [[nodiscard]] static bool mouseButtonDown(int button) noexcept; // went down this frame
    [[nodiscard]] static bool mouseButton(int button) noexcept;     // down during this frame
    [[nodiscard]] static bool mouseButtonUp(int button) noexcept;   // went up this frame
    [[nodiscard]] static glm::vec2 mousePosition() noexcept;

    // The fingers on the screen this frame, oldest touch first. A finger that
    // lifted is listed once more, in the frame after, with phase Ended. A finger
    // that touched and lifted between two frames is listed as Began in the next
    // frame and as Ended in the one after, so both are seen.
    [[nodiscard]] static const std::vector<Touch>& touches() noexcept;
    [[nodiscard]] static int touchCount() noexcept;
    // The touch at index (0 is the oldest); index must be below touchCount().
    [[nodiscard]] static const Touch& touch(int index);
    // The oldest touch of this frame, or nullptr when no finger is listed.
    [[nodiscard]] static const Touch* firstTouch() noexcept;
    // Its finger id, or -1 when there is none.
    [[nodiscard]] static int firstFingerId() noexcept;

    // True on phones and tablets, where the game reads touches rather than the
    // mouse; false on the desktop.
    [[nodiscard]] static bool isMobile() noexcept;
    static void setMobileForTests(bool mobile) noexcept;

    // Turns what arrived since the last call into this frame's state.
    static void beginFrame();
    // Takes one SDL event; events that are not pointer or touch input are ignored.
    static void handleEvent(const SDL_Event& event);

    // Scripted input, taking the same path as SDL's events. Positions are in
    // screen pixels (bottom-left origin).
    static void injectPointerDown(float x, float y, int button = 0);
    static void injectPointerMove(float x, float y);
    static void injectPointerUp(float x, float y, int button = 0);
    // Fingers are named by the script's own number; Touch::fingerId is given out
    // as for real fingers.
    static void injectTouchDown(std::int64_t finger, float x, float y);
    static void injectTouchMove(std::int64_t finger, float x, float y);
    static void injectTouchUp(std::int64_t finger, float x, float y);

    // Forgets every button, finger and pending event (for tests).
    static void reset();
};

// Runs Input::beginFrame at the start of every engine frame. Add it to the
// engine before any system that reads input.
class InputSystem final : public System {
public:
    void onInput() override { Input::beginFrame(); }
};

} // namespace engine
