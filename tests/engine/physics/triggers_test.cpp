// Trigger reports: enter, stay and exit as objects move, switch on and off and
// are destroyed; the order of reports; handlers that destroy, disable or create
// things in the middle of a step; one-body and layer rules; scaling.
#include "PhysicsTestSupport.h"

#include "engine/core/Engine.h"

#include <gmock/gmock.h>

#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using physicstest::Journal;
using physicstest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Triggers : public physicstest::PhysicsFixture {};

TEST_F(Triggers, BodyMovingThroughASensorEntersStaysAndLeaves) {
    sensor("S", {0, 0, 0}, 2.0f);
    GameObject* b = body("B", {5, 0, 0});
    EXPECT_THAT(step(), IsEmpty());
    b->transform().setPosition({2.4f, 0, 0});
    EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S"));
    EXPECT_THAT(step(), ElementsAre("S stay B", "B stay S"));
    b->transform().setPosition({2.5f, 0, 0}); // touching still counts
    EXPECT_THAT(step(), ElementsAre("S stay B", "B stay S"));
    b->transform().setPosition({2.6f, 0, 0});
    EXPECT_THAT(step(), ElementsAre("S exit B", "B exit S"));
    EXPECT_THAT(step(), IsEmpty());
    EXPECT_EQ(world.pairCount(), 0u);
}

TEST_F(Triggers, TwoTriggersPairOnceAndTwoBodiesNever) {
    sensor("S1", {0, 0, 0}, 1.0f);
    sensor("S2", {1.5f, 0, 0}, 1.0f);
    body("B1", {20, 0, 0});
    body("B2", {20.5f, 0, 0});
    EXPECT_THAT(step(), ElementsAre("S1 enter S2", "S2 enter S1"));
    EXPECT_EQ(world.pairCount(), 1u);
}

TEST_F(Triggers, ReportsGoExitsThenEntersThenStaysEachInCreationOrder) {
    body("b1", {0, 0, 0});
    sensor("s1", {0, 0, 0}, 5.0f);
    GameObject* b2 = body("b2", {1, 0, 0});
    sensor("s2", {0, 0, 1}, 5.0f);
    body("b3", {-1, 0, 0});
    EXPECT_THAT(step(), ElementsAre("s1 enter b1", "b1 enter s1", "s1 enter b2", "b2 enter s1", "s1 enter s2",
                                    "s2 enter s1", "s1 enter b3", "b3 enter s1", "s2 enter b1", "b1 enter s2",
                                    "s2 enter b2", "b2 enter s2", "s2 enter b3", "b3 enter s2"));
    b2->transform().setPosition({50, 0, 0});
    body("b4", {0, 0, -1});
    EXPECT_THAT(step(), ElementsAre(
                            // ended
                            "s1 exit b2", "b2 exit s1", "s2 exit b2", "b2 exit s2",
                            // started
                            "s1 enter b4", "b4 enter s1", "s2 enter b4", "b4 enter s2",
                            // going on
                            "s1 stay b1", "b1 stay s1", "s1 stay s2", "s2 stay s1", "s1 stay b3",
                            "b3 stay s1", "s2 stay b1", "b1 stay s2", "s2 stay b3", "b3 stay s2"));
}

TEST_F(Triggers, CollidersOfOneBodyNeverPair) {
    // A unit: its capsule on the object, its range sphere on a child, and a
    // deeper sphere below that; another unit beside it, both on their own or
    // both under one frame object (as a battle's soldiers are): siblings and
    // cousins are separate bodies.
    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "under one frame" : "on their own");
        GameObject* frame = framed ? GameObject::create("frame") : nullptr;
        GameObject* unit = body("U", {0, 0, 0}, 0.5f, 2.0f, frame);
        GameObject* range = sensor("range", {0, 0, 0}, 3.0f, unit);
        sensor("deep", {0, 0, 0}, 1.0f, range);
        GameObject* other = body("Other", {2, 0, 0}, 0.5f, 2.0f, frame);
        EXPECT_THAT(step(), ElementsAre("range enter Other", "Other enter range"));
        destroy(frame ? frame : unit);
        if (!frame) destroy(other);
        step();
    }
}

TEST_F(Triggers, CollidersOfOneBodyNeverPairWhateverOrderTheyAreMadeIn) {
    // A trigger lists the colliders of one body with it as it is gathered;
    // a collider made after it, on its object, an ancestor or below it, must
    // still count as one body with it.
    struct Row {
        const char* what;
        std::function<void(GameObject* unit)> make; // the unit's colliders, beside the range sphere made here
    };
    const Row rows[] = {
        {"the unit's capsule first", [this](GameObject* u) {
             u->addComponent<CapsuleCollider>(0.5f, 2.0f);
             sensor("range", {0, 0, 0}, 3.0f, u);
         }},
        {"the capsule after the sphere", [this](GameObject* u) {
             sensor("range", {0, 0, 0}, 3.0f, u);
             u->addComponent<CapsuleCollider>(0.5f, 2.0f);
         }},
        {"a body below the sphere, made before it", [this](GameObject* u) {
             GameObject* range = GameObject::create("range", u);
             body("limb", {0, 0, 0}, 0.5f, 2.0f, range);
             range->addComponent<SphereCollider>(3.0f)->setTrigger(true);
             range->addComponent<physicstest::Recorder>(journal);
         }},
        {"a body below the sphere, made after it", [this](GameObject* u) {
             GameObject* range = sensor("range", {0, 0, 0}, 3.0f, u);
             body("limb", {0, 0, 0}, 0.5f, 2.0f, range);
         }},
        {"a body on the sphere's object, made after it", [this](GameObject* u) {
             GameObject* range = sensor("range", {0, 0, 0}, 3.0f, u);
             range->addComponent<CapsuleCollider>(0.5f, 2.0f);
         }},
        {"a capsule on the frame above, made after the sphere", [this](GameObject* u) {
             sensor("range", {0, 0, 0}, 3.0f, u);
             u->parent()->addComponent<CapsuleCollider>(0.5f, 2.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameObject* frame = GameObject::create("frame");
        GameObject* unit = GameObject::create("U", frame);
        unit->addComponent<physicstest::Recorder>(journal);
        row.make(unit);
        GameObject* other = body("Other", {2, 0, 0}, 0.5f, 2.0f);
        EXPECT_THAT(step(), ElementsAre("range enter Other", "Other enter range"));
        destroy(frame);
        destroy(other);
        step();
    }
}

TEST_F(Triggers, LayersThatDoNotCollideNeverPair) {
    world.setLayerCollision(9, 9, false);
    EXPECT_FALSE(world.layersCollide(9, 9));
    EXPECT_TRUE(world.layersCollide(9, 10));
    EXPECT_FALSE(world.layersCollide(-1, 0));
    EXPECT_FALSE(world.layersCollide(0, 32));
    sensor("A", {0, 0, 0}, 1.0f)->setLayer(9);
    sensor("B", {0.5f, 0, 0}, 1.0f)->setLayer(9);
    body("C", {1, 0, 0})->setLayer(10);
    body("Off", {0, 0, 0})->setLayer(40); // outside 0..31: pairs with nothing
    EXPECT_THAT(step(), ElementsAre("A enter C", "C enter A", "B enter C", "C enter B"));
    world.setLayerCollision(10, 9, false);
    EXPECT_THAT(step(), ElementsAre("A exit C", "C exit A", "B exit C", "C exit B"));
}

TEST_F(Triggers, SwitchingAColliderOffEndsItsPairsAtTheNextStep) {
    sensor("S", {0, 0, 0}, 2.0f);
    GameObject* b = body("B", {1, 0, 0});
    step();
    auto* capsule = b->getComponent<CapsuleCollider>();
    capsule->setEnabled(false);
    // B's recorder is still active, so both sides hear; the exit still names the capsule.
    EXPECT_THAT(step(), ElementsAre("S exit B", "B exit S"));
    EXPECT_THAT(step(), IsEmpty());
    capsule->setEnabled(true);
    EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S"));

    // A deactivated object's components hear nothing; the other side hears the exit.
    b->setActive(false);
    EXPECT_THAT(step(), ElementsAre("S exit B"));
    b->setActive(true);
    EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S"));
}

TEST_F(Triggers, OffAndOnAgainBetweenStepsStartsTheOverlapAfresh) {
    // A pooled object released and reused in the same frame, in the same spot:
    // its old overlap ends and a new one begins.
    GameObject* s = sensor("S", {0, 0, 0}, 2.0f);
    GameObject* b = body("B", {1, 0, 0});
    step();
    b->setActive(false);
    b->setActive(true);
    EXPECT_THAT(step(), ElementsAre("S exit B", "B exit S", "S enter B", "B enter S"));
    s->getComponent<SphereCollider>()->setEnabled(false);
    s->getComponent<SphereCollider>()->setEnabled(true);
    EXPECT_THAT(step(), ElementsAre("S exit B", "B exit S", "S enter B", "B enter S"));
    EXPECT_THAT(step(), ElementsAre("S stay B", "B stay S"));
}

TEST_F(Triggers, ADestroyedColliderEndsItsPairsWithoutReports) {
    sensor("S", {0, 0, 0}, 2.0f);
    GameObject* b1 = body("B1", {1, 0, 0});
    GameObject* b2 = body("B2", {-1, 0, 0});
    step();
    destroy(b1);                                  // the whole object
    destroy(b2->getComponent<CapsuleCollider>()); // only the collider; the recorder lives on
    t.engine.collectGarbage();                    // their memory is gone before the step
    EXPECT_THAT(step(), IsEmpty());
    EXPECT_EQ(world.pairCount(), 0u);
    body("B3", {0, 0, 1});
    EXPECT_THAT(step(), ElementsAre("S enter B3", "B3 enter S"));
}

TEST_F(Triggers, AHandlerDestroyingTheOtherObjectStopsEveryReportAboutIt) {
    GameObject* s = sensor("S", {0, 0, 0}, 2.0f);
    s->addComponent<Recorder>(journal); // a second listener after the one that destroys
    GameObject* victim = body("B1", {1, 0, 0});
    body("B2", {-1, 0, 0});
    s->getComponent<Recorder>()->onEnter = [&](Collider& other) {
        if (&other.gameObject() == victim) destroy(victim);
    };
    // B1 never hears its enter, nor the sensor's second recorder; B2 is untouched.
    EXPECT_THAT(step(), ElementsAre("S enter B1", "S enter B2", "S enter B2", "B2 enter S"));
    t.engine.collectGarbage();
    EXPECT_THAT(step(), ElementsAre("S stay B2", "S stay B2", "B2 stay S"));
}

TEST_F(Triggers, AHandlerDestroyingItsOwnObjectEndsItsReportsForTheStep) {
    GameObject* s1 = sensor("S1", {0, 0, 0}, 2.0f);
    sensor("S2", {10, 0, 0}, 2.0f);
    body("B1", {1, 0, 0});
    body("B2", {-1, 0, 0});
    body("B3", {10, 0, 0});
    step();
    s1->getComponent<Recorder>()->onStay = [&](Collider&) { destroy(s1); };
    EXPECT_THAT(step(), ElementsAre("S1 stay B1", "S2 stay B3", "B3 stay S2"));
    t.engine.collectGarbage();
    EXPECT_THAT(step(), ElementsAre("S2 stay B3", "B3 stay S2"));
}

TEST_F(Triggers, AColliderSwitchedOffByAHandlerHearsNoLaterEnterAndNoStrayExit) {
    GameObject* s1 = sensor("S1", {0, 0, 0}, 2.0f);
    sensor("S2", {0, 0, 0.5f}, 2.0f);
    GameObject* b = body("B", {1, 0, 0});
    s1->getComponent<Recorder>()->onEnter = [&](Collider& other) {
        if (&other.gameObject() == b) b->getComponent<CapsuleCollider>()->setEnabled(false);
    };
    // The pair under way finishes (B hears it); the later pair of S2 and B is
    // not reported, so it will not exit either.
    EXPECT_THAT(step(), ElementsAre("S1 enter S2", "S2 enter S1", "S1 enter B", "B enter S1"));
    EXPECT_THAT(step(), ElementsAre("S1 exit B", "B exit S1", "S1 stay S2", "S2 stay S1"));
}

TEST_F(Triggers, AHandlerSilencingItsObjectStopsTheRestAtOnce) {
    GameObject* s = sensor("S", {0, 0, 0}, 2.0f);
    auto* second = s->addComponent<Recorder>(journal);
    body("B1", {1, 0, 0});
    body("B2", {-1, 0, 0});
    step();
    // A listener switched off by the one before it hears nothing more.
    s->getComponent<Recorder>()->onStay = [&](Collider&) { second->setEnabled(false); };
    EXPECT_THAT(step(), ElementsAre("S stay B1", "B1 stay S", "S stay B2", "B2 stay S"));
    second->setEnabled(true);
    // An object deactivated by its own listener: its other listener and its
    // later pairs go quiet (the pair under way still reaches B1, so that both
    // sides keep hearing the same story); the exits follow at the next step.
    s->getComponent<Recorder>()->onStay = [&](Collider&) { s->setActive(false); };
    EXPECT_THAT(step(), ElementsAre("S stay B1", "B1 stay S"));
    EXPECT_THAT(step(), ElementsAre("B1 exit S", "B2 exit S"));
}

TEST_F(Triggers, ComponentsNotYetAwakeHearNothing) {
    GameObject* s = sensor("S", {0, 0, 0}, 2.0f);
    body("B", {1, 0, 0});
    t.engine.beginConstruction();
    s->addComponent<Recorder>(journal); // waits for the construction to close
    EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S"));
    t.engine.endConstruction();
    EXPECT_THAT(step(), ElementsAre("S stay B", "S stay B", "B stay S"));
}

TEST_F(Triggers, CollidersMadeByAHandlerJoinAtTheNextStep) {
    GameObject* s = sensor("S", {0, 0, 0}, 2.0f);
    body("B", {1, 0, 0});
    s->getComponent<Recorder>()->onEnter = [&](Collider&) {
        body("Spawned", {0, 0, 1});
        world.step(); // a step asked for inside a report: ignored
    };
    EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S"));
    s->getComponent<Recorder>()->onEnter = nullptr;
    EXPECT_THAT(step(), ElementsAre("S enter Spawned", "Spawned enter S", "S stay B", "B stay S"));
}

TEST_F(Triggers, DisabledComponentsHearNothing) {
    GameObject* s = sensor("S", {0, 0, 0}, 2.0f);
    GameObject* b = body("B", {1, 0, 0});
    b->getComponent<Recorder>()->setEnabled(false);
    EXPECT_THAT(step(), ElementsAre("S enter B"));
    s->getComponent<Recorder>()->setEnabled(false);
    b->getComponent<Recorder>()->setEnabled(true);
    EXPECT_THAT(step(), ElementsAre("B stay S"));
}

TEST_F(Triggers, ShapesScaleWithTheirObjects) {
    // A growing unit at half size has a capsule of radius 0.25.
    sensor("S", {0, 0, 0}, 1.0f);
    GameObject* small = body("Small", {1.3f, 0, 0});
    small->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    EXPECT_THAT(step(), IsEmpty());
    small->transform().setLocalScale({1, 1, 1});
    EXPECT_THAT(step(), ElementsAre("S enter Small", "Small enter S"));

    // A sphere under a parent scaled by 2 reaches twice as far.
    GameObject* parent = GameObject::create("Parent");
    parent->transform().setPosition({20, 0, 0});
    parent->transform().setLocalScale({2, 2, 2});
    sensor("Big", {20, 0, 0}, 1.0f, parent);
    body("Near", {22.4f, 0, 0});
    EXPECT_THAT(step(), ElementsAre("Big enter Near", "Near enter Big", "S stay Small", "Small stay S"));
}

TEST_F(Triggers, AZeroRadiusSphereFindsTheBodyAroundItsCentre) {
    // A soldier growing in has a range sphere of radius 0.
    sensor("Point", {0, 0.5f, 0}, 0.0f);
    body("Around", {0.3f, 0, 0});
    body("Beside", {0.6f, 0, 0});
    EXPECT_THAT(step(), ElementsAre("Point enter Around", "Around enter Point"));
}

TEST_F(Triggers, ABrokenTransformLeavesOnlyThatColliderOut) {
    sensor("S", {0, 0, 0}, 2.0f);
    body("Lost", {std::nanf(""), 0, 0});
    body("B", {1, 0, 0});
    EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S"));
    EXPECT_EQ(world.colliderCount(), 2u);
}

// Reports inside the engine's frame: after every fixedUpdate of the step, before update.
class Mover : public Component {
public:
    Mover(Journal& j, glm::vec3 to) : journal(j), target(to) {}
    void fixedUpdate() override {
        journal.push_back("fixedUpdate");
        transform().setPosition(target);
    }
    void update() override { journal.push_back("update"); }
    Journal& journal;
    glm::vec3 target;
};

TEST(TriggersInTheFrame, ReportsComeAfterTheFixedUpdatesOfTheirStep) {
    testsupport::TestEngine t;
    PhysicsWorld world(t.engine);
    Journal journal;
    GameObject* s = GameObject::create("S");
    s->addComponent<SphereCollider>(1.0f)->setTrigger(true);
    s->addComponent<Recorder>(journal);
    GameObject* b = GameObject::create("B");
    b->transform().setPosition({5, 0, 0});
    b->addComponent<CapsuleCollider>(0.5f, 2.0f);
    b->addComponent<Mover>(journal, glm::vec3(1, 0, 0));
    t.steps(1);
    EXPECT_THAT(journal, ElementsAre("fixedUpdate", "S enter B", "update"));
}

// A component that does not handle a kind of report is noted as ignoring it
// after the first one and not called again; one that handles it keeps hearing.
class OnlyExits : public engine::Component {
public:
    int exits = 0;
    void onTriggerExit(engine::Collider&) override { ++exits; }
};

TEST_F(Triggers, ComponentsThatIgnoreAReportAreNotedAndOthersStillHear) {
    engine::GameObject* s = sensor("s", {0, 0, 0}, 1.0f);
    engine::GameObject* b = body("b", {0.5f, 0, 0});
    auto* quiet = b->addComponent<engine::Component>();
    auto* exitsOnly = b->addComponent<OnlyExits>();
    step();
    EXPECT_EQ(quiet->ignoredReports(), engine::Component::kIgnoresEnter);
    EXPECT_EQ(step(), (Journal{"s stay b", "b stay s"}));
    EXPECT_EQ(quiet->ignoredReports(), engine::Component::kIgnoresEnter | engine::Component::kIgnoresStay);
    EXPECT_EQ(exitsOnly->ignoredReports(),
              engine::Component::kIgnoresEnter | engine::Component::kIgnoresStay);
    b->transform().setPosition({5, 0, 0});
    EXPECT_EQ(step(), (Journal{"s exit b", "b exit s"}));
    EXPECT_EQ(exitsOnly->exits, 1);
    EXPECT_EQ(quiet->ignoredReports(), engine::Component::kIgnoresAll);
    EXPECT_EQ(exitsOnly->ignoredReports() & engine::Component::kIgnoresExit, 0);
    (void)s;
}

// A component may take a trigger's stays of a step at once, in report order,
// but only where nobody else hears any of them; one that declines gets them
// one by one.
class Batcher : public engine::Component {
public:
    bool take = true;
    bool matters = true;
    // Switched off by this component's first single stay (a handler that
    // switches something off in the middle of a step).
    engine::Collider* switchOffOnStay = nullptr;
    std::uint32_t unheard = kHearsAllTags;
    [[nodiscard]] bool staysMayMatter() const override { return matters; }
    [[nodiscard]] std::uint32_t staysUnheardTag() const override { return unheard; }
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> single;
    bool onTriggerStays(engine::physics::StayList& others) override {
        if (!take) return false;
        std::vector<std::string> run;
        for (; !others.empty(); others.popFront()) {
            const engine::StayOther& o = others.front();
            EXPECT_EQ(o.object, &o.collider->gameObject());
            EXPECT_EQ(o.tag, o.collider->userTag());
            run.push_back(o.object->name());
        }
        runs.push_back(run);
        return true;
    }
    void onTriggerStay(engine::Collider& other) override {
        single.push_back(other.gameObject().name());
        if (switchOffOnStay) std::exchange(switchOffOnStay, nullptr)->setEnabled(false);
    }
};

// On layer 9: tests with two of them keep that layer from pairing with itself.
engine::GameObject* batchingSensor(const char* name, Batcher*& batcher) {
    engine::GameObject* s = engine::GameObject::create(name);
    s->setLayer(9);
    s->addComponent<engine::SphereCollider>(2.0f)->setTrigger(true);
    batcher = s->addComponent<Batcher>();
    return s;
}

engine::GameObject* quietBody(const char* name) {
    engine::GameObject* o = engine::GameObject::create(name);
    o->addComponent<engine::CapsuleCollider>(0.5f, 2.0f);
    o->addComponent<engine::Component>(); // hears nothing, once it has learned so
    return o;
}

TEST_F(Triggers, StaysOfOneTriggerComeAtOnceWhereNobodyElseHearsThem) {
    engine::GameObject* s = engine::GameObject::create("s");
    s->addComponent<engine::SphereCollider>(2.0f)->setTrigger(true);
    auto* batcher = s->addComponent<Batcher>();
    for (const char* name : {"a", "b", "c"}) {
        engine::GameObject* o = engine::GameObject::create(name);
        o->addComponent<engine::CapsuleCollider>(0.5f, 2.0f);
        o->addComponent<engine::Component>(); // hears nothing
    }
    world.step(); // enters
    world.step(); // the first stays teach the world who ignores them
    batcher->runs.clear();
    batcher->single.clear();
    world.step();
    EXPECT_EQ(batcher->runs, (std::vector<std::vector<std::string>>{{"a", "b", "c"}}));
    EXPECT_THAT(batcher->single, IsEmpty());

    // Declined: one by one, and not offered again.
    batcher->take = false;
    world.step();
    world.step();
    EXPECT_EQ(batcher->single, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    EXPECT_EQ(batcher->runs.size(), 1u);
}

// A batching component may name a tag whose stays change nothing for it: its
// runs leave those others out, and only those. Enters and exits are not
// touched by it, and a run with nothing left counts as told.
TEST_F(Triggers, ARunOfStaysLeavesOutTheOthersOfTheTagItsHearerDoesNotNeed) {
    struct Row {
        const char* what;
        std::uint32_t unheard;
        std::vector<std::string> heard;
    };
    const Row rows[] = {
        {"hears all", engine::Component::kHearsAllTags, {"a", "b", "c", "d", "e"}},
        {"leaves out tag 1", 1, {"b", "d", "e"}},
        {"leaves out the untagged", 0, {"a", "b", "c", "e"}},
        // A pair keeps tags above 6 as one value: such a tag cannot be told
        // from its neighbours, so nothing is left out.
        {"a tag too big to tell apart", 9, {"a", "b", "c", "d", "e"}},
        {"a tag nobody has", 3, {"a", "b", "c", "d", "e"}},
    };
    const std::pair<const char*, std::uint32_t> bodies[] = {{"a", 1}, {"b", 2}, {"c", 1}, {"d", 0}, {"e", 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Batcher* batcher = nullptr;
        engine::GameObject* s = batchingSensor("s", batcher);
        std::vector<engine::GameObject*> made{s};
        for (const auto& [name, tag] : bodies) {
            made.push_back(quietBody(name));
            made.back()->getComponent<engine::CapsuleCollider>()->setUserTag(tag);
        }
        world.step();
        world.step(); // the quiet bodies have learned
        batcher->runs.clear();
        batcher->single.clear();
        batcher->unheard = row.unheard;
        world.step();
        EXPECT_EQ(batcher->runs, (std::vector<std::vector<std::string>>{row.heard}));
        EXPECT_THAT(batcher->single, IsEmpty());
        for (engine::GameObject* o : made)
            engine::destroy(o);
        world.step();
    }
}

TEST_F(Triggers, ARunWhoseEveryOtherIsUnheardIsNotOfferedAndNotToldOneByOne) {
    Batcher* batcher = nullptr;
    batchingSensor("s", batcher);
    for (const char* name : {"a", "b", "c"})
        quietBody(name)->getComponent<engine::CapsuleCollider>()->setUserTag(2);
    world.step();
    world.step();
    batcher->runs.clear();
    batcher->single.clear();
    batcher->unheard = 2;
    world.step();
    EXPECT_THAT(batcher->runs, IsEmpty());
    EXPECT_THAT(batcher->single, IsEmpty());
}

TEST_F(Triggers, StaysGoOneByOneWhenTheOtherSideHearsThemToo) {
    engine::GameObject* s = engine::GameObject::create("s");
    s->addComponent<engine::SphereCollider>(2.0f)->setTrigger(true);
    auto* batcher = s->addComponent<Batcher>();
    body("a", {0.5f, 0, 0});
    body("b", {-0.5f, 0, 0});
    step();
    step();
    batcher->single.clear();
    EXPECT_EQ(step(), (Journal{"a stay s", "b stay s"}));
    EXPECT_THAT(batcher->runs, IsEmpty());
    EXPECT_EQ(batcher->single, (std::vector<std::string>{"a", "b"}));
}

// Bodies that hear stays, in the sphere or away from it, few of them or
// many: a trigger's run still comes at once unless one in the run hears.
struct HearersCase {
    int loudInside;
    int loudAway;
    bool atOnce;
};

void PrintTo(const HearersCase& c, std::ostream* os) {
    *os << c.loudInside << " hearing inside, " << c.loudAway << " away";
}

class StaysAtOnce : public physicstest::PhysicsFixture, public ::testing::WithParamInterface<HearersCase> {};

TEST_P(StaysAtOnce, UnlessABodyInTheRunHearsThemToo) {
    const HearersCase c = GetParam();
    engine::GameObject* s = engine::GameObject::create("s");
    s->addComponent<engine::SphereCollider>(2.0f)->setTrigger(true);
    auto* batcher = s->addComponent<Batcher>();
    std::vector<std::string> inside{"q1", "q2"};
    quietBody("q1");
    quietBody("q2");
    for (int i = 0; i < c.loudInside; ++i) {
        inside.push_back("in" + std::to_string(i));
        body(inside.back(), {0.1f * static_cast<float>(i) - 0.6f, 0, 0});
    }
    for (int i = 0; i < c.loudAway; ++i)
        body("away" + std::to_string(i), {50.0f + 2.0f * static_cast<float>(i), 0, 0});
    world.step(); // enters
    world.step(); // the first stays teach the quiet bodies
    batcher->runs.clear();
    batcher->single.clear();
    world.step();
    if (c.atOnce) {
        EXPECT_EQ(batcher->runs, (std::vector<std::vector<std::string>>{inside}));
        EXPECT_THAT(batcher->single, IsEmpty());
    } else {
        EXPECT_THAT(batcher->runs, IsEmpty());
        EXPECT_EQ(batcher->single, inside);
    }
}

INSTANTIATE_TEST_SUITE_P(Triggers, StaysAtOnce,
                         ::testing::Values(HearersCase{1, 0, false}, HearersCase{0, 2, true},
                                           HearersCase{12, 0, false}, HearersCase{0, 12, true},
                                           HearersCase{1, 12, false}));

TEST_F(Triggers, AFreshBodyHoldsUpOnlyTheStaysBeforeItLearnsToIgnoreThem) {
    // A new body's components hear its first stays; the first trigger's run
    // goes one by one for it, and the second trigger's, later in the same
    // step, comes at once because they have learned by then.
    world.setLayerCollision(9, 9, false);
    Batcher* first = nullptr;
    Batcher* second = nullptr;
    batchingSensor("s1", first);
    batchingSensor("s2", second);
    quietBody("a");
    quietBody("b");
    world.step(); // enters
    world.step(); // the first stays
    EXPECT_EQ(first->single, (std::vector<std::string>{"a", "b"}));
    EXPECT_THAT(first->runs, IsEmpty());
    EXPECT_EQ(second->runs, (std::vector<std::vector<std::string>>{{"a", "b"}}));
    EXPECT_THAT(second->single, IsEmpty());
}

TEST_F(Triggers, StaysStillComeAtOnceAfterAColliderWasSwitchedOffButLeaveItOut) {
    // The first sensor's single stay switches a body off: the second
    // sensor's stays still come at once, without the body switched off.
    world.setLayerCollision(9, 9, false);
    Batcher* first = nullptr;
    Batcher* second = nullptr;
    engine::GameObject* s1 = batchingSensor("s1", first);
    s1->transform().setPosition({10, 0, 0});
    batchingSensor("s2", second);
    engine::GameObject* lone = quietBody("lone");
    lone->transform().setPosition({10, 0, 0});
    engine::GameObject* a = quietBody("a");
    quietBody("b");
    quietBody("c");
    world.step();
    world.step();
    world.step(); // everyone has learned what they ignore
    second->runs.clear();
    second->single.clear();
    first->switchOffOnStay = a->getComponent<engine::CapsuleCollider>();
    world.step();
    EXPECT_EQ(first->single, (std::vector<std::string>{"lone", "lone", "lone"}));
    EXPECT_EQ(second->runs, (std::vector<std::vector<std::string>>{{"b", "c"}}));
    EXPECT_THAT(second->single, IsEmpty());
}

TEST_F(Triggers, StaysThatCannotMatterAreNotListedButTheOtherSideStillHearsItsOwn) {
    Batcher* batcher = nullptr;
    batchingSensor("s", batcher);
    quietBody("a");
    quietBody("b");
    world.step();
    world.step();
    batcher->runs.clear();
    batcher->single.clear();
    batcher->matters = false;
    world.step();
    EXPECT_THAT(batcher->runs, IsEmpty());
    EXPECT_THAT(batcher->single, IsEmpty());

    // A body that hears its stays: they go one by one as always.
    body("c", {0.5f, 0, 0});
    step();
    EXPECT_EQ(step(), (Journal{"c stay s"}));
    batcher->matters = true;
    batcher->single.clear();
    EXPECT_EQ(step(), (Journal{"c stay s"}));
    EXPECT_EQ(batcher->single, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Triggers, WhoHearsIsLookedAtAgainWhenAnObjectsComponentsChange) {
    // The world keeps each object's listeners from step to step; a listener
    // added to, or destroyed on, the other side must still change the way
    // the stays go.
    engine::GameObject* s = engine::GameObject::create("s");
    s->addComponent<engine::SphereCollider>(2.0f)->setTrigger(true);
    auto* batcher = s->addComponent<Batcher>();
    engine::GameObject* a = engine::GameObject::create("a");
    a->addComponent<engine::CapsuleCollider>(0.5f, 2.0f);
    engine::GameObject* b = engine::GameObject::create("b");
    b->addComponent<engine::CapsuleCollider>(0.5f, 2.0f);
    world.step();
    world.step();
    batcher->runs.clear();
    world.step();
    EXPECT_EQ(batcher->runs, (std::vector<std::vector<std::string>>{{"a", "b"}}));

    auto* late = b->addComponent<Batcher>();
    batcher->runs.clear();
    batcher->single.clear();
    world.step();
    EXPECT_THAT(batcher->runs, IsEmpty());
    EXPECT_EQ(batcher->single, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(late->single, (std::vector<std::string>{"s"}));

    engine::destroy(late);
    t.steps(1); // the engine lets go of it at the end of the frame
    batcher->runs.clear();
    batcher->single.clear();
    world.step();
    EXPECT_EQ(batcher->runs, (std::vector<std::vector<std::string>>{{"a", "b"}}));
    EXPECT_THAT(batcher->single, IsEmpty());
}

} // namespace
