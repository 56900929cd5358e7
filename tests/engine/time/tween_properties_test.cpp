// What each kind of tween changes: world and local positions (whole and per
// axis), the layout rectangle, scales, rotations and look-at, fades and colours
// of components, and plain values handed to a setter.
#include "engine/time/tween_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using namespace tweentest;
namespace tween = engine::tween;

// Runs tweens on live objects frame by frame and compares what the objects then hold with values
// worked out by hand. A frame is 0.02 s, so a 0.2 s tween takes 10 frames and linear easing puts
// its halfway value on frame 5. Each test makes its objects through the fixture, starts tweens,
// steps the engine with frames() and reads the transform, rectangle, component or captured
// variable back. child() gives a start where world and local positions differ, and angleBetween()
// compares rotations whatever the sign of their quaternions.
class TweenProperties : public TweenTest {
protected:
    // A child at local (1, 2, 3) of a parent at (10, 0, 0), so world and local differ.
    GameObject* child() {
        GameObject* parent = make("parent");
        parent->transform().setLocalPosition({10, 0, 0});
        // With the parent's offset the child stands at (11, 2, 3) in the world. A tween that mixed
        // up the two spaces would be 10 off in x.
        GameObject* o = make("child", parent);
        o->transform().setLocalPosition({1, 2, 3});
        o->rectTransform().anchoredPosition = {5, 6};
        o->rectTransform().sizeDelta = {100, 100};
        return o;
    }
};

// The angle in degrees between two rotations.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. Rounding can lift
    // the product of two equal rotations slightly above 1, where acos has no result, hence the
    // upper limit.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product is the cosine of half the angle: for a quarter turn it is 0.7071, acos gives
    // 45°, and doubling gives 90°.
    return glm::degrees(2.0f * std::acos(d));
}

// Each case gets a new child(), so its start values are known and nothing carries over from the
// case before. For the axis tweens the expected vectors also show that the other two components
// keep their start values.
TEST_F(TweenProperties, EachPropertyMovesFromItsStartToItsEnd) {
    using V = glm::vec3;
    auto world = [](GameObject* o) { return o->transform().position(); };
    auto local = [](GameObject* o) { return o->transform().localPosition(); };
    auto scale = [](GameObject* o) { return o->transform().localScale(); };
    // Layout values have two components; a z of 0 lets one Case type compare them as vec3 like the
    // rest.
    auto anchored = [](GameObject* o) { return V(o->rectTransform().anchoredPosition, 0); };
    auto size = [](GameObject* o) { return V(o->rectTransform().sizeDelta, 0); };
    struct Case {
        std::string name;
        std::function<Tween(GameObject*)> make;
        std::function<V(GameObject*)> read;
        V mid, end; // halfway (linear) and at the end
    } cases[] = {
        {"move",
         [](GameObject* o) {
             // World start (11, 2, 3) to (20, 0, 0): the halfway point is (15.5, 1, 1.5). Taken
             // from the local start, x would be 10.5 instead.
             return tween::move(o, {20, 0, 0}, 0.2f);
         },
         world,
         {15.5f, 1, 1.5f},
         {20, 0, 0}},
        {"moveLocal",
         [](GameObject* o) {
             return tween::moveLocal(o, {0, 0, 0}, 0.2f);
         },
         local,
         {0.5f, 1, 1.5f},
         {0, 0, 0}},
        {"moveX", [](GameObject* o) { return tween::moveX(o, 20, 0.2f); }, world, {15.5f, 2, 3}, {20, 2, 3}},
        {"moveY", [](GameObject* o) { return tween::moveY(o, 0, 0.2f); }, world, {11, 1, 3}, {11, 0, 3}},
        {"moveZ", [](GameObject* o) { return tween::moveZ(o, 5, 0.2f); }, world, {11, 2, 4}, {11, 2, 5}},
        {"moveLocalX",
         [](GameObject* o) { return tween::moveLocalX(o, 3, 0.2f); },
         local,
         {2, 2, 3},
         {3, 2, 3}},
        {"moveLocalY",
         [](GameObject* o) { return tween::moveLocalY(o, 4, 0.2f); },
         local,
         {1, 3, 3},
         {1, 4, 3}},
        {"moveLocalZ",
         [](GameObject* o) { return tween::moveLocalZ(o, 1, 0.2f); },
         local,
         {1, 2, 2},
         {1, 2, 1}},
        {"moveLocal relative",
         [](GameObject* o) {
             // With relative() the vector is an offset from the start: (1, 2, 3) + (1, 0, -1) ends
             // at (2, 2, 2), passing (1.5, 2, 2.5).
             return tween::moveLocal(o, {1, 0, -1}, 0.2f).relative();
         },
         local,
         {1.5f, 2, 2.5f},
         {2, 2, 2}},
        {"anchorMove",
         [](GameObject* o) {
             return tween::anchorMove(o, {15, 26}, 0.2f);
         },
         anchored,
         {10, 16, 0},
         {15, 26, 0}},
        {"anchorMoveX",
         [](GameObject* o) { return tween::anchorMoveX(o, 15, 0.2f); },
         anchored,
         {10, 6, 0},
         {15, 6, 0}},
        {"anchorMoveY",
         [](GameObject* o) { return tween::anchorMoveY(o, 26, 0.2f); },
         anchored,
         {5, 16, 0},
         {5, 26, 0}},
        {"size",
         [](GameObject* o) {
             return tween::size(o, {200, 50}, 0.2f);
         },
         size,
         {150, 75, 0},
         {200, 50, 0}},
        {"scale",
         [](GameObject* o) { return tween::scale(o, V(2, 3, 4), 0.2f); },
         scale,
         {1.5f, 2, 2.5f},
         {2, 3, 4}},
        {"scale uniform",
         [](GameObject* o) { return tween::scale(o, 3.0f, 0.2f); },
         scale,
         {2, 2, 2},
         {3, 3, 3}},
        {"scaleX", [](GameObject* o) { return tween::scaleX(o, 3, 0.2f); }, scale, {2, 1, 1}, {3, 1, 1}},
        {"scaleY", [](GameObject* o) { return tween::scaleY(o, 3, 0.2f); }, scale, {1, 2, 1}, {1, 3, 1}},
        {"scaleZ", [](GameObject* o) { return tween::scaleZ(o, 0, 0.2f); }, scale, {1, 1, 0.5f}, {1, 1, 0}},
        {"scale relative",
         [](GameObject* o) { return tween::scale(o, 0.5f, 0.2f).relative(); },
         scale,
         {1.25f, 1.25f, 1.25f},
         {1.5f, 1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = child();
        // The midpoints hold for an even pace only. Under the default out-quad curve a tween is
        // already three quarters of the way at half time, so moveX would show 17.75 and not 15.5.
        c.make(o).ease(Ease::Linear);
        frames(5);
        EXPECT_TRUE(near(c.read(o), c.mid));
        frames(5);
        EXPECT_TRUE(near(c.read(o), c.end, 1e-5f));
        // The tween has to be gone in the same frame that writes its end value, not one tick
        // later.
        EXPECT_FALSE(tween::isTweening(o));
        engine::destroy(o->parent());
    }
}

// The x move ends on frame 10 while the y move goes on to frame 20. If an axis tween wrote the
// whole vector from its own start, the y move would put x back to 1. Local z and the y scale have
// no tween and keep 3 and 1.
TEST_F(TweenProperties, TweensOfDifferentAxesOfOnePropertyRunTogether) {
    GameObject* o = child();
    tween::moveLocalX(o, 3, 0.2f);
    tween::moveLocalY(o, 4, 0.4f);
    tween::scaleX(o, 2, 0.2f);
    tween::scaleZ(o, 5, 0.2f);
    frames(20);
    EXPECT_TRUE(near(o->transform().localPosition(), glm::vec3(3, 4, 3)));
    EXPECT_TRUE(near(o->transform().localScale(), glm::vec3(2, 1, 5)));
}

TEST_F(TweenProperties, RotationsEndOnTheTransformsOwnEulerRotationTheShortestWay) {
    // Local: the end rotation equals what setLocalEulerAngles gives, for a mixed rotation.
    GameObject* ref = make("ref");
    // The reference object takes the same angles directly. Comparing the two rotations by angle
    // avoids comparing Euler triples, since different triples can describe one rotation.
    ref->transform().setLocalEulerAngles({30, 45, 60});
    GameObject* o = make("o");
    tween::rotateLocal(o, {30, 45, 60}, 0.2f);
    frames(10);
    EXPECT_LT(angleBetween(o->transform().localRotation(), ref->transform().localRotation()), 0.01f);

    // World, under a parent turned 90° about y: the world rotation is the target.
    GameObject* parent = make("parent");
    parent->transform().setLocalEulerAngles({0, 90, 0});
    GameObject* c = make("c", parent);
    // The child has no rotation of its own, so its world angle starts at the parent's 90°. To face
    // 180° in the world it needs a local angle of 180 - 90 = 90°, which the last check of this
    // part reads.
    tween::rotate(c, {0, 180, 0}, 0.2f).ease(Ease::Linear);
    frames(5);
    EXPECT_NEAR(c->transform().eulerAngles().y, 135.0f, 0.01f) << "halfway from 90 to 180";
    frames(5);
    EXPECT_NEAR(c->transform().eulerAngles().y, 180.0f, 0.01f);
    EXPECT_NEAR(c->transform().localEulerAngles().y, 90.0f, 0.01f);

    // From 350° to 10° goes through 0°, not round the other way through 180°.
    GameObject* s = make("s");
    s->transform().setLocalEulerAngles({0, 350, 0});
    tween::rotateLocal(s, {0, 10, 0}, 0.2f).ease(Ease::Linear);
    frames(5);
    // At 0° forward is +z. The long way round would pass 180° at this moment and give (0, 0, -1).
    EXPECT_TRUE(near(s->transform().forward(), glm::vec3(0, 0, 1)));
    frames(5);
    EXPECT_NEAR(s->transform().localEulerAngles().y, 10.0f, 0.01f);

    // Relative: a turn by 90° about y from a start of 30°.
    GameObject* r = make("r");
    r->transform().setLocalEulerAngles({0, 30, 0});
    tween::rotateLocal(r, {0, 90, 0}, 0.2f).relative();
    frames(10);
    EXPECT_NEAR(r->transform().localEulerAngles().y, 120.0f, 0.01f);
}

TEST_F(TweenProperties, LookAtTurnsTheForwardAxisTowardAPointReadAtTheStart) {
    GameObject* o = make();
    o->transform().setLocalPosition({0, 0, 0});
    // The delay takes 5 frames, so the turn runs from frame 5 to frame 10 + 5 = 15, and the object
    // below is moved on frame 3, while the tween still waits.
    tween::lookAt(o, {10, 0, 0}, 0.2f).ease(Ease::Linear).delay(0.1f);
    frames(3);
    o->transform().setLocalPosition({0, 0, -10}); // it turns from where it stands when it starts
    frames(7);
    // From (0, 0, -10) the point lies in direction (10, 0, 10), a turn of 45° from +z, so halfway
    // is 22.5°. Had the position been read when the tween was made, the full turn would be 90° and
    // halfway 45°.
    const glm::vec3 half =
        glm::normalize(glm::vec3(std::sin(glm::radians(22.5f)), 0, std::cos(glm::radians(22.5f))));
    EXPECT_TRUE(near(o->transform().forward(), half, 1e-3f));
    frames(5);
    EXPECT_TRUE(near(o->transform().forward(), glm::normalize(glm::vec3(10, 0, 10)), 1e-4f));

    // Looking at its own position leaves the rotation as it was.
    GameObject* p = make("p");
    p->transform().setLocalEulerAngles({0, 40, 0});
    const glm::quat before = p->transform().rotation();
    // The direction from the object to this point has length zero, so there is nothing to turn
    // toward.
    tween::lookAt(p, p->transform().position(), 0.1f);
    frames(5);
    EXPECT_LT(angleBetween(p->transform().rotation(), before), 0.01f);
}

TEST_F(TweenProperties, FadesAndColoursChangeTheComponentAndReadItsValueAtTheStart) {
    GameObject* o = make();
    auto* swatch = o->addComponent<Swatch>();
    tween::fade(swatch, 0.0f, 0.2f).ease(Ease::Linear);
    // Halfway from 0.5 to 0 is 0.25; a start value read when the tween was made would give 0.5
    // there.
    swatch->alpha_ = 0.5f; // before the first tick: the fade starts from here
    frames(5);
    EXPECT_NEAR(swatch->alpha(), 0.25f, 1e-5f);
    frames(5);
    EXPECT_EQ(swatch->alpha(), 0.0f);

    tween::color(swatch, glm::vec4(0.5f, 0.08f, 0.0f, 1.0f), 0.2f).ease(Ease::Linear);
    frames(5);
    EXPECT_TRUE(near(swatch->color(), glm::vec4(0.75f, 0.54f, 0.5f, 1.0f)));
    frames(5);
    // A tolerance of 0 demands the exact end colour, not one reached by adding up steps.
    EXPECT_TRUE(near(swatch->color(), glm::vec4(0.5f, 0.08f, 0.0f, 1.0f), 0.0f));

    // Alphas above 1 are passed through: from 3 to 0 over 2 s stays at or above 1
    // for the first two thirds.
    swatch->alpha_ = 3.0f;
    tween::fade(swatch, 0.0f, 2.0f).ease(Ease::Linear);
    // The fade takes 100 frames. On frame 66 alpha is 3 × 0.34 = 1.02 and on frame 68 it is 3 ×
    // 0.32 = 0.96, so a value capped at 1 on the way would fail the first check.
    frames(66);
    EXPECT_GT(swatch->alpha(), 1.0f);
    frames(2);
    EXPECT_LT(swatch->alpha(), 1.0f);
    frames(32);
    EXPECT_EQ(swatch->alpha(), 0.0f);

    swatch->alpha_ = 0.2f;
    tween::fade(swatch, 0.5f, 0.1f).relative();
    frames(5);
    EXPECT_NEAR(swatch->alpha(), 0.7f, 1e-6f);
}

TEST_F(TweenProperties, ValuesAreHandedToTheSetterAndIntegersRound) {
    GameObject* owner = make("owner");
    std::vector<int> ints;
    // The setter runs on every tick, also when the rounded value has not changed, so 10 frames
    // give 10 entries. Cutting off the fraction would turn the second value, 0.8, into 0 instead
    // of 1.
    tween::value(owner, 0, 4, 0.2f, [&](int v) { ints.push_back(v); }).ease(Ease::Linear);
    frames(10);
    // 0.4, 0.8, 1.2, ... 4.0 rounded to the nearest whole number
    const std::vector<int> expectedInts = {0, 1, 1, 2, 2, 2, 3, 3, 4, 4};
    EXPECT_EQ(ints, expectedInts);

    // Starts at a value outside the range 37 to 0, so a setter that was never called cannot pass
    // for one that reached 0.
    int rolled = -1;
    tween::value(owner, 37, 0, 0.1f, [&](int v) { rolled = v; });
    frames(5);
    EXPECT_EQ(rolled, 0);

    float f = -1.0f;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    tween::value(owner, 0.0f, 0.7f, 0.2f, [&](float v) { f = v; });
    tween::value(owner, glm::vec2(1, 2), glm::vec2(3, 4), 0.2f, [&](const glm::vec2& v) { v2 = v; });
    tween::value(owner, glm::vec3(1), glm::vec3(-1), 0.2f, [&](const glm::vec3& v) { v3 = v; });
    // The first three components have equal start and end values and must come out unchanged to
    // the last bit, while the fourth runs down from above 1.
    tween::value(owner, glm::vec4(0.2f, 0.4f, 0.6f, 3.0f), glm::vec4(0.2f, 0.4f, 0.6f, 0.0f), 0.2f,
                 [&](const glm::vec4& v) { v4 = v; });
    frames(10);
    EXPECT_EQ(f, 0.7f);
    EXPECT_TRUE(near(v2, glm::vec2(3, 4), 0.0f));
    EXPECT_TRUE(near(v3, glm::vec3(-1), 0.0f));
    EXPECT_TRUE(near(v4, glm::vec4(0.2f, 0.4f, 0.6f, 0.0f), 0.0f));

    // For a value tween, relative() makes the second number an offset from the first: 5 + 2 = 7.
    tween::value(owner, 5.0f, 2.0f, 0.1f, [&](float v) { f = v; }).relative();
    frames(5);
    EXPECT_EQ(f, 7.0f);
}

} // namespace
