// Pointer events through the whole input path (scripted pointer -> input ->
// interface events): presses, releases and clicks on the front-most element
// and its parents, buttons with their interactable state and press feedback,
// drags, events handed to a chosen element, and handlers that destroy what
// they are called on.
#include "support/UiTestSupport.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Events.h"
#include "engine/ui/Raycast.h"

#include <string>
#include <vector>

namespace {

using namespace engine::ui;
using engine::GameObject;
using engine::Ref;
using uitest::centered;
using uitest::UiTest;

// Records every event an EventTrigger on the object receives, as "name:kind".
class Recorder {
public:
    void watch(GameObject& o, std::vector<PointerEventKind> kinds = {
                                  PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click}) {
        auto* t = o.getComponent<EventTrigger>();
        if (!t) t = o.addComponent<EventTrigger>();
        for (PointerEventKind k : kinds)
            t->on(k, [this, name = o.name(), k](PointerEventData& e) {
                static const char* const kNames[] = {"down", "up", "click", "begin", "drag", "end", "drop"};
                log.push_back(name + ":" + kNames[static_cast<int>(k)]);
                last = e;
            });
    }
    std::string take() {
        std::string out;
        for (const auto& s : log)
            out += (out.empty() ? "" : " ") + s;
        log.clear();
        return out;
    }
    std::vector<std::string> log;
    PointerEventData last;
};

class EventsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = makeCanvas();
        button = image("button", canvas, centered({0, 0}, {200, 100}))->gameObject().addComponent<Button>();
        button->onClick().addListener([this] { ++clicks; });
        inside = onScreen(button);
        outside = onScreen(button, {300, 0});
        frame(); // components start
    }

    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    glm::vec2 inside{0.0f}, outside{0.0f};
    Recorder rec;
};

TEST_F(EventsTest, AButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    tap(inside);
    EXPECT_EQ(clicks, 1);
    // Pressed on it, released elsewhere; pressed elsewhere, released on it.
    press(inside);
    release(outside);
    press(outside);
    release(inside);
    EXPECT_EQ(clicks, 1);
    // Leaving and coming back before the release still clicks.
    press(inside);
    moveTo(outside);
    moveTo(inside);
    release(inside);
    EXPECT_EQ(clicks, 2);
    // Press and release arriving between two frames are both seen.
    engine::Input::injectPointerDown(inside.x, inside.y);
    engine::Input::injectPointerUp(inside.x, inside.y);
    frame();
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventsTest, NoClickWhileNotInteractable) {
    button->setInteractable(false);
    tap(inside);
    EXPECT_EQ(clicks, 0);
    button->setInteractable(true);
    CanvasGroup* group = canvas->gameObject().addComponent<CanvasGroup>();
    group->setInteractable(false);
    EXPECT_FALSE(button->isInteractable());
    tap(inside);
    EXPECT_EQ(clicks, 0);
    group->setInteractable(true);
    tap(inside);
    EXPECT_EQ(clicks, 1);
    // Pressed while interactable, made unclickable before the release.
    press(inside);
    button->setInteractable(false);
    release(inside);
    EXPECT_EQ(clicks, 1);
}

// Buttons skip asking their fade groups while no group anywhere forbids
// interaction: whatever other groups do, one that forbids it still counts.
TEST_F(EventsTest, AGroupForbidsInteractionWhateverOtherGroupsDo) {
    CanvasGroup* above = canvas->gameObject().addComponent<CanvasGroup>();
    GameObject* elsewhere = element("elsewhere", &canvas->gameObject(), centered({0, 300}, {10, 10}));
    above->setInteractable(false);
    CanvasGroup* other = elsewhere->addComponent<CanvasGroup>();
    other->setInteractable(false);
    other->setInteractable(false);
    other->setInteractable(true);
    other->setInteractable(true);
    EXPECT_FALSE(button->isInteractable());
    engine::destroy(other); // it forbade nothing when it went
    frame();
    EXPECT_FALSE(button->isInteractable());
    tap(inside);
    EXPECT_EQ(clicks, 0);
    // A forbidding group that goes takes only its own say with it.
    elsewhere->addComponent<CanvasGroup>()->setInteractable(false);
    engine::destroy(elsewhere);
    frame();
    EXPECT_FALSE(button->isInteractable());
    above->setInteractable(true);
    EXPECT_TRUE(button->isInteractable());
    tap(inside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ClickListenersCanBeRemoved) {
    int other = 0;
    const auto id = button->onClick().addListener([&] { ++other; });
    tap(inside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);
    EXPECT_TRUE(button->onClick().removeListener(id));
    EXPECT_FALSE(button->onClick().removeListener(id));
    tap(inside);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
    button->onClick().removeAllListeners();
    tap(inside);
    EXPECT_EQ(clicks, 2);
}

TEST(UIEventList, ListenersChangingTheListWhileItRuns) {
    UIEvent ev;
    std::string order;
    UIEvent::ListenerId second = 0;
    ev.addListener([&] {
        order += "a";
        ev.removeListener(second);             // b has not run yet: it will not
        ev.addListener([&] { order += "c"; }); // runs from the next time on
    });
    second = ev.addListener([&] { order += "b"; });
    ev.invoke();
    EXPECT_EQ(order, "a");
    order.clear();
    ev.invoke();
    EXPECT_EQ(order, "ac");
}

TEST_F(EventsTest, PressFeedbackTintsOrScalesWhileHeld) {
    Graphic* g = button->targetGraphic();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->tint(), glm::vec4(1.0f));
    press(inside);
    EXPECT_EQ(g->tint(), button->pressedColor());
    moveTo(outside); // dragged off: looks normal again
    EXPECT_EQ(g->tint(), glm::vec4(1.0f));
    moveTo(inside);
    EXPECT_EQ(g->tint(), button->pressedColor());
    release(inside);
    EXPECT_EQ(g->tint(), glm::vec4(1.0f));
    // The tint is separate from the colour, which tweens and code own.
    g->setColor({1, 0, 0, 1});
    press(inside);
    EXPECT_EQ(g->color(), glm::vec4(1, 0, 0, 1));
    release(inside);
    button->setInteractable(false);
    frame();
    EXPECT_EQ(g->tint(), button->disabledColor());

    button->setInteractable(true);
    button->setTransition(Button::Transition::Scale);
    EXPECT_EQ(g->tint(), glm::vec4(1.0f));
    button->transform().setLocalScale({2, 2, 2});
    press(inside);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 2.0f * button->pressedScale());
    release(inside);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 2.0f);
}

TEST_F(EventsTest, EventsBubbleToTheNearestParentThatHandlesThem) {
    // A label over the button takes the pointer, the button behind it the click.
    GameObject* label = &image("label", button, centered({0, 0}, {50, 20}))->gameObject();
    EXPECT_EQ(raycastFront(inside), label);
    tap(inside);
    EXPECT_EQ(clicks, 1);
    // A handler on the label for presses only: presses stop there, clicks go on.
    rec.watch(*label, {PointerEventKind::Down});
    rec.watch(button->gameObject(), {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click});
    tap(inside);
    EXPECT_EQ(rec.take(), "label:down");
    EXPECT_EQ(clicks, 1); // the press went to the label, so the button is not the one pressed
    EXPECT_EQ(rec.last.rawPointerPress.get(), label);
}

TEST_F(EventsTest, DragsBeginPastTheThresholdAndStopTheClick) {
    GameObject* card = &image("card", canvas, centered({0, -200}, {100, 100}))->gameObject();
    rec.watch(*card, {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click,
                      PointerEventKind::BeginDrag, PointerEventKind::Drag, PointerEventKind::EndDrag});
    GameObject* slot = &image("slot", canvas, centered({0, 200}, {100, 100}))->gameObject();
    rec.watch(*slot, {PointerEventKind::Drop});
    const glm::vec2 start = onScreen(*card);
    press(start);
    moveTo(start + glm::vec2(4, 0)); // below the threshold
    EXPECT_EQ(rec.take(), "card:down");
    moveTo(start + glm::vec2(20, 0));
    EXPECT_EQ(rec.take(), "card:begin card:drag");
    EXPECT_TRUE(rec.last.dragging);
    EXPECT_EQ(rec.last.delta, glm::vec2(16, 0));
    EXPECT_EQ(rec.last.pressPosition, start);
    frame(); // no movement, no drag event
    EXPECT_EQ(rec.take(), "");
    const glm::vec2 over = onScreen(*slot);
    moveTo(over);
    EXPECT_EQ(rec.take(), "card:drag");
    release(over);
    EXPECT_EQ(rec.take(), "card:up slot:drop card:end");
    // Dragged away and back onto itself: still no click after a drag.
    press(start);
    moveTo(start + glm::vec2(40, 0));
    release(start);
    EXPECT_EQ(rec.take(), "card:down card:begin card:drag card:drag card:up card:end");
}

TEST_F(EventsTest, ADragByAParentCancelsTheButtonsPress) {
    // A scrolling list: the drag handler is the list, the button a child of it.
    GameObject* list = &image("list", canvas, centered({0, 0}, {400, 400}))->gameObject();
    button->gameObject().setParent(list, false);
    rec.watch(*list, {PointerEventKind::BeginDrag, PointerEventKind::Drag, PointerEventKind::EndDrag});
    rec.watch(button->gameObject(), {PointerEventKind::Up});
    press(inside);
    EXPECT_TRUE(button->isPressed());
    moveTo(inside + glm::vec2(0, 30));
    EXPECT_EQ(rec.take(), "list:begin button:up list:drag");
    EXPECT_FALSE(button->isPressed());
    release(inside + glm::vec2(0, 30));
    EXPECT_EQ(rec.take(), "list:end");
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventsTest, EventsCanBeHandedToAChosenElement) {
    // A covering panel in front of the button that passes taps on the button
    // through, as a tutorial overlay does.
    GameObject* panel = &image("panel", canvas, centered({0, 0}, {750, 1334}))->gameObject();
    auto* trigger = panel->addComponent<EventTrigger>();
    Ref<GameObject> target(&button->gameObject());
    auto passTo = [&](PointerEventKind kind) {
        return [&, kind](PointerEventData& e) {
            for (GameObject* hit : raycastAll(e.position))
                if (hit == target.get()) {
                    execute(*hit, kind, e);
                    return;
                }
        };
    };
    trigger->on(PointerEventKind::Down, passTo(PointerEventKind::Down));
    trigger->on(PointerEventKind::Click, passTo(PointerEventKind::Click));
    EXPECT_EQ(raycastFront(inside), panel);
    tap(outside);
    EXPECT_EQ(clicks, 0);
    press(inside);
    EXPECT_TRUE(button->isPressed());
    release(inside);
    EXPECT_EQ(clicks, 1);
    // The press handed on ends with the pointer even though the release went to the panel.
    EXPECT_FALSE(button->isPressed());

    // Direct delivery: only to the object itself; the hierarchy version looks up.
    PointerEventData e;
    GameObject* icon = &image("icon", button, centered({0, 0}, {10, 10}))->gameObject();
    EXPECT_FALSE(execute(*icon, PointerEventKind::Click, e));
    EXPECT_EQ(executeHierarchy(*icon, PointerEventKind::Click, e), &button->gameObject());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(handlerFor(*icon, PointerEventKind::Drag), nullptr);
}

TEST_F(EventsTest, HandlersMayDestroyWhatTheyAreCalledOn) {
    button->onClick().addListener([this] { engine::destroy(&button->gameObject()); });
    button->onClick().addListener(
        [this] { ++clicks; }); // still runs: the object is gone only for later frames
    tap(inside);
    EXPECT_EQ(clicks, 2);
    tap(inside);
    EXPECT_EQ(clicks, 2);
    // Destroyed on press: the release finds nothing to deliver to.
    GameObject* box = &image("box", canvas, centered({0, -300}, {100, 100}))->gameObject();
    auto* t = box->addComponent<EventTrigger>();
    int ups = 0;
    t->on(PointerEventKind::Down, [box](PointerEventData&) { engine::destroy(box); });
    t->on(PointerEventKind::Up, [&](PointerEventData&) { ++ups; });
    const glm::vec2 at = onScreen(*box);
    press(at);
    moveTo(at + glm::vec2(30, 0));
    release(at);
    EXPECT_EQ(ups, 0);
}

TEST_F(EventsTest, SwitchingTheEventSystemOffCancelsThePress) {
    GameObject* card = &image("card", canvas, centered({0, -300}, {100, 100}))->gameObject();
    rec.watch(*card, {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click,
                      PointerEventKind::BeginDrag, PointerEventKind::Drag, PointerEventKind::EndDrag});
    const glm::vec2 at = onScreen(*card);
    press(at);
    moveTo(at + glm::vec2(30, 0));
    rec.take();
    events.setEnabled(false);
    EXPECT_EQ(rec.take(), "card:up card:end");
    release(at);
    tap(at);
    EXPECT_EQ(rec.take(), "");
    events.setEnabled(true);
    tap(at);
    EXPECT_EQ(rec.take(), "card:down card:up card:click");
}

} // namespace
