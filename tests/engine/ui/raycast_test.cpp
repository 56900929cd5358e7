// Finding the elements under a screen point: front-most first, every element
// that is hit, and what keeps an element from being hit (raycast target off,
// inactive, outside a mask, a fade group letting the pointer through).
#include "support/UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace engine::ui;
using engine::GameObject;
using uitest::centered;
using uitest::UiTest;

std::string names(const std::vector<GameObject*>& objects) {
    std::string out;
    for (const GameObject* o : objects)
        out += (out.empty() ? "" : ",") + o->name();
    return out;
}

class RaycastTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = makeCanvas();
        root = &canvas->gameObject();
        // back: a big panel; card inside it; front: a later sibling overlapping both.
        back = image("back", root, centered({0, 0}, {400, 400}));
        card = image("card", back, centered({0, 0}, {200, 200}));
        front = image("front", root, centered({50, 50}, {200, 200}));
    }
    std::string hitsAt(const glm::vec2& local) { return names(raycastAll(onScreen(*root, local))); }

    Canvas* canvas = nullptr;
    GameObject* root = nullptr;
    Image* back = nullptr;
    Image* card = nullptr;
    Image* front = nullptr;
};

TEST_F(RaycastTest, ListsEveryElementUnderThePointFrontMostFirst) {
    EXPECT_EQ(hitsAt({10, 10}), "front,card,back");
    EXPECT_EQ(hitsAt({-90, -90}), "card,back");
    EXPECT_EQ(hitsAt({-190, 190}), "back");
    EXPECT_EQ(hitsAt({300, 300}), "");
    EXPECT_EQ(raycastFront(onScreen(*root, {10, 10})), &front->gameObject());
    // Edges count as inside.
    EXPECT_EQ(hitsAt({-200, -200}), "back");
}

TEST_F(RaycastTest, SiblingOrderDecidesWhatIsInFront) {
    front->gameObject().setAsFirstSibling();
    EXPECT_EQ(hitsAt({10, 10}), "card,back,front");
}

TEST_F(RaycastTest, OnlyActiveEnabledRaycastTargetsCount) {
    front->setRaycastTarget(false);
    EXPECT_EQ(hitsAt({10, 10}), "card,back");
    card->setEnabled(false);
    EXPECT_EQ(hitsAt({10, 10}), "back");
    back->gameObject().setActive(false); // takes the card along
    card->setEnabled(true);
    EXPECT_EQ(hitsAt({10, 10}), "");
    // Objects without a graphic are never hit, whatever their size.
    back->gameObject().setActive(true);
    element("empty", root, centered({0, 0}, {1000, 1000}));
    EXPECT_EQ(hitsAt({-190, 190}), "back");
    // A text is a graphic like any other.
    element("label", root, centered({-150, 150}, {80, 40}))->addComponent<Text>()->setText("hi");
    EXPECT_EQ(hitsAt({-150, 150}), "label,back");
}

TEST_F(RaycastTest, FadeGroupsLetThePointerThroughOnlyWhenAskedTo) {
    CanvasGroup* g = back->gameObject().addComponent<CanvasGroup>();
    g->setAlpha(0.0f); // invisible panels still catch taps
    EXPECT_EQ(hitsAt({10, 10}), "front,card,back");
    g->setBlocksRaycasts(false);
    EXPECT_EQ(hitsAt({10, 10}), "front");
    // A child group that ignores its parents catches again.
    CanvasGroup* own = card->gameObject().addComponent<CanvasGroup>();
    own->setIgnoreParentGroups(true);
    EXPECT_EQ(hitsAt({10, 10}), "front,card");
    // A disabled group counts for nothing.
    g->setEnabled(false);
    own->setIgnoreParentGroups(false);
    EXPECT_EQ(hitsAt({10, 10}), "front,card,back");
}

TEST_F(RaycastTest, MasksCutTheirChildrenOff) {
    back->gameObject().addComponent<Mask>();
    // A child reaching out of the masked panel.
    image("wide", card, centered({0, 0}, {800, 50}));
    EXPECT_EQ(hitsAt({170, 0}), "wide,back");
    EXPECT_EQ(hitsAt({300, 0}), ""); // outside the mask: the part there is cut off
    // The mask object itself is unaffected by its own mask; with masks nested,
    // a child shows only where both overlap.
    card->gameObject().addComponent<Mask>();
    EXPECT_EQ(hitsAt({170, 0}), "back");
    EXPECT_EQ(hitsAt({50, 0}), "front,wide,card,back");
}

TEST_F(RaycastTest, TurnedAndScaledElementsAreHitWhereTheyAreDrawn) {
    image("bar", root, centered({0, -300}, {300, 20}));
    GameObject* stick = &image("stick", root, centered({0, -300}, {300, 20}))->gameObject();
    EXPECT_EQ(hitsAt({140, -300}), "stick,bar");
    stick->transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(hitsAt({140, -300}), "bar");
    EXPECT_EQ(hitsAt({0, -440}), "stick");
    stick->transform().setLocalScale({0, 0, 1});
    EXPECT_EQ(hitsAt({0, -300}), "bar");
}

// Plain grouping objects in between still move, turn and scale what lies
// below them, though the pointer test never needs their own rectangle.
TEST_F(RaycastTest, ElementsBelowGroupingObjectsAreHitWhereTheyAreDrawn) {
    GameObject* group = element("group", root, centered({-100, 100}, {100, 100}));
    group->transform().setLocalScale({2, 2, 1});
    GameObject* plain = GameObject::create("plain", group); // fills the group
    plain->transform().setLocalEulerAngles({0, 0, 180});
    image("dot", plain, centered({20, 0}, {10, 10}));
    EXPECT_EQ(hitsAt({-140, 100}), "dot,back");
    EXPECT_EQ(hitsAt({-131, 109}), "dot,back");
    EXPECT_EQ(hitsAt({-60, 100}), "back"); // where it would be without the turn
    EXPECT_EQ(hitsAt({-80, 100}), "back"); // or without the scale
    EXPECT_EQ(raycastFront(onScreen(*root, {-140, 100}))->name(), "dot");
}

TEST_F(RaycastTest, HigherSortOrderCanvasesComeFirst) {
    Canvas* popup = makeCanvas("popup");
    image("dialog", popup, centered({0, 0}, {100, 100}));
    EXPECT_EQ(hitsAt({0, 0}), "dialog,front,card,back");
    EXPECT_EQ(raycastFront(onScreen(*root, {0, 0}))->name(), "dialog");
    // Nothing of the front canvas there: the one behind answers.
    EXPECT_EQ(raycastFront(onScreen(*root, {-190, 190})), &back->gameObject());
    canvas->setSortOrder(5);
    EXPECT_EQ(hitsAt({0, 0}), "front,card,back,dialog");
    EXPECT_EQ(raycastFront(onScreen(*root, {0, 0}))->name(), "front");
    popup->setEnabled(false);
    EXPECT_EQ(hitsAt({0, 0}), "front,card,back");
}

// The pointer test notes which subtrees hold nothing that may catch the
// pointer and passes them by later; every change that can put a target there
// must make it look again. Each case starts from a panel full of things that
// catch nothing, looks once (so the notes are written), then changes one.
TEST_F(UiTest, PointerTestSeesTargetsAppearBelowWhatCaughtNothing) {
    struct Parts {
        GameObject *mid, *plain, *hidden, *asleep, *loose;
        Image *art, *off, *sleeper;
    };
    struct Case {
        const char* change;
        std::function<void(Parts&)> apply;
        const char* front;
    };
    const std::vector<Case> cases = {
        {"raycast target switched on", [](Parts& p) { p.art->setRaycastTarget(true); }, "art"},
        {"graphic enabled", [](Parts& p) { p.off->setEnabled(true); }, "off"},
        {"object activated", [](Parts& p) { p.hidden->setActive(true); }, "spare"},
        {"graphic added", [](Parts& p) { p.plain->addComponent<Image>(); }, "plain"},
        {"child made",
         [&](Parts& p) {
             image("made", p.plain, centered({0, 0}, {200, 200}));
         },
         "made"},
        {"object moved in", [](Parts& p) { p.loose->setParent(p.plain, false); }, "loose"},
        // Notes below an inactive object must be kept too: its parent's note
        // is only as good as theirs once it is shown.
        {"enabled while hidden, then shown",
         [](Parts& p) {
             p.sleeper->setEnabled(true);
             EXPECT_EQ(raycastFront(onScreen(*p.mid)), nullptr);
             p.asleep->setActive(true);
         },
         "sleeper"},
        // The first target found settles a note, leaving later siblings
        // unread; once it goes, they must be read before anything says No.
        {"shown after the one target went",
         [&](Parts& p) {
             Image* first = image("first", p.mid, centered({0, 0}, {200, 200}));
             first->gameObject().setAsFirstSibling();
             p.sleeper->setEnabled(true);
             EXPECT_EQ(raycastFront(onScreen(*p.mid)), &first->gameObject());
             engine::destroy(&first->gameObject());
             EXPECT_EQ(raycastFront(onScreen(*p.mid)), nullptr);
             p.asleep->setActive(true);
         },
         "sleeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const auto box = centered({0, 0}, {200, 200});
        GameObject* root = &makeCanvas()->gameObject();
        Parts p{};
        p.mid = element("mid", element("deco", root, box), box);
        p.art = image("art", p.mid, box);
        p.art->setRaycastTarget(false);
        p.off = image("off", p.mid, box);
        p.off->setEnabled(false);
        p.hidden = element("hidden", p.mid, box);
        image("spare", p.hidden, box);
        p.hidden->setActive(false);
        p.plain = element("plain", p.mid, box);
        p.asleep = element("asleep", p.mid, box);
        p.sleeper = image("sleeper", p.asleep, box);
        p.sleeper->setEnabled(false);
        p.asleep->setActive(false);
        GameObject* elsewhere = GameObject::create("elsewhere"); // on no canvas
        p.loose = &image("loose", elsewhere, box)->gameObject();
        const glm::vec2 at = onScreen(*p.mid);
        ASSERT_EQ(raycastFront(at), nullptr);
        c.apply(p);
        GameObject* front = raycastFront(at);
        EXPECT_EQ(front ? front->name() : "nothing", c.front);
        engine::destroy(root);
        engine::destroy(elsewhere);
        frame();
    }
}

TEST_F(UiTest, PointerOverInterfaceFollowsTheMouseAndFingers) {
    Canvas* canvas = makeCanvas();
    Image* button = image("button", canvas, centered({0, 0}, {100, 100}));
    const glm::vec2 on = onScreen(button), off = onScreen(button, {200, 200});
    engine::Input::injectPointerMove(on.x, on.y);
    frame();
    EXPECT_TRUE(UIEventSystem::isPointerOverUI());
    engine::Input::injectPointerMove(off.x, off.y);
    frame();
    EXPECT_FALSE(UIEventSystem::isPointerOverUI());
    // Fingers by id; no finger means not over the interface.
    EXPECT_FALSE(UIEventSystem::isPointerOverUI(0));
    engine::Input::injectTouchDown(7, on.x, on.y);
    frame();
    const int id = engine::Input::firstFingerId();
    ASSERT_GE(id, 0);
    EXPECT_TRUE(UIEventSystem::isPointerOverUI(id));
    engine::Input::injectTouchMove(7, off.x, off.y);
    frame();
    EXPECT_FALSE(UIEventSystem::isPointerOverUI(id));
    EXPECT_FALSE(UIEventSystem::isPointerOverUI(id + 1));
}

} // namespace

// The walks tell interface components apart by the marks their classes put
// on them: each must say what a dynamic_cast would, for every kind there is.
TEST_F(UiTest, ComponentMarksAgreeWithTheirClasses) {
    GameObject* o = GameObject::create("o");
    const std::vector<engine::Component*> all = {
        o->addComponent<Image>(),       o->addComponent<Text>(), o->addComponent<RawImage>(),
        o->addComponent<CanvasGroup>(), o->addComponent<Mask>(), o->addComponent<Button>(),
    };
    for (engine::Component* c : all) {
        SCOPED_TRACE(typeid(*c).name());
        EXPECT_EQ(as<Graphic>(c), dynamic_cast<Graphic*>(c));
        EXPECT_EQ(as<CanvasGroup>(c), dynamic_cast<CanvasGroup*>(c));
        EXPECT_EQ(as<Mask>(c), dynamic_cast<Mask*>(c));
        const engine::Component* k = c;
        EXPECT_EQ(as<Graphic>(k), dynamic_cast<const Graphic*>(k));
    }
}
