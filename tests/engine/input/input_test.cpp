/*
 * Feeds pointer, touch and SDL events into the static Input and checks what game code reads frame
 * by frame. Input fed between frames becomes readable when the next engine step runs; a recorder
 * component copies the state in its update, and the tests compare those copies or read Input
 * directly after the step. Raw SDL events built by hand check the coordinate conversion, the
 * button numbers, duplicate reports and that SDL and scripted input give equal frames. Input and
 * Display are shared by the whole process, so the fixture resets both around each test.
 */
#include "engine/input/Input.h"

#include "engine/platform/Display.h"
#include "support/TestEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Input;
using engine::TouchPhase;
using engine::platform::Display;

namespace {

// What the game could read about button 0 and the touches in one frame.
struct FrameSeen {
    // down and up tell of a press or release in this frame; held is true if the button was pressed
    // in this frame or is still down. A whole tap inside one frame therefore sets all three.
    bool down = false;
    bool held = false;
    bool up = false;
    glm::vec2 position{0.0f};
    std::vector<engine::Touch> touches;

    // Positions are compared exactly, without a tolerance, and touches in list order, so the same
    // touches in another order count as different. The size check comes first to keep b.touches[i]
    // in range.
    friend bool operator==(const FrameSeen& a, const FrameSeen& b) {
        if (a.down != b.down || a.held != b.held || a.up != b.up || a.position != b.position) return false;
        if (a.touches.size() != b.touches.size()) return false;
        for (std::size_t i = 0; i < a.touches.size(); ++i) {
            const auto &x = a.touches[i], &y = b.touches[i];
            if (x.fingerId != y.fingerId || x.position != y.position || x.deltaPosition != y.deltaPosition ||
                x.phase != y.phase)
                return false;
        }
        return true;
    }
};

FrameSeen seenNow() {
    // The values are given in the member order of FrameSeen. Swapping two of its bools would still
    // compile and quietly mix up the results.
    return {Input::mouseButtonDown(0), Input::mouseButton(0), Input::mouseButtonUp(0), Input::mousePosition(),
            Input::touches()};
}

// Notes what the input looks like in every update, the way game code reads it,
// and can feed input in the middle of a frame.
class InputRecorder : public engine::Component {
public:
    std::vector<FrameSeen> frames;
    // Runs in each update while it is set; empty by default.
    std::function<void()> duringUpdate;
    void update() override {
        // The copy is taken before the hook runs, so input fed by the hook cannot change what is
        // noted for this frame.
        frames.push_back(seenNow());
        if (duringUpdate) duringUpdate();
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::reset();
        Display::reset();
        // The fixture owns the system and the engine is only handed its address. It has to be
        // registered before the first step, or input fed by the tests would not reach a frame.
        te.engine.addSystem(&inputSystem);
        recorder = engine::GameObject::create("recorder")->addComponent<InputRecorder>();
        te.steps(1); // the recorder starts; later frames are the test's own
        recorder->frames.clear();
    }
    void TearDown() override {
        // inputSystem is declared after te and so is destroyed before it. Removing it here keeps
        // the engine from holding the address of a dead object.
        te.engine.removeSystem(&inputSystem);
        Input::reset();
        Display::reset();
    }
    // Runs one frame and returns what the game saw in it.
    FrameSeen frame() {
        // Whatever was fed since the last step shows in this one. back() needs a non-empty list,
        // which holds because the recorder adds an entry in its update.
        te.steps(1);
        return recorder->frames.back();
    }

    testsupport::TestEngine te;
    engine::InputSystem inputSystem;
    InputRecorder* recorder = nullptr;
};

struct Flags {
    bool down, held, up;
};

// The three checks are non-fatal, so one wrong flag does not hide the others, and the trace names
// the step that failed.
void expectFlags(const FrameSeen& seen, Flags want, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(seen.down, want.down);
    EXPECT_EQ(seen.held, want.held);
    EXPECT_EQ(seen.up, want.up);
}

TEST_F(InputTest, PressHoldReleaseEachLastTheirFrames) {
    struct Step {
        const char* what;
        std::function<void()> feed;
        Flags want;
    };
    // The steps run in order on one button state, so each expectation rests on the steps before
    // it: the release only gives up because the press was fed three frames earlier.
    const std::vector<Step> steps = {
        {"press", [] { Input::injectPointerDown(10, 20); }, {true, true, false}},
        {"held", [] {}, {false, true, false}},
        {"held and moved", [] { Input::injectPointerMove(30, 40); }, {false, true, false}},
        {"release", [] { Input::injectPointerUp(50, 60); }, {false, false, true}},
        {"after", [] {}, {false, false, false}},
    };
    for (const Step& s : steps) {
        s.feed();
        expectFlags(frame(), s.want, s.what);
    }
    // A release carries a position too, so the pointer ends at the release point and not at (30,
    // 40), where the last move left it.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 60));
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreBothSeen) {
    Input::injectPointerDown(5, 5);
    Input::injectPointerUp(6, 6);
    // The button is already up when the frame begins, yet held must still be true; code that only
    // polls held would otherwise miss a quick tap.
    expectFlags(frame(), {true, true, true}, "the tap's frame");
    expectFlags(frame(), {false, false, false}, "the frame after");
}

TEST_F(InputTest, ReleaseAndPressAgainBetweenTwoFramesKeepTheButtonHeld) {
    Input::injectPointerDown(5, 5);
    frame();
    Input::injectPointerUp(5, 5);
    Input::injectPointerDown(7, 7);
    // Both edges are reported although the button ends up as it began. The next frame shows held
    // alone, since the second press has not been released.
    expectFlags(frame(), {true, true, true}, "released and pressed again");
    expectFlags(frame(), {false, true, false}, "still held");
}

TEST_F(InputTest, InputArrivingDuringAFrameShowsInTheNextOne) {
    // The press is fed after the recorder has copied the frame. Input keeps the frame's state
    // fixed while it runs and holds new input back until the next one begins.
    recorder->duringUpdate = [this] {
        recorder->duringUpdate = nullptr;
        Input::injectPointerDown(1, 2);
        // Later hooks of this frame must still see the frame's own state.
        EXPECT_FALSE(Input::mouseButtonDown(0));
    };
    expectFlags(frame(), {false, false, false}, "frame the press arrived in");
    expectFlags(frame(), {true, true, false}, "next frame");
}

TEST_F(InputTest, RepeatedReportsDoNotMakeExtraPressesOrReleases) {
    Input::injectPointerDown(1, 1);
    frame();
    // Edges come from a change of state, not from the number of reports: a second down without an
    // up in between leaves held true and sets no new down.
    Input::injectPointerDown(1, 1); // already down
    expectFlags(frame(), {false, true, false}, "second down");
    Input::injectPointerUp(1, 1);
    frame();
    Input::injectPointerUp(1, 1); // already up
    expectFlags(frame(), {false, false, false}, "second up");
}

TEST_F(InputTest, ButtonsAreIndependentAndOutOfRangeButtonsAreNeverDown) {
    Input::injectPointerDown(1, 1, 1);
    frame();
    EXPECT_TRUE(Input::mouseButtonDown(1));
    EXPECT_FALSE(Input::mouseButton(0));
    EXPECT_FALSE(Input::mouseButton(2));
    // Button 7 is fed as well as asked for, so it must be dropped on the way in. Button 1, still
    // held at the end, shows that the stray press disturbed nothing.
    Input::injectPointerDown(1, 1, 7);
    frame();
    for (int b : {-1, 3, 7}) {
        EXPECT_FALSE(Input::mouseButton(b)) << b;
        EXPECT_FALSE(Input::mouseButtonDown(b)) << b;
    }
    EXPECT_TRUE(Input::mouseButton(1));
}

TEST_F(InputTest, DesktopIsNotMobile) {
    EXPECT_FALSE(Input::isMobile());
}

// ---------------------------------------------------------------- touches

std::vector<int> fingerIds() {
    // The ids are kept in list order, because the tests check the age of the touches as well as
    // their numbers.
    std::vector<int> ids;
    for (const auto& t : Input::touches())
        ids.push_back(t.fingerId);
    return ids;
}

std::vector<TouchPhase> phases() {
    std::vector<TouchPhase> out;
    for (const auto& t : Input::touches())
        out.push_back(t.phase);
    return out;
}

TEST_F(InputTest, NoTouchMeansNoFirstTouch) {
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::firstTouch(), nullptr);
    // Finger ids start at 0, so -1 cannot be mistaken for a real one.
    EXPECT_EQ(Input::firstFingerId(), -1);
    EXPECT_THROW((void)Input::touch(0), std::out_of_range);
}

TEST_F(InputTest, FingersGetTheLowestFreeIdAndTheOldestTouchIsFirst) {
    Input::injectTouchDown(100, 10, 10);
    Input::injectTouchDown(200, 20, 20);
    frame();
    EXPECT_EQ(fingerIds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Input::firstFingerId(), 0);

    // A lifted finger stays listed as Ended for one frame and is then dropped. Finger 200 keeps id
    // 1 while it moves up to index 0.
    Input::injectTouchUp(100, 10, 10);
    frame();
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Stationary}));
    frame();
    EXPECT_EQ(fingerIds(), (std::vector<int>{1}));
    EXPECT_EQ(Input::firstFingerId(), 1);

    // Id 0 is free again; the new finger takes it but is the newest touch.
    Input::injectTouchDown(300, 30, 30);
    frame();
    EXPECT_EQ(fingerIds(), (std::vector<int>{1, 0}));
    EXPECT_EQ(Input::firstFingerId(), 1);
    // touch() takes a place in the list, not a finger id: index 1 holds the finger with id 0.
    EXPECT_EQ(Input::touch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, AFingerIdIsNotGivenOutWhileItsEndIsStillToBeListed) {
    Input::injectTouchDown(1, 10, 10);
    frame();
    Input::injectTouchUp(1, 10, 10);
    Input::injectTouchDown(2, 20, 20); // before the frame that lists the first finger's end
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Id 0 still belongs to the touch whose end is being listed, so the new finger gets 1. Sharing
    // the id would make an end and a beginning look like one finger.
    EXPECT_EQ(Input::touch(0).fingerId, 0);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::touch(1).fingerId, 1);
    EXPECT_EQ(Input::touch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, TheSameFingerTappingTwiceBetweenFramesIsTwoTouches) {
    // Phones give the next touch the number of the finger that just lifted.
    Input::injectTouchDown(0, 10, 10);
    Input::injectTouchUp(0, 10, 10);
    Input::injectTouchDown(0, 50, 50);
    // The first touch has lifted before the second lands, so the second drives button 0 again even
    // though the first is still to be listed.
    expectFlags(frame(), {true, true, true}, "button 0 went down again");
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Began}));
    EXPECT_EQ(Input::touch(1).position, glm::vec2(50, 50));
    frame();
    // The first touch showed Began in the last frame and its end was held back to this one; the
    // second is still down and has not moved.
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Stationary}));
    Input::injectTouchUp(0, 50, 50);
    frame();
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
}

TEST_F(InputTest, TouchPhasesAndMovement) {
    Input::injectTouchDown(7, 10, 10);
    Input::injectTouchMove(7, 12, 10); // moved before its first frame: still Began, at the latest place
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::touch(0).position, glm::vec2(12, 10));
    EXPECT_EQ(Input::touch(0).deltaPosition, glm::vec2(0, 0));

    Input::injectTouchMove(7, 15, 14);
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
    // Movement is measured from the position shown in the previous frame: (15 - 12, 14 - 10) = (3,
    // 4).
    EXPECT_EQ(Input::touch(0).deltaPosition, glm::vec2(3, 4));

    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touch(0).deltaPosition, glm::vec2(0, 0));

    Input::injectTouchUp(7, 16, 14);
    frame();
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    // Movement that arrives with the lift is still reported, under Ended: 16 - 15 = 1 across and
    // 14 - 14 = 0 up.
    EXPECT_EQ(Input::touch(0).deltaPosition, glm::vec2(1, 0));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenTwoFramesIsListedAsBeganThenEnded) {
    Input::injectTouchDown(1, 40, 50);
    Input::injectTouchUp(1, 40, 50);
    const FrameSeen first = frame();
    expectFlags(first, {true, true, true}, "button 0 follows the tap in one frame");
    // The button squeezes the tap into one frame, but a touch has a single phase per frame, so its
    // end waits for the next one and the list is empty only in the third.
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Began}));
    const FrameSeen second = frame();
    expectFlags(second, {false, false, false}, "after the tap");
    EXPECT_EQ(phases(), (std::vector<TouchPhase>{TouchPhase::Ended}));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TheFirstFingerOnAnEmptyScreenDrivesButtonZero) {
    Input::injectTouchDown(1, 10, 10);
    expectFlags(frame(), {true, true, false}, "first finger down");
    Input::injectTouchDown(2, 90, 90);
    Input::injectTouchMove(2, 95, 95);
    const FrameSeen second = frame();
    expectFlags(second, {false, true, false}, "second finger down");
    EXPECT_EQ(second.position, glm::vec2(10, 10)) << "only the first finger moves the pointer";

    Input::injectTouchMove(1, 20, 25);
    EXPECT_EQ(frame().position, glm::vec2(20, 25));

    Input::injectTouchUp(1, 21, 25);
    expectFlags(frame(), {false, false, true}, "first finger up");
    // The second finger does not take over button 0, not even when it lifts.
    Input::injectTouchMove(2, 60, 60);
    expectFlags(frame(), {false, false, false}, "second finger alone");
    Input::injectTouchUp(2, 60, 60);
    expectFlags(frame(), {false, false, false}, "second finger up");
    // The pointer stays where the first finger lifted; neither the move nor the lift of the second
    // finger touches it.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(21, 25));

    // With the screen empty again the next finger drives button 0.
    frame();
    Input::injectTouchDown(3, 5, 5);
    expectFlags(frame(), {true, true, false}, "new first finger");
}

// ------------------------------------------------------------- SDL events

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    // Fields not set below stay zero. A which of 0 stands for an ordinary mouse, while
    // SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    // x and y are fractions of the window from its top-left corner, not pixels. Device 1 is just
    // an ordinary touch device; SDL_MOUSE_TOUCHID marks a touch made from the mouse.
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputTest, WindowCoordinatesBecomeBottomLeftPixels) {
    struct Case {
        const char* what;
        int pixelsW, pixelsH;
        // Scales mouse positions, which come in window points. Touches come as fractions and need
        // only the screen size.
        float pixelsPerPoint;
        int renderW, renderH; // 0: no render resolution set
        int mouseX, mouseY;
        glm::vec2 mouseWant;
        float touchX, touchY;
        glm::vec2 touchWant;
    };
    // Second row: the mouse at (10, 20) points is (20, 40) pixels from the top left, and 1600 - 40
    // = 1560 from the bottom. Third row: 360 / 450 = 0.8 turns (100, 200) into (80, 160), and 640
    // - 160 = 480; the touch at (0.5, 1.0) is 0.5 * 360 = 180 across and on the bottom edge.
    const Case cases[] = {
        {"default screen", 450, 800, 1.0f, 0, 0, 10, 20, {10, 780}, 0.25f, 0.25f, {112.5f, 600}},
        {"HiDPI: 2 pixels per point", 900, 1600, 2.0f, 0, 0, 10, 20, {20, 1560}, 0.25f, 0.25f, {225, 1200}},
        {"lowered render resolution", 450, 800, 1.0f, 360, 640, 100, 200, {80, 480}, 0.5f, 1.0f, {180, 0}},
        {"top-left corner", 450, 800, 1.0f, 0, 0, 0, 0, {0, 800}, 0.0f, 0.0f, {0, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Display::reset();
        // Each case leaves finger 5 down. Without this reset it would still be listed in the next
        // case.
        Input::reset();
        Display::setVirtualSize(c.pixelsW, c.pixelsH, c.pixelsPerPoint);
        // Skipped for 0, because setResolution raises sizes below 1 to 1 and would leave a screen
        // of one pixel.
        if (c.renderW) Display::setResolution(c.renderW, c.renderH);
        Input::handleEvent(mouseMotion(c.mouseX, c.mouseY));
        frame();
        EXPECT_EQ(Input::mousePosition(), c.mouseWant);
        Input::handleEvent(finger(SDL_FINGERDOWN, 5, c.touchX, c.touchY));
        frame();
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::touch(0).position, c.touchWant);
    }
}

TEST_F(InputTest, SdlButtonsMapToLeftRightMiddle) {
    // SDL numbers the middle button 2 and the right one 3, while Input has right as 1 and middle
    // as 2, so subtracting one from SDL's number would swap them.
    const struct {
        Uint8 sdl;
        int ours; // -1: ignored
    } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sdl));
        Input::reset();
        Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 3, 4, c.sdl));
        frame();
        // For the ignored button, ours is -1 and equals no b, so every button must read as not
        // pressed.
        for (int b = 0; b < Input::kMouseButtons; ++b)
            EXPECT_EQ(Input::mouseButtonDown(b), b == c.ours) << b;
    }
}

TEST_F(InputTest, SdlCopiesOfTouchesAsMouseAndMouseAsTouchesAreNotCountedTwice) {
    // SDL reports a real finger also as mouse events, and may report the mouse
    // as touches; each must count once.
    Input::handleEvent(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 225, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    // If this copy were taken, the pointer would go to (300, 700). It must stay at the finger's
    // place: 0.5 * 450 = 225 and 800 - 0.5 * 800 = 400.
    Input::handleEvent(mouseMotion(300, 100, SDL_TOUCH_MOUSEID));
    FrameSeen f = frame();
    expectFlags(f, {true, true, false}, "finger down");
    EXPECT_EQ(f.position, glm::vec2(225, 400));
    EXPECT_EQ(Input::touchCount(), 1);

    Input::handleEvent(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    Input::handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 225, 400, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    expectFlags(frame(), {false, false, true}, "finger up");
    // Lets the ended touch leave the list, so that the count of 0 below speaks only of the touch
    // made from the mouse.
    frame();

    Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Input::handleEvent(finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    expectFlags(frame(), {true, true, false}, "mouse down");
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SdlEventsAndScriptedInputGiveTheSameFrames) {
    // The same gestures, once as SDL events (window coordinates, top-left
    // origin, touches as fractions) and once scripted (bottom-left pixels).
    using Feed = std::vector<std::function<void()>>;
    // Each entry is what arrives before one frame. The fractions are sums of powers of two, so
    // they convert to pixels without rounding and the exact comparison of frames can hold.
    const Feed sdl = {
        [] {
            Input::handleEvent(mouseMotion(45, 80));
            Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 45, 80));
        },
        [] { Input::handleEvent(mouseMotion(90, 160)); },
        [] {
            // Ends the first press and adds a whole tap in the same frame, so down and up are both
            // set.
            Input::handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 90, 160));
            Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 135, 240));
            Input::handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 135, 240));
        },
        [] {
            Input::handleEvent(finger(SDL_FINGERDOWN, 11, 0.25f, 0.125f));
            Input::handleEvent(finger(SDL_FINGERDOWN, 12, 0.75f, 0.875f));
        },
        [] { Input::handleEvent(finger(SDL_FINGERMOTION, 11, 0.5f, 0.25f)); },
        [] {
            Input::handleEvent(finger(SDL_FINGERUP, 11, 0.5f, 0.25f));
            // This finger taps while finger 12 is still down, so the screen is not empty and
            // button 0 must not follow it.
            Input::handleEvent(finger(SDL_FINGERDOWN, 13, 0.625f, 0.5f));
            Input::handleEvent(finger(SDL_FINGERUP, 13, 0.625f, 0.5f));
        },
        [] { Input::handleEvent(finger(SDL_FINGERUP, 12, 0.75f, 0.875f)); },
        [] {},
    };
    // Must match the list above entry by entry, since frames are compared by index. On the default
    // 450 by 800 screen, y 80 from the top becomes 800 - 80 = 720.
    const Feed scripted = {
        [] {
            Input::injectPointerMove(45, 720);
            Input::injectPointerDown(45, 720);
        },
        [] { Input::injectPointerMove(90, 640); },
        [] {
            Input::injectPointerUp(90, 640);
            Input::injectPointerDown(135, 560);
            Input::injectPointerUp(135, 560);
        },
        [] {
            // Finger 11 above: 0.25 * 450 = 112.5 and 800 - 0.125 * 800 = 700. The raw finger
            // numbers differ between the lists on purpose or not at no cost, as frames hold only
            // the ids Input gives out.
            Input::injectTouchDown(1, 112.5f, 700);
            Input::injectTouchDown(2, 337.5f, 100);
        },
        [] { Input::injectTouchMove(1, 225, 600); },
        [] {
            Input::injectTouchUp(1, 225, 600);
            Input::injectTouchDown(3, 281.25f, 400);
            Input::injectTouchUp(3, 281.25f, 400);
        },
        [] { Input::injectTouchUp(2, 337.5f, 100); },
        [] {},
    };
    // The reset gives both runs the same start, with no button held and finger ids counted from 0
    // again. Each entry is fed in full before its one frame runs.
    auto run = [this](const Feed& feed) {
        Input::reset();
        std::vector<FrameSeen> out;
        for (const auto& f : feed) {
            f();
            out.push_back(frame());
        }
        return out;
    };
    const auto fromSdl = run(sdl);
    const auto fromScript = run(scripted);
    // Fatal, because the loop below indexes both lists by the length of the first.
    ASSERT_EQ(fromSdl.size(), fromScript.size());
    for (std::size_t i = 0; i < fromSdl.size(); ++i)
        EXPECT_TRUE(fromSdl[i] == fromScript[i]) << "frame " << i;
    // And the run did exercise what it claims to.
    EXPECT_TRUE(fromSdl[2].down && fromSdl[2].up);
    // Index 3 is the frame in which fingers 11 and 12 land. Two runs that both saw nothing would
    // also compare equal, which this rules out.
    EXPECT_EQ(fromSdl[3].touches.size(), 2u);
}

} // namespace
