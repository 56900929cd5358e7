/*
 * Checks how a component with one instance per type is found, made, kept and given up. Instance()
 * takes one already placed in the scene, even on an inactive object, and otherwise builds one on a
 * new object in the persistent scene, which scene loads leave alone. Once that instance is
 * destroyed, later calls for its type give null. This state outlives a single test, so the fixture
 * resets both helper types before and after each one.
 */
#include "game/core/Singleton.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace lltest {

// The namespace matters: the object made for this type is expected to carry the qualified name,
// "(singleton) lltest::audioHub".
class audioHub : public Singleton<audioHub> {
public:
    inline static int cleanUps = 0;

protected:
    // Runs for any destroyed component of this type, whether or not it was the one Instance()
    // returns.
    void onSingletonDestroy() override { ++cleanUps; }
};

// Asks for its own instance while it wakes, as a manager registering itself would.
class selfAsking : public Singleton<selfAsking> {
public:
    selfAsking* seenInAwake = nullptr;
    void awake() override { seenInAwake = Instance(); }
};

} // namespace lltest

namespace {

using engine::GameObject;
using lltest::audioHub;

class SingletonTest : public ::testing::Test {
protected:
    testsupport::TestEngine te;

    void SetUp() override {
        audioHub::resetForTests();
        lltest::selfAsking::resetForTests();
        audioHub::cleanUps = 0;
        te.engine.scenes().registerScene("mainScene", [](engine::Scene&) { GameObject::create("menu"); });
        te.engine.scenes().registerScene("battleScene", [](engine::Scene&) { GameObject::create("battle"); });
    }
    void TearDown() override {
        audioHub::resetForTests();
        lltest::selfAsking::resetForTests();
    }

    // A count of 0 for the persistent scene shows that Instance() made no object of its own.
    std::size_t rootsIn(engine::Scene& scene) const { return scene.rootObjects().size(); }
};

TEST_F(SingletonTest, FirstUseCreatesANamedObjectThatSurvivesSceneLoads) {
    te.engine.scenes().loadScene("mainScene");
    audioHub* hub = audioHub::Instance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().name(), "(singleton) lltest::audioHub");
    EXPECT_EQ(hub->gameObject().scene(), &te.engine.scenes().persistentScene());
    EXPECT_TRUE(hub->isActiveAndEnabled());
    EXPECT_EQ(audioHub::Instance(), hub);

    te.engine.scenes().loadScene("battleScene");
    EXPECT_EQ(audioHub::Instance(), hub);
    EXPECT_TRUE(hub->isAlive());
    EXPECT_EQ(rootsIn(te.engine.scenes().persistentScene()), 1u);
}

TEST_F(SingletonTest, AnExistingInstanceInTheSceneIsUsedInsteadOfMakingOne) {
    te.engine.scenes().loadScene("mainScene");
    GameObject* holder = GameObject::create("hubs");
    GameObject* inner = GameObject::create("inactive child", holder);
    // An inactive parent object must not hide the component from the search; otherwise a second
    // one would be made.
    inner->setActive(false);
    audioHub* placed = inner->addComponent<audioHub>();

    EXPECT_EQ(audioHub::Instance(), placed);
    EXPECT_EQ(rootsIn(te.engine.scenes().persistentScene()), 0u);
    EXPECT_EQ(inner->name(), "inactive child"); // found ones are left as they are
}

TEST_F(SingletonTest, WithSeveralInstancesTheFirstFoundIsKept) {
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b");
    audioHub* first = a->addComponent<audioHub>();
    b->addComponent<audioHub>();

    EXPECT_EQ(audioHub::Instance(), first);
    EXPECT_EQ(audioHub::Instance(), first);
    EXPECT_EQ(rootsIn(te.engine.scenes().persistentScene()), 0u);
}

TEST_F(SingletonTest, OnceTheInstanceIsDestroyedThereIsNoneForThatType) {
    audioHub* hub = audioHub::Instance();
    ASSERT_NE(hub, nullptr);
    engine::destroy(&hub->gameObject());
    EXPECT_EQ(audioHub::cleanUps, 1);
    EXPECT_EQ(audioHub::Instance(), nullptr);
    // Lets the destruction finish, so the null result is checked both before and after the object
    // is really gone.
    te.steps(2);
    EXPECT_EQ(audioHub::Instance(), nullptr); // and nothing is made again
    EXPECT_EQ(rootsIn(te.engine.scenes().persistentScene()), 0u);

    // Other types are not affected.
    EXPECT_NE(lltest::selfAsking::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyingAnInstanceThatIsNotTheSingletonChangesNothing) {
    audioHub* hub = audioHub::Instance();
    audioHub* stray = GameObject::create("stray")->addComponent<audioHub>();
    engine::destroy(&stray->gameObject());
    EXPECT_EQ(audioHub::cleanUps, 1); // its own clean-up still runs
    EXPECT_EQ(audioHub::Instance(), hub);
}

TEST_F(SingletonTest, InstanceMayBeAskedForWhileTheInstanceWakes) {
    lltest::selfAsking* made = lltest::selfAsking::Instance();
    ASSERT_NE(made, nullptr);
    // Holds only if the component is already known as the instance when awake runs; the single
    // root below shows that the inner call made no second one.
    EXPECT_EQ(made->seenInAwake, made);
    EXPECT_EQ(rootsIn(te.engine.scenes().persistentScene()), 1u);
}

} // namespace
