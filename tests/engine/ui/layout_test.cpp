// Interface layout: element rectangles from anchors, pivots, sizes, scale and
// rotation; the canvas's scaling on the two screen sizes the game targets;
// mapping points between the screen, the canvas and an element's own
// coordinates.
#include "support/UiTestSupport.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <vector>

namespace {

using namespace engine::ui;
using engine::GameObject;
using engine::platform::Display;
using uitest::UiTest;

void expectVec(const glm::vec2& got, const glm::vec2& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}
void expectBox(const glm::vec4& got, const glm::vec4& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
    EXPECT_NEAR(got.w, want.w, tol);
}

// A 200 x 100 parent centred on the origin, drawn one pixel per unit.
UIRect parentRect() {
    UIRect p;
    p.min = {-100.0f, -50.0f};
    p.size = {200.0f, 100.0f};
    return p;
}

struct RectCase {
    const char* what;
    engine::RectTransform rect;
    glm::vec4 bounds; // x, y, width, height in the parent's coordinates
};

TEST(RectLayout, AnchorsPivotsAndStretching) {
    const RectCase cases[] = {
        {"centred, moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {40, 30}}, {-10, 5, 40, 30}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 10}}, {-95, -45, 20, 10}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}}, {75, 35, 20, 10}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}}, {-90, -45, 180, 90}},
        {"full width strip hanging from its top",
         {{0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -10}, {0, 30}},
         {-100, -40, 200, 30}},
        {"middle half, wider by 10", {{0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0}, {10, 0}}, {-50, -50, 110, 100}},
        {"pivot at the top-left", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {40, 20}}, {0, -20, 40, 20}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        const UIRect r = childRect(parentRect(), c.rect, glm::mat2(1.0f));
        expectBox(r.screenBounds(), c.bounds);
        // The pivot is the origin of the element's own coordinates.
        expectVec(r.size, {c.bounds.z, c.bounds.w});
        expectVec(r.min, -c.rect.pivot * r.size);
    }
}

TEST(RectLayout, ScaleAndRotationTurnAboutThePivot) {
    const engine::RectTransform rt{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {40, 20}};
    // Twice the size, growing away from the pivot at (10, 10).
    expectBox(childRect(parentRect(), rt, glm::mat2(2.0f)).screenBounds(), {10, 10, 80, 40});
    // A quarter turn anticlockwise: the element now points up from the pivot.
    const glm::mat2 quarter(glm::vec2(0, 1), glm::vec2(-1, 0));
    const UIRect turned = childRect(parentRect(), rt, quarter);
    expectBox(turned.screenBounds(), {-10, 10, 20, 40});
    expectVec(turned.screenCorners()[1], {10, 50}); // bottom-right corner went to the top
    // Its own coordinates turn with it.
    expectVec(turned.toLocal({10, 50}).value(), {40, 0});
}

TEST_F(UiTest, TransformRotationAndScaleAreSeenFromTheFront) {
    Canvas* canvas = makeCanvas();
    GameObject* card = element("card", &canvas->gameObject(), uitest::centered({0, 0}, {100, 200}));
    const float s = canvas->scaleFactor();
    // Half a turn about y shows the back of the card: mirrored, same place.
    card->transform().setLocalEulerAngles({0, 180, 0});
    const UIRect flipped = rectOf(*card).value();
    EXPECT_NEAR(flipped.screenBounds().z, 100 * s, 1e-2f);
    EXPECT_GT(flipped.screenCorners()[0].x, flipped.screenCorners()[1].x);
    // A quarter turn about y leaves it edge-on: no width, nothing to hit.
    card->transform().setLocalEulerAngles({0, 90, 0});
    EXPECT_NEAR(rectOf(*card)->screenBounds().z, 0.0f, 1e-3f);
    EXPECT_FALSE(rectOf(*card)->toLocal({225, 400}).has_value());
    // A scale of 0 squashes it flat as well.
    card->transform().setLocalEulerAngles({0, 0, 0});
    card->transform().setLocalScale({0, 0, 0});
    EXPECT_FALSE(rectOf(*card)->containsScreen({225, 400}));
}

TEST_F(UiTest, ObjectsWithoutARectangleFillTheirParent) {
    Canvas* canvas = makeCanvas();
    GameObject* panel =
        element("panel", &canvas->gameObject(), {{0, 0}, {0, 0}, {0, 0}, {50, 60}, {300, 200}});
    GameObject* group = GameObject::create("group", panel); // no RectTransform of its own
    GameObject* icon = element("icon", group, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {20, 20}});
    EXPECT_EQ(group->rectTransformIfAny(), nullptr);
    const UIRect pr = rectOf(*panel).value();
    const UIRect gr = rectOf(*group).value();
    expectBox(gr.screenBounds(), pr.screenBounds());
    expectVec(gr.min, pr.min); // the same local coordinates as the parent
    // The icon sits in the panel's top-right corner as if the group were not there.
    expectVec(onScreen(*icon), pr.toScreen(pr.max()));
}

struct ScreenCase {
    int width, height;
};

TEST_F(UiTest, CanvasKeepsThePortraitLayoutWholeOnBothTargetScreens) {
    for (const ScreenCase sc : {ScreenCase{450, 800}, ScreenCase{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        Display::setVirtualSize(sc.width, sc.height);
        Canvas* canvas = makeCanvas();
        const glm::vec2 screen(sc.width, sc.height);
        EXPECT_NEAR(canvas->scaleFactor(), screen.y / 1334.0f, 1e-6f);
        EXPECT_NEAR(canvas->size().y, 1334.0f, 1e-3f);
        EXPECT_GE(canvas->size().x, 750.0f);
        // A full 750 x 1334 layout in the middle is entirely on screen.
        GameObject* layout = element("layout", &canvas->gameObject(), uitest::centered({0, 0}, {750, 1334}));
        const glm::vec4 b = rectOf(*layout)->screenBounds();
        EXPECT_GE(b.x, -1e-3f);
        EXPECT_GE(b.y, -1e-3f);
        EXPECT_LE(b.x + b.z, screen.x + 1e-3f);
        EXPECT_LE(b.y + b.w, screen.y + 1e-3f);
        // Matching the width instead would push it off the top and bottom.
        const float byWidth = Canvas::scaleFactorFor(screen, Canvas::kReferenceResolution,
                                                     Canvas::ScaleMode::MatchWidthOrHeight, 0);
        EXPECT_GT(1334.0f * byWidth, screen.y);
        // Expand agrees with the height here.
        EXPECT_NEAR(
            Canvas::scaleFactorFor(screen, Canvas::kReferenceResolution, Canvas::ScaleMode::Expand, 0),
            canvas->scaleFactor(), 1e-6f);
        engine::destroy(&canvas->gameObject());
    }
}

TEST_F(UiTest, ScreenAndCanvasPointsMapBothWays) {
    for (const ScreenCase sc : {ScreenCase{450, 800}, ScreenCase{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        Display::setVirtualSize(sc.width, sc.height);
        Canvas* canvas = makeCanvas();
        const float s = static_cast<float>(sc.height) / 1334.0f;
        expectVec(canvas->canvasToScreen({0, 0}), {0, 0});
        expectVec(canvas->canvasToScreen(canvas->size()), {sc.width, sc.height}, 1e-2f);
        expectVec(canvas->screenToCanvas({sc.width / 2.0f, sc.height / 2.0f}), canvas->size() * 0.5f);
        const glm::vec2 p{123.0f, 456.0f};
        expectVec(canvas->canvasToScreen(canvas->screenToCanvas(p)), p);
        // An element 100 units from the top-left corner lands 100 * scale pixels in.
        GameObject* corner =
            element("corner", &canvas->gameObject(), {{0, 1}, {0, 1}, {0.5f, 0.5f}, {100, -100}, {10, 10}});
        expectVec(onScreen(*corner), {100 * s, sc.height - 100 * s}, 1e-2f);
        // And the screen point maps back into the element's own coordinates.
        expectVec(screenToLocalPoint(*corner, {100 * s + 5 * s, sc.height - 100 * s}).value(), {5, 0}, 1e-3f);
        engine::destroy(&canvas->gameObject());
    }
}

TEST_F(UiTest, LocalPositionIsThePivotInTheParentsCoordinates) {
    Canvas* canvas = makeCanvas();
    // A parent whose pivot is its bottom-left corner, and a child anchored to its top-right.
    GameObject* row =
        element("row", &canvas->gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-300, 0}, {600, 200}});
    GameObject* card = element("card", row, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -20}, {80, 100}});
    expectVec(localPosition(*card).value(), {550, 180});
    // Putting it under a screen point: map the point into the parent, set it there.
    const glm::vec2 pointer{200.0f, 300.0f};
    const glm::vec2 local = screenToLocalPoint(*row, pointer).value();
    ASSERT_TRUE(setLocalPosition(*card, local));
    expectVec(onScreen(*card), pointer, 1e-3f);
    expectVec(localPosition(*card).value(), local);
    // The same through the screen directly.
    ASSERT_TRUE(setScreenPosition(*card, {50.0f, 60.0f}));
    expectVec(screenPosition(*card).value(), {50.0f, 60.0f}, 1e-3f);
    // Not under a canvas: nothing to map into.
    GameObject* loose = GameObject::create("loose");
    GameObject* looseChild = GameObject::create("child", loose);
    EXPECT_FALSE(screenToLocalPoint(*loose, pointer).has_value());
    EXPECT_FALSE(setLocalPosition(*looseChild, {1, 2}));
    EXPECT_FALSE(rectOf(*loose).has_value());
}

TEST_F(UiTest, ANestedCanvasIsLaidOutAsAnElement) {
    Canvas* outer = makeCanvas("outer");
    GameObject* inner =
        element("inner", &outer->gameObject(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}});
    inner->addComponent<Canvas>();
    EXPECT_EQ(canvasOf(*inner), outer);
    const float s = outer->scaleFactor();
    expectVec(onScreen(*inner), {10 * s, 10 * s});
    ASSERT_EQ(Canvas::roots().size(), 1u);
    EXPECT_EQ(Canvas::roots().front(), outer);
    // Disabled, the outer canvas no longer counts; the inner one becomes a root.
    outer->setEnabled(false);
    EXPECT_EQ(canvasOf(*inner), inner->getComponent<Canvas>());
}

TEST_F(UiTest, OfSeveralCanvasesOnOneObjectTheFirstEnabledOneCounts) {
    Canvas* first = makeCanvas("root");
    GameObject& root = first->gameObject();
    Canvas* second = root.addComponent<Canvas>();
    second->setScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    GameObject* child = element("child", &root, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}});
    EXPECT_EQ(canvasOf(*child), first);
    const float byFirst = rectOf(*child)->screenScale().x;
    EXPECT_NE(byFirst, 1.0f);
    first->setEnabled(false);
    EXPECT_EQ(canvasOf(*child), second) << "a disabled canvas is passed over";
    EXPECT_EQ(rectOf(*child)->screenScale().x, 1.0f) << "laid out by the second canvas";
    second->setEnabled(false);
    EXPECT_EQ(canvasOf(*child), nullptr);
    EXPECT_FALSE(rectOf(*child).has_value());
    first->setEnabled(true);
    EXPECT_EQ(canvasOf(*child), first);
    EXPECT_EQ(rectOf(*child)->screenScale().x, byFirst);
}

// Rectangles are kept between calls (unit bars ask for their layer's hundreds
// of times a frame). After any change to what a rectangle comes from, rectOf
// must give exactly what working it out level by level gives, and placing an
// element at a screen point must go through its parent as it is now.
struct LayoutChange {
    const char* what;
    std::function<void(GameObject& root, GameObject& layer, GameObject& group, GameObject& bar)> change;
};

// The rectangle worked out from the canvas down, with nothing kept.
UIRect walkedRect(const GameObject& object) {
    Canvas* canvas = canvasOf(object);
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o != &canvas->gameObject(); o = o->parent())
        chain.push_back(o);
    UIRect r = canvas->rect();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        r = childRect(r, **it);
    return r;
}

void expectSameRect(const UIRect& got, const UIRect& want) {
    EXPECT_EQ(got.localToScreen, want.localToScreen);
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.size, want.size);
}

TEST_F(UiTest, KeptRectanglesFollowEveryChangeAbove) {
    const LayoutChange changes[] = {
        {"layer moved", [](GameObject&, GameObject& l, GameObject&,
                           GameObject&) { l.rectTransform().anchoredPosition += glm::vec2(7, -3); }},
        {"layer resized",
         [](GameObject&, GameObject& l, GameObject&, GameObject&) {
             l.rectTransform().sizeDelta = {300, 90};
         }},
        {"layer anchors",
         [](GameObject&, GameObject& l, GameObject&, GameObject&) {
             l.rectTransform().anchorMin = {0, 0};
             l.rectTransform().anchorMax = {1, 0.5f};
         }},
        {"layer pivot",
         [](GameObject&, GameObject& l, GameObject&, GameObject&) {
             l.rectTransform().pivot = {0, 1};
         }},
        {"layer scaled",
         [](GameObject&, GameObject& l, GameObject&, GameObject&) {
             l.transform().setLocalScale({2, 1.5f, 1});
         }},
        {"layer turned",
         [](GameObject&, GameObject& l, GameObject&, GameObject&) {
             l.transform().setLocalEulerAngles({0, 0, 30});
         }},
        {"plain group scaled",
         [](GameObject&, GameObject&, GameObject& g, GameObject&) {
             g.transform().setLocalScale({0.5f, 0.5f, 1});
         }},
        {"plain group gets a layout",
         [](GameObject&, GameObject&, GameObject& g, GameObject&) {
             g.rectTransform() = uitest::centered({20, 0}, {80, 40});
         }},
        {"bar moved to the layer",
         [](GameObject&, GameObject& l, GameObject&, GameObject& b) { b.setParent(&l, false); }},
        {"screen resized",
         [](GameObject&, GameObject&, GameObject&, GameObject&) { Display::setVirtualSize(1080, 1000); }},
        {"canvas matches the width",
         [](GameObject& root, GameObject&, GameObject&, GameObject&) {
             root.getComponent<Canvas>()->setMatchWidthOrHeight(0.0f);
         }},
        {"the layer becomes the canvas",
         [](GameObject& root, GameObject& l, GameObject&, GameObject&) {
             root.getComponent<Canvas>()->setEnabled(false);
             l.addComponent<Canvas>();
         }},
        {"canvas reference resolution",
         [](GameObject& root, GameObject&, GameObject&, GameObject&) {
             root.getComponent<Canvas>()->setReferenceResolution({600, 1000});
         }},
        {"canvas at one pixel per unit",
         [](GameObject& root, GameObject&, GameObject&, GameObject&) {
             root.getComponent<Canvas>()->setScaleMode(Canvas::ScaleMode::ConstantPixelSize);
         }},
        // Above the canvas: the stage (no canvas) holds the screens, whose
        // canvas is switched off; either one's canvas would be the outermost.
        {"a canvas added to the stage",
         [](GameObject& root, GameObject&, GameObject&, GameObject&) {
             root.parent()->parent()->addComponent<Canvas>()->setReferenceResolution({375, 667});
         }},
        {"the screens' canvas switched on",
         [](GameObject& root, GameObject&, GameObject&, GameObject&) {
             root.parent()->getComponent<Canvas>()->setEnabled(true);
         }},
        {"the canvas moved out of the screens, to one pixel per unit",
         [](GameObject& root, GameObject&, GameObject&, GameObject&) {
             GameObject* other = GameObject::create("other");
             other->addComponent<Canvas>()->setScaleMode(Canvas::ScaleMode::ConstantPixelSize);
             root.setParent(other, false);
         }},
        {"the canvas taken out to the root, matching the width",
         [](GameObject& root, GameObject&, GameObject&, GameObject&) {
             root.parent()->getComponent<Canvas>()->setEnabled(true); // would count if still above
             root.setParent(nullptr, false);
             root.getComponent<Canvas>()->setMatchWidthOrHeight(0.0f);
         }},
    };
    for (const LayoutChange& c : changes) {
        SCOPED_TRACE(c.what);
        Display::setVirtualSize(450, 800);
        GameObject* stage = GameObject::create("stage");
        GameObject* screens = GameObject::create("screens", stage);
        Canvas* off = screens->addComponent<Canvas>();
        off->setReferenceResolution({375, 667});
        off->setEnabled(false);
        Canvas* canvas = makeCanvas();
        canvas->gameObject().setParent(screens, false);
        GameObject* layer = element("layer", &canvas->gameObject(), uitest::centered({10, 40}, {400, 600}));
        GameObject* group = GameObject::create("group", layer);
        group->transform().setLocalScale({0.8f, 0.8f, 1.0f});
        engine::RectTransform corner = uitest::centered({30, 25}, {60, 9});
        corner.anchorMin = corner.anchorMax = {0, 0}; // follows the layer's size
        GameObject* bar = element("bar", group, corner);
        GameObject* sibling = element("sibling", group, uitest::centered({50, 0}, {60, 9}));
        const glm::vec2 spot{100, 200};
        ASSERT_TRUE(setScreenPosition(*sibling, spot));
        const UIRect before = rectOf(*bar).value();
        c.change(canvas->gameObject(), *layer, *group, *bar);
        const UIRect after = rectOf(*bar).value();
        expectSameRect(after, walkedRect(*bar));
        ASSERT_TRUE(setScreenPosition(*bar, spot)); // placed through the changed parent
        expectVec(screenPosition(*bar).value(), spot);
        EXPECT_NE(after.localToScreen, before.localToScreen); // the change moved the bar
        expectSameRect(rectOf(*sibling).value(), walkedRect(*sibling));
        stage->setActive(false); // out of the way of the next case
        canvas->gameObject().setActive(false);
    }
}

// An object above the canvas destroyed and another one made where it was, with
// as many components: only its id tells the new one apart, and its canvas is
// now the outermost.
struct Plain : engine::Component {};

TEST_F(UiTest, AnObjectMadeWhereADestroyedOneWasIsLookedAtAfresh) {
    GameObject* above = GameObject::create("above");
    above->addComponent<Plain>();
    Canvas* canvas = makeCanvas();
    canvas->gameObject().setParent(above, false);
    GameObject* layer = element("layer", &canvas->gameObject(), uitest::centered({10, 40}, {400, 600}));
    const UIRect before = rectOf(*layer).value();
    canvas->gameObject().setParent(nullptr, false);
    const GameObject* const was = above;
    engine::destroy(above);
    frame(); // its memory goes back at the end of the frame
    GameObject* again = GameObject::create("above");
    if (again != was) GTEST_SKIP() << "the new object was made somewhere else";
    again->addComponent<Canvas>()->setReferenceResolution({375, 667});
    canvas->gameObject().setParent(again, false);
    const UIRect after = rectOf(*layer).value();
    expectSameRect(after, walkedRect(*layer));
    EXPECT_NE(after.localToScreen, before.localToScreen);
}

} // namespace
