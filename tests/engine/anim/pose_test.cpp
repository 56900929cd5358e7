#include "AnimTestSupport.h"

#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <vector>

namespace anim_test {
namespace {

using PoseTest = AnimTest;

bool sameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < eps;
}

glm::quat aboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// A state whose clip holds "body" at height y for its whole length.
std::shared_ptr<AnimationClip> heldAt(const std::string& name, float y, float length = 1.0f) {
    auto c = clip(name, length, true);
    c->track("body").position(0.0f, {0, y, 0}).position(length, {0, y, 0});
    return c;
}

// A looping walk that swings the right arm (bobbing the body up and down
// too when asked: that track comes first), and an attack that raises the arm
// and widens the body at its middle.
std::shared_ptr<AnimationClip> armSwingingWalk(bool bobbing) {
    auto walk = clip("walk", 0.6f, true);
    if (bobbing)
        walk->track("body").position(0.0f, {0, 0, 0}).position(0.3f, {0, 0.1f, 0}).position(0.6f, {0, 0, 0});
    walk->track("body/armR")
        .rotation(0.0f, aboutY(-30))
        .rotation(0.3f, aboutY(30))
        .rotation(0.6f, aboutY(-30));
    return walk;
}
std::shared_ptr<AnimationClip> armRaisingAttack() {
    auto attack = clip("attack", 0.5f);
    attack->track("body/armR")
        .rotation(0.0f, aboutY(0))
        .rotation(0.25f, aboutY(80))
        .rotation(0.5f, aboutY(0));
    attack->track("body").scale(0.0f, {1, 1, 1}).scale(0.25f, {1.2f, 1, 1}).scale(0.5f, {1, 1, 1});
    return attack;
}

// "Low" (body at 0) fading over half a second to "High" (body at 1) on the trigger "go".
std::shared_ptr<AnimatorController> lowToHighOnGo() {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("go");
    c->addState("Low", heldAt("low", 0.0f)).addState("High", heldAt("high", 1.0f));
    c->addTransition("Low", "High").when("go").duration(0.5f);
    return c;
}

TEST_F(PoseTest, ChildrenFollowTheSampledTracks) {
    auto swing = clip("swing", 1.0f, true);
    swing->track("body/armR").rotation(0.0f, aboutY(0)).rotation(0.5f, aboutY(90)).rotation(1.0f, aboutY(0));
    swing->track("body").position(0.0f, {0, 0, 0}).position(1.0f, {0, 2, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Swing", swing);
    Unit u = makeUnit(c);
    struct Case {
        int frames; // of 0.02 s, counted from the start
        float armDegrees;
        float bodyY;
    };
    int played = 0;
    for (const Case& k : {Case{10, 36, 0.4f}, Case{25, 90, 1.0f}, Case{40, 36, 1.6f}, Case{60, 36, 0.4f}}) {
        SCOPED_TRACE(k.frames);
        frames(k.frames - played);
        played = k.frames;
        EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(k.armDegrees)));
        EXPECT_NEAR(u.body->transform().localPosition().y, k.bodyY, 1e-4f);
    }
}

TEST_F(PoseTest, ChannelsAStateLeavesAloneShowTheRestPose) {
    auto walk = clip("walk", 1.0f, true);
    walk->track("body/armR").rotation(0.0f, aboutY(60)).rotation(1.0f, aboutY(60));
    auto idle = clip("idle", 1.0f, true);
    idle->track("body").position(0.0f, {0, 0.1f, 0}).position(1.0f, {0, 0.1f, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addBool("move");
    c->addState("Idle", idle).addState("Walk", walk);
    c->addTransition("Idle", "Walk").when("move");
    c->addTransition("Walk", "Idle").whenNot("move");
    Unit u = makeUnit(c);
    // The authored pose before the animator first runs is the rest pose.
    const glm::quat armRest = aboutY(-20);
    u.arm->transform().setLocalRotation(armRest);
    u.body->transform().setLocalPosition({0, 0.5f, 0});
    u.arm->transform().setLocalPosition({0.3f, 0, 0}); // never animated: never written
    frame();
    EXPECT_NEAR(u.body->transform().localPosition().y, 0.1f, 1e-5f);
    EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), armRest));
    u.animator->setBool("move", true);
    frame();
    EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(60)));
    EXPECT_NEAR(u.body->transform().localPosition().y, 0.5f, 1e-5f); // back to rest
    u.animator->setBool("move", false);
    frame();
    EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), armRest)); // the arm comes back
    EXPECT_NEAR(u.arm->transform().localPosition().x, 0.3f, 1e-6f);
}

// Units of one kind share one copy of their rest pose. A unit whose bones
// rest elsewhere, even only by the sign of a zero, must still show its own.
TEST_F(PoseTest, EachUnitShowsItsOwnRestPoseThoughMostShareOne) {
    auto lift = clip("lift", 1.0f, true);
    lift->track("body").position(0.0f, {0, 1, 0}).position(1.0f, {0, 1, 0});
    auto raise = clip("raise", 1.0f, true);
    raise->track("body/armR").rotation(0.0f, aboutY(60)).rotation(1.0f, aboutY(60));
    auto c = std::make_shared<AnimatorController>();
    c->addState("Raise", raise).addState("Lift", lift);
    struct Case {
        const char* name;
        glm::vec3 bodyRest;
    };
    const Case cases[] = {{"at the origin", {0, 0, 0}},
                          {"moved", {1, 2, 3}},
                          {"at the origin again", {0, 0, 0}},
                          {"at a negative zero", {-0.0f, 0, 0}}};
    std::vector<Unit> units;
    for (const Case& k : cases) {
        units.push_back(makeUnit(c, k.name));
        units.back().body->transform().setLocalPosition(k.bodyRest);
        frame(); // binds this unit while those before are bound already
    }
    for (Unit& u : units)
        u.animator->play("Lift");
    frame();
    for (Unit& u : units)
        u.animator->play("Raise");
    frame();
    for (std::size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const glm::vec3 shown = units[i].body->transform().localPosition();
        EXPECT_EQ(shown, cases[i].bodyRest);
        EXPECT_EQ(std::signbit(shown.x), std::signbit(cases[i].bodyRest.x));
    }
}

TEST_F(PoseTest, PoseReportsWhatTheBonesShow) {
    auto c = lowToHighOnGo();
    Unit u = makeUnit(c);
    u.arm->transform().setLocalRotation(aboutY(30)); // not animated: holds no place in the pose
    EXPECT_TRUE(u.animator->pose().empty());
    frame();
    u.animator->setTrigger("go");
    for (int i = 0; i < 3; ++i) { // still and then fading
        frame();
        const std::vector<engine::anim::LocalPose> pose = u.animator->pose();
        ASSERT_EQ(pose.size(), 1u);
        EXPECT_EQ(pose[0].position, u.body->transform().localPosition());
    }
}

// Through fades, interrupted fades and fades between two plays of one clip,
// the bones show bit for bit the pose that pose() works out.
TEST_F(PoseTest, BonesShowThePoseThroughEveryKindOfFade) {
    auto walk = armSwingingWalk(true);
    auto attack = armRaisingAttack();
    auto c = std::make_shared<AnimatorController>();
    c->addBool("move").addTrigger("attack");
    c->addState("Idle", nullptr).addState("Walk", walk).addState("Attack", attack);
    c->addTransition("Idle", "Walk").when("move").duration(0.2f);
    c->addTransition("Walk", "Idle").whenNot("move").duration(0.2f);
    // Attack again while attacking: a fade between two plays of one clip.
    c->addAnyStateTransition("Attack").when("attack").canTransitionToSelf().duration(0.3f).offset(0.1f);
    c->addTransition("Attack", "Walk").exitTime(1.0f).when("move").duration(0.1f);
    Unit u = makeUnit(c);
    u.body->transform().setLocalScale({1, 2, 1});
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        if (i == 2) u.animator->setBool("move", true);
        if (i == 6) u.animator->setTrigger("attack"); // interrupts the fade to Walk
        if (i == 12 || i == 16) u.animator->setTrigger("attack");
        if (i == 50) u.animator->setBool("move", false);
        frame();
        const std::vector<engine::anim::LocalPose> pose = u.animator->pose();
        ASSERT_EQ(pose.size(), 2u); // "body", then "body/armR"
        EXPECT_EQ(u.body->transform().localPosition(), pose[0].position);
        EXPECT_EQ(u.body->transform().localScale(), pose[0].scale);
        EXPECT_EQ(u.arm->transform().localRotation(), glm::normalize(pose[1].rotation));
    }
}

TEST_F(PoseTest, CrossFadeBlendsByTheFractionOfTheFadePassed) {
    auto c = lowToHighOnGo();
    Unit u = makeUnit(c);
    frame();
    u.animator->setTrigger("go");
    struct Case {
        int frames; // since the trigger
        float weight;
    };
    int played = 0;
    for (const Case& k : {Case{1, 0.04f}, Case{5, 0.2f}, Case{15, 0.6f}, Case{24, 0.96f}}) {
        SCOPED_TRACE(k.frames);
        frames(k.frames - played);
        played = k.frames;
        ASSERT_TRUE(u.animator->isInTransition());
        EXPECT_EQ(u.animator->currentStateName(), "Low");
        EXPECT_EQ(u.animator->nextStateName(), "High");
        EXPECT_NEAR(u.animator->transitionWeight(), k.weight, 1e-4f);
        EXPECT_NEAR(u.body->transform().localPosition().y, k.weight, 1e-4f);
    }
    frame();
    EXPECT_FALSE(u.animator->isInTransition());
    EXPECT_EQ(u.animator->currentStateName(), "High");
    EXPECT_NEAR(u.body->transform().localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(u.animator->normalizedTime(), 0.5f, 1e-4f); // the target played through the fade
}

TEST_F(PoseTest, AnInterruptedFadeBlendsOnFromThePoseShown) {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("b").addTrigger("c");
    c->addState("A", heldAt("a", 0.0f)).addState("B", heldAt("b", 1.0f)).addState("C", heldAt("c", 2.0f));
    c->addTransition("A", "B").when("b").duration(0.4f);
    c->addAnyStateTransition("C").when("c").duration(0.4f);
    Unit u = makeUnit(c);
    frame();
    u.animator->setTrigger("b");
    frames(10); // halfway: 0.5
    ASSERT_NEAR(u.body->transform().localPosition().y, 0.5f, 1e-4f);
    u.animator->setTrigger("c");
    frame();
    // From 0.5 towards 2 by 0.02 / 0.4 of the way; no jump to B's pose first.
    EXPECT_NEAR(u.body->transform().localPosition().y, 0.5f + 1.5f * 0.05f, 1e-4f);
    EXPECT_EQ(u.animator->currentStateName(), "B");
    EXPECT_EQ(u.animator->nextStateName(), "C");
    frames(20);
    EXPECT_EQ(u.animator->currentStateName(), "C");
    EXPECT_NEAR(u.body->transform().localPosition().y, 2.0f, 1e-5f);
}

TEST_F(PoseTest, NonLoopingClipsHoldTheirLastPose) {
    auto fall = clip("death", 0.5f);
    fall->track("body").rotation(0.0f, aboutY(0)).rotation(0.5f, aboutY(80));
    auto c = std::make_shared<AnimatorController>();
    c->addState("Death", fall);
    Unit u = makeUnit(c);
    frames(100);
    EXPECT_TRUE(sameRotation(u.body->transform().localRotation(), aboutY(80)));
}

TEST_F(PoseTest, TheEmptyPathIsTheObjectItselfAndMissingChildrenAreSkipped) {
    testsupport::LogCapture log;
    auto bob = clip("bob", 1.0f, true);
    bob->track("").scale(0.0f, {2, 2, 2}).scale(1.0f, {2, 2, 2});
    bob->track("body/tail").position(0.0f, {1, 1, 1});
    bob->track("body/armR").position(0.0f, {0, 3, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Bob", bob);
    Unit u = makeUnit(c);
    makeUnit(c, "other");
    frames(3);
    EXPECT_FLOAT_EQ(u.object->transform().localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(u.arm->transform().localPosition().y, 3.0f);
    EXPECT_EQ(log.count("Animator on \"unit\": no child \"body/tail\" to animate"), 1);
    EXPECT_EQ(log.lines().size(), 1u); // once per controller, not per unit

    // A bone destroyed later is left alone; the others still move.
    engine::destroy(u.arm);
    u.object->transform().setLocalScale({1, 1, 1});
    frames(3);
    EXPECT_FLOAT_EQ(u.object->transform().localScale().x, 2.0f);
}

// When the bones are bound again (the controller gained a state, or another
// controller came), a bone bound before keeps its rest pose: the posed value
// it shows at that moment must not become its rest.
TEST_F(PoseTest, BonesBoundBeforeKeepTheirRestPoseWhenTheLayoutChanges) {
    struct Case {
        const char* name;
        bool newController; // else the same controller gains a state
    };
    for (const Case& k : {Case{"state added", false}, Case{"new controller", true}}) {
        SCOPED_TRACE(k.name);
        auto raise = clip("raise", 1.0f, true);
        raise->track("body/armR").rotation(0.0f, aboutY(70)).rotation(1.0f, aboutY(70));
        auto idle = clip("idle", 1.0f, true);
        idle->track("body").position(0.0f, {0, 0.2f, 0}).position(1.0f, {0, 0.2f, 0});
        auto c = std::make_shared<AnimatorController>();
        c->addState("Raise", raise);
        Unit u = makeUnit(c);
        u.arm->transform().setLocalRotation(aboutY(-15));
        frame();
        ASSERT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(70)));
        if (k.newController) {
            auto other = std::make_shared<AnimatorController>();
            other->addState("Raise", raise).addState("Idle", idle);
            u.animator->setController(other);
        } else {
            c->addState("Idle", idle);
        }
        frame();
        u.animator->play("Idle");
        frame();
        EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(-15)));
        EXPECT_NEAR(u.body->transform().localPosition().y, 0.2f, 1e-6f);
        engine::destroy(u.object);
    }
}

// The bones a state poses follow the clip it has now. Given another clip
// between frames, the next step poses what the new clip keys and shows the
// rest pose where only the old one did. Given one by an event handler in the
// middle of a step, with fewer tracks than the old, that step still poses by
// the layout it began with, as pose() works it out, and the next by the new.
TEST_F(PoseTest, AStateGivenAnotherClipPosesWhatTheNewClipKeys) {
    struct Case {
        const char* name;
        bool byHandler;
    };
    for (const Case& k : {Case{"between frames", false}, Case{"by an event handler", true}}) {
        SCOPED_TRACE(k.name);
        auto both = clip("both", 1.0f, true);
        both->track("body").position(0.0f, {0, 0.3f, 0}).position(1.0f, {0, 0.3f, 0});
        both->track("body/armR").rotation(0.0f, aboutY(40)).rotation(1.0f, aboutY(40));
        both->addEvent(0.03f, "Swap"); // in the second frame
        auto armOnly = clip("armOnly", 1.0f, true);
        armOnly->track("body/armR").rotation(0.0f, aboutY(-50)).rotation(1.0f, aboutY(-50));
        auto spare = clip("spare", 1.0f, true);
        spare->track("body").position(0.0f, {0, 0.7f, 0});
        spare->track("body/armR").position(0.0f, {0.5f, 0, 0});
        auto c = std::make_shared<AnimatorController>();
        c->addState("Spare", spare).addState("Main", both).setDefaultState("Main");
        Unit u = makeUnit(c);
        u.arm->transform().setLocalRotation(aboutY(-10));
        const glm::quat armRest = u.arm->transform().localRotation();
        frame();
        ASSERT_NEAR(u.body->transform().localPosition().y, 0.3f, 1e-6f);
        ASSERT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(40)));

        // The pose a step worked out is the one the bones show, bit for bit.
        auto expectBonesShowPose = [&] {
            const std::vector<engine::anim::LocalPose> pose = u.animator->pose();
            ASSERT_EQ(pose.size(), 2u); // "body" then "body/armR", as the first state names them
            EXPECT_EQ(u.body->transform().localPosition(), pose[0].position);
            EXPECT_EQ(u.arm->transform().localRotation(), glm::normalize(pose[1].rotation));
            EXPECT_EQ(u.arm->transform().localPosition(), pose[1].position);
        };
        if (k.byHandler) {
            u.recorder->action = [&](const AnimationEvent&) { c->addState("Main", armOnly); };
            frame(); // the event fires and the state's clip is swapped within this step
            ASSERT_EQ(u.recorder->count("Swap"), 1);
            expectBonesShowPose();
            EXPECT_EQ(u.body->transform().localPosition(), glm::vec3(0.0f));
            EXPECT_EQ(u.arm->transform().localRotation(), armRest);
            u.recorder->action = nullptr;
        } else {
            c->addState("Main", armOnly);
        }
        frame();
        expectBonesShowPose();
        EXPECT_EQ(u.body->transform().localPosition(), glm::vec3(0.0f)); // back to rest
        EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(-50)));
        EXPECT_EQ(u.arm->transform().localPosition(), glm::vec3(0.0f));
        engine::destroy(u.object);
    }
}

// A clip may gain keys while it plays: a track that keys a new channel of
// its part poses that channel from the next step, as the clip is sampled anew.
TEST_F(PoseTest, KeysAddedToAPlayingClipPoseFromTheNextStep) {
    auto main = clip("main", 1.0f, true);
    main->track("body").position(0.0f, {0, 0.4f, 0}).position(1.0f, {0, 0.4f, 0});
    auto turn = clip("turn", 1.0f, true);
    turn->track("body").rotation(0.0f, aboutY(80)); // makes the body's rotation a posed channel
    auto c = std::make_shared<AnimatorController>();
    c->addState("Main", main).addState("Turn", turn);
    Unit u = makeUnit(c);
    u.body->transform().setLocalRotation(aboutY(-25));
    const glm::quat bodyRest = u.body->transform().localRotation();
    frame();
    ASSERT_EQ(u.body->transform().localRotation(), bodyRest);
    main->track("body").rotation(0.0f, aboutY(30)).rotation(1.0f, aboutY(30));
    frame();
    EXPECT_TRUE(sameRotation(u.body->transform().localRotation(), aboutY(30)));
    EXPECT_NEAR(u.body->transform().localPosition().y, 0.4f, 1e-6f);
    const std::vector<engine::anim::LocalPose> pose = u.animator->pose();
    ASSERT_EQ(pose.size(), 1u);
    EXPECT_EQ(u.body->transform().localRotation(), glm::normalize(pose[0].rotation));
}

TEST_F(PoseTest, RebindTakesTheCurrentValuesAsTheRestPose) {
    auto nod = clip("nod", 1.0f, true);
    nod->track("body").rotation(0.0f, aboutY(30));
    auto other = clip("other", 1.0f, true);
    other->track("body/armR").position(0.0f, {0, 1, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Nod", nod).addState("Other", other);
    Unit u = makeUnit(c);
    frame();
    // The content rebuilt the body: a new one, turned 10 degrees at rest.
    engine::destroy(u.body);
    GameObject* body = GameObject::create("body", u.object);
    GameObject::create("armR", body);
    body->transform().setLocalRotation(aboutY(10));
    u.animator->rebind();
    u.animator->play("Other");
    frame();
    EXPECT_TRUE(sameRotation(body->transform().localRotation(), aboutY(10)));
    EXPECT_FLOAT_EQ(body->find("armR")->transform().localPosition().y, 1.0f);
}

// A run that no one watches turns posing off. The animator must play exactly
// as before (same states, same events at the same moments) and, once posing
// is back on, show at its next step the very pose of one that posed all
// along. While posing is off the script passes through fades, an event, an
// exit-time transition and a fade interrupted by an attack, which blends on
// from a frozen pose still in use when posing comes back.
TEST_F(PoseTest, PosingTurnedOffLeavesThePlayAloneAndComesBackExact) {
    auto idle = clip("idle", 1.0f, true);
    idle->track("body").position(0.0f, {0, 0, 0}).position(0.5f, {0, 0.2f, 0}).position(1.0f, {0, 0, 0});
    auto walk = armSwingingWalk(false);
    auto attack = armRaisingAttack();
    attack->addEvent(0.25f, "Hit");
    auto c = std::make_shared<AnimatorController>();
    c->addBool("move").addTrigger("attack");
    c->addState("Idle", idle).addState("Walk", walk).addState("Attack", attack);
    c->addTransition("Idle", "Walk").when("move").duration(0.2f);
    c->addTransition("Walk", "Idle").whenNot("move").duration(0.2f);
    c->addAnyStateTransition("Attack").when("attack").canTransitionToSelf().duration(0.1f);
    c->addTransition("Attack", "Walk").exitTime(1.0f).when("move").duration(0.1f);
    c->addTransition("Attack", "Idle").exitTime(1.0f).duration(0.1f);

    struct Seen {
        glm::vec3 bodyPosition, bodyScale;
        glm::quat armRotation;
        std::string state, next;
        std::vector<std::string> events; // name, state and normalised time of each
    };
    constexpr int kOffFrom = 3, kOnAgain = 45;
    auto play = [&](bool posingOffForAWhile) {
        Unit u = makeUnit(c);
        glm::vec3 heldPosition{0.0f};
        glm::quat heldRotation{1, 0, 0, 0};
        for (int i = 0; i < kOnAgain; ++i) {
            if (i == 5) u.animator->setBool("move", true);
            if (i == 10) u.animator->setTrigger("attack"); // interrupts the fade to Walk
            if (i == 40) u.animator->setBool("move", false);
            if (i == 43) u.animator->setTrigger("attack"); // interrupts the fade to Idle
            if (posingOffForAWhile && i == kOffFrom) {
                engine::anim::AnimationSystem::setPosing(false);
                heldPosition = u.body->transform().localPosition();
                heldRotation = u.arm->transform().localRotation();
            }
            frame();
        }
        if (posingOffForAWhile) {
            // Nothing was written meanwhile.
            EXPECT_EQ(u.body->transform().localPosition(), heldPosition);
            EXPECT_EQ(u.arm->transform().localRotation(), heldRotation);
            engine::anim::AnimationSystem::setPosing(true);
        }
        frame();
        Seen s{u.body->transform().localPosition(),      u.body->transform().localScale(),
               u.arm->transform().localRotation(),       std::string(u.animator->currentStateName()),
               std::string(u.animator->nextStateName()), {}};
        for (const Received& r : u.recorder->got)
            s.events.push_back(r.name + " " + r.state + " " + std::to_string(r.normalizedTime));
        engine::destroy(u.object);
        frame();
        return s;
    };
    const Seen posedAllAlong = play(false);
    const Seen comeBack = play(true);
    EXPECT_TRUE(engine::anim::AnimationSystem::posing());
    ASSERT_EQ(posedAllAlong.events.size(), 1u);
    EXPECT_EQ(comeBack.events, posedAllAlong.events);
    EXPECT_EQ(comeBack.state, posedAllAlong.state);
    EXPECT_EQ(comeBack.next, posedAllAlong.next);
    // Bit for bit: the pose is worked out from the same playback.
    EXPECT_EQ(comeBack.bodyPosition, posedAllAlong.bodyPosition);
    EXPECT_EQ(comeBack.bodyScale, posedAllAlong.bodyScale);
    EXPECT_EQ(comeBack.armRotation, posedAllAlong.armRotation);
}

} // namespace
} // namespace anim_test
