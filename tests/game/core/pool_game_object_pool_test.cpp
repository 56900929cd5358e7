/*
 * Runs the game object pool inside a test engine and checks hand-out order, activation, placement,
 * reports and lifetime. The fixture registers two templates whose clones count their activations,
 * moves a root object off the origin and gives an object of its own the pool component. Tests then
 * call the static functions, which act on the current pool component, and read the outcome from
 * root's children, the clones' active flags and the captured log. Clones join root in creation
 * order, so a child index names a known clone until one is destroyed. Reports come from engine
 * steps, or at once from ShowLog.
 */
#include "game/core/GameObjectPool.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Counts a clone's activations, to see that handing out and back really
// switches the clone on and off.
class Probe : public engine::Component {
public:
    // Both counts include the build: a warmed clone has been switched on once and off once before
    // anyone gets it, so the first hand-out brings enables to 2 and the first hand-back brings
    // disables to 2.
    int enables = 0;
    int disables = 0;
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};

// Logged when a pool component starts and again by initPool, and compared as a whole line.
const std::string kInit = "初始化对象池";

// The used count comes before the total: report("Bullet", 2, 3) ends in "2个在被使用，共有3个".
std::string report(const std::string& name, int used, int total) {
    return "“游戏对象池”  预制体名称：" + name + "  " + std::to_string(used) + "个在被使用，共有" +
           std::to_string(total) + "个";
}

class GameObjectPoolTest : public ::testing::Test {
protected:
    testsupport::TestEngine te;
    testsupport::LogCapture logs;
    const engine::Template* bullet = nullptr;
    const engine::Template* smoke = nullptr;
    // root and pool point at objects the engine owns, so a test that destroys one must not go
    // through its pointer once the engine has stepped.
    GameObject* root = nullptr;
    GameObjectPool* pool = nullptr;

    void SetUp() override {
        // The builder keeps the pointer held in name beyond this loop, which works because it
        // points at a string literal.
        for (const char* name : {"Bullet", "Smoke"})
            engine::Templates::add(std::string("test/pool/") + name, [name](GameObject* parent) {
                GameObject* clone = GameObject::create(name, parent);
                // The clone is still active here, so onEnable runs at once, before the pool
                // switches the clone off.
                clone->addComponent<Probe>();
                return clone;
            });
        bullet = engine::Templates::find("test/pool/Bullet");
        smoke = engine::Templates::find("test/pool/Smoke");
        root = GameObject::create("PoolRoot");
        // Off the origin so that mixing up local and world space shows: a clone given (1, 2, 3) as
        // a local position would end up at (6, 2, 1).
        root->transform().setPosition({5.0f, 0.0f, -2.0f});
        pool = GameObject::create("GameObjectPool")->addComponent<GameObjectPool>();
        // Set after the component has started, so the pool has to look at root when it makes a
        // clone and not when it wakes.
        pool->root = root;
    }

    // Searching backwards from position 0 can match only at the start of a line, so this is a
    // prefix test; the start line and other log output drop out.
    std::vector<std::string> reportLines() const {
        std::vector<std::string> out;
        for (const std::string& line : logs.lines())
            if (line.rfind("“游戏对象池”  预制体名称：", 0) == 0) out.push_back(line);
        return out;
    }
    // The report as ShowLog writes it now.
    std::vector<std::string> showLog() {
        // Everything captured so far is lost, the start line included, so a test that needs older
        // lines must read them before it calls this.
        logs.clear();
        pool->ShowLog();
        return reportLines();
    }
    GameObject* clone(std::size_t index) const { return root->child(index); }
};

TEST_F(GameObjectPoolTest, NewPoolComponentBecomesCurrentAndStartsEmpty) {
    EXPECT_EQ(logs.count(kInit), 1);
    EXPECT_EQ(GameObjectPool::Instance(), pool);
    EXPECT_TRUE(showLog().empty());

    GameObject* second = GameObject::create("another pool");
    auto* later = second->addComponent<GameObjectPool>();
    EXPECT_EQ(GameObjectPool::Instance(), later);
    EXPECT_EQ(logs.count(kInit), 1); // cleared by showLog, logged again by the new one

    // No engine step follows, so the current pool has to be given up during the destroy call
    // itself.
    engine::destroy(second);
    EXPECT_EQ(GameObjectPool::Instance(), nullptr); // not back to the older one
}

TEST_F(GameObjectPoolTest, WarmedClonesWaitUnderRootAndAreHandedOutInPoolOrder) {
    GameObjectPool::WarmPool(bullet, 10, false);
    ASSERT_EQ(root->childCount(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(clone(i)->name(), "Bullet");
        EXPECT_FALSE(clone(i)->activeSelf());
    }

    std::vector<GameObject*> expected;
    // The search moves on one place before it looks. From position 0 it therefore tries clone 1
    // first and reaches clone 0 last, after wrapping round.
    for (std::size_t i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0})
        expected.push_back(clone(i));
    std::vector<GameObject*> handedOut;
    for (int i = 0; i < 10; ++i)
        handedOut.push_back(GameObjectPool::CreateObject(bullet));
    EXPECT_EQ(handedOut, expected);
    for (GameObject* g : handedOut) {
        EXPECT_TRUE(g->activeInHierarchy());
        EXPECT_EQ(g->getComponent<Probe>()->enables, 2); // on when built, on again when handed out
    }

    // All ten are in use, so the pool builds another clone instead of giving null; it is added
    // under root as child 10.
    GameObject* eleventh = GameObjectPool::CreateObject(bullet);
    ASSERT_EQ(root->childCount(), 11u);
    EXPECT_EQ(eleventh, clone(10));
    EXPECT_TRUE(eleventh->activeSelf());
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 11, 11)});
}

TEST_F(GameObjectPoolTest, HandedOutCloneIsPlacedInWorldSpace) {
    GameObjectPool::WarmPool(bullet, 2, false);
    const glm::vec3 at(1.0f, 2.0f, 3.0f);
    const glm::quat facing = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject* placed = GameObjectPool::CreateObject(bullet, at, facing);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), root);
    const glm::vec3 p = placed->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the size of the dot product is
    // compared: 1 means equal facing.
    EXPECT_NEAR(std::abs(glm::dot(placed->transform().rotation(), facing)), 1.0f, 1e-5f);

    // The short form: origin and no rotation, even under a moved root.
    placed->transform().setPosition({9.0f, 9.0f, 9.0f});
    GameObjectPool::ReleaseObject(placed);
    GameObject* again = GameObjectPool::CreateObject(bullet);
    // The pool has two clones and placed was clone 1, so the search gives clone 0 to again and
    // comes round to placed here. Its position (9, 9, 9) and its quarter turn must both have been
    // reset.
    GameObject* other = GameObjectPool::CreateObject(bullet);
    for (GameObject* g : {again, other}) {
        EXPECT_NEAR(glm::length(g->transform().position()), 0.0f, 1e-5f);
        EXPECT_NEAR(std::abs(glm::dot(g->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    }
}

TEST_F(GameObjectPoolTest, NeverWarmedTemplateGetsAPoolOfOneActiveClone) {
    GameObject* made = GameObjectPool::CreateObject(smoke);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Smoke");
    EXPECT_EQ(made->parent(), root);
    EXPECT_TRUE(made->activeInHierarchy());
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Smoke", 1, 1)});

    // Handed back and asked for again: the same clone, the pool still of one.
    GameObjectPool::ReleaseObject(made);
    EXPECT_FALSE(made->activeSelf());
    // With a single slot the search wraps straight back to it, so no second clone is made.
    EXPECT_EQ(GameObjectPool::CreateObject(smoke), made);
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Smoke", 1, 1)});
}

TEST_F(GameObjectPoolTest, HandedBackCloneIsSwitchedOffAndReused) {
    GameObjectPool::WarmPool(bullet, 3, false);
    // a is clone 1 and b is clone 2, which leaves clone 0 free and the search position at 2.
    GameObject* a = GameObjectPool::CreateObject(bullet);
    GameObject* b = GameObjectPool::CreateObject(bullet);
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 2, 3)});

    GameObjectPool::ReleaseObject(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->getComponent<Probe>()->disables, 2);
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 1, 3)});

    EXPECT_EQ(GameObjectPool::CreateObject(bullet), clone(0)); // the search goes on after b
    EXPECT_EQ(GameObjectPool::CreateObject(bullet), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 3, 3)});
    EXPECT_NE(a, b);
}

TEST_F(GameObjectPoolTest, ForeignOrRepeatedHandBackOnlyDeactivates) {
    GameObjectPool::WarmPool(bullet, 2, false);
    GameObject* out = GameObjectPool::CreateObject(bullet);
    GameObject* back = GameObjectPool::CreateObject(bullet);
    GameObjectPool::ReleaseObject(back);
    pool->shouldShowLog = true;
    // Lets the report for the warming and hand-outs be written now, so that the last step in this
    // test could only report changes made by the hand-backs below.
    te.steps(1);
    const std::vector<std::string> before = showLog();
    EXPECT_EQ(before, std::vector<std::string>{report("Bullet", 1, 2)});

    GameObject* foreign = GameObject::create("Bullet"); // same name, not from the pool
    // Switched on without the pool's knowledge: the pool goes by its own record of what is handed
    // out and not by the active flag, so the used count stays at 1.
    back->setActive(true);                              // a careless user switched it on again
    // Clones are told apart by object, not by name; this one is switched off but takes no slot and
    // lowers no count.
    GameObjectPool::ReleaseObject(foreign);
    GameObjectPool::ReleaseObject(back);
    GameObjectPool::ReleaseObject(nullptr);
    EXPECT_FALSE(foreign->activeSelf());
    EXPECT_FALSE(back->activeSelf());
    EXPECT_TRUE(out->activeSelf());
    EXPECT_EQ(showLog(), before);
    EXPECT_EQ(root->childCount(), 2u);

    logs.clear();
    te.steps(1);
    EXPECT_TRUE(reportLines().empty()); // nothing changed in the pools, so no report
}

TEST_F(GameObjectPoolTest, ReportIsWrittenOncePerFrameAfterChanges) {
    pool->shouldShowLog = true;
    GameObjectPool::WarmPool(bullet, 3, false);
    GameObjectPool::WarmPool(smoke, 2, false);
    te.steps(1);
    EXPECT_EQ(reportLines(), (std::vector<std::string>{report("Bullet", 0, 3), report("Smoke", 0, 2)}));

    logs.clear();
    te.steps(3);
    EXPECT_TRUE(reportLines().empty());

    // Several changes within one frame give one report.
    GameObject* first = GameObjectPool::CreateObject(bullet);
    GameObjectPool::CreateObject(bullet);
    GameObjectPool::CreateObject(smoke);
    // The first step writes the report and the second must add nothing, so one pair of lines shows
    // that the pending change was cleared.
    te.steps(2);
    EXPECT_EQ(reportLines(), (std::vector<std::string>{report("Bullet", 2, 3), report("Smoke", 1, 2)}));

    logs.clear();
    GameObjectPool::ReleaseObject(first);
    te.steps(2);
    EXPECT_EQ(reportLines(), (std::vector<std::string>{report("Bullet", 1, 3), report("Smoke", 1, 2)}));
}

TEST_F(GameObjectPoolTest, ReportStaysSilentWhileSwitchedOffAndCatchesUpWhenOn) {
    GameObjectPool::WarmPool(bullet, 1, false);
    GameObjectPool::CreateObject(bullet);
    // Frames that pass with the switch off must not use up the pending change.
    te.steps(3);
    EXPECT_TRUE(reportLines().empty());

    pool->shouldShowLog = true; // the change is still pending
    te.steps(2);
    EXPECT_EQ(reportLines(), std::vector<std::string>{report("Bullet", 1, 1)});
}

TEST_F(GameObjectPoolTest, WarmingATemplateAgainForgetsItsFirstPool) {
    GameObjectPool::WarmPool(bullet, 2, false);
    GameObject* fromFirst = GameObjectPool::CreateObject(bullet); // clone 1
    GameObjectPool::WarmPool(bullet, 2, false);                   // clones 2 and 3
    ASSERT_EQ(root->childCount(), 4u);

    std::vector<GameObject*> handedOut;
    for (int i = 0; i < 3; ++i)
        handedOut.push_back(GameObjectPool::CreateObject(bullet));
    // The new pool holds children 2 and 3. Its search starts at its own second item, child 3, then
    // wraps to child 2, and the third request grows it by child 4.
    EXPECT_EQ(handedOut, (std::vector<GameObject*>{clone(3), clone(2), clone(4)}));
    EXPECT_FALSE(clone(0)->activeSelf()); // the first pool's free clone is never used again
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 3, 3)});

    // A clone of the forgotten pool can still be handed back; the new pool is untouched.
    GameObjectPool::ReleaseObject(fromFirst);
    EXPECT_FALSE(fromFirst->activeSelf());
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 3, 3)});
}

TEST_F(GameObjectPoolTest, InitForgetsEveryPool) {
    GameObjectPool::WarmPool(bullet, 2, false);
    GameObjectPool::WarmPool(smoke, 1, false);
    GameObject* inUse = GameObjectPool::CreateObject(bullet);
    logs.clear();

    // Only the records go: the three clones made so far stay under root, which is why the next one
    // is child 3.
    GameObjectPool::initPool();
    EXPECT_EQ(logs.lines(), std::vector<std::string>{kInit});
    EXPECT_TRUE(showLog().empty());

    GameObjectPool::ReleaseObject(inUse); // only switched off
    EXPECT_FALSE(inUse->activeSelf());
    EXPECT_TRUE(showLog().empty());

    GameObject* fresh = GameObjectPool::CreateObject(bullet);
    EXPECT_EQ(root->childCount(), 4u);
    EXPECT_EQ(fresh, clone(3));
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 1, 1)});
}

TEST_F(GameObjectPoolTest, DestroyedFreeClonesAreReplacedWhenHandedOut) {
    GameObjectPool::WarmPool(bullet, 3, false);
    // Clone 1 is the first that a fresh pool hands out, so the next request meets the destroyed
    // slot at once.
    GameObject* gone = clone(1);
    // The reference turns false once the object is gone, while the plain pointer could no longer
    // be tested.
    const engine::Ref<GameObject> goneRef(gone);
    engine::destroy(gone);
    te.steps(1);
    ASSERT_FALSE(goneRef);

    GameObject* made = GameObjectPool::CreateObject(bullet);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isAlive());
    EXPECT_TRUE(made->activeSelf());
    EXPECT_EQ(made->parent(), root);
    // The replacement took over the dead clone's slot, so the total is still 3.
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 1, 3)});

    // The root goes, with every clone under it, the handed-out one too: new
    // clones go to the scene root, and the pool keeps its size. The slot of the
    // clone destroyed while handed out is taken back once the pool is full.
    const engine::Ref<GameObject> madeRef(made);
    engine::destroy(root);
    te.steps(1);
    ASSERT_FALSE(madeRef);
    GameObjectPool::ReleaseObject(madeRef.get()); // what its user can still do: nothing happens

    std::vector<engine::Ref<GameObject>> later;
    // The first two requests refill the two free slots. The third finds all three slots counted as
    // used and gets the one whose clone died while handed out, so the total stays 3.
    for (int i = 0; i < 3; ++i)
        later.emplace_back(GameObjectPool::CreateObject(bullet));
    for (const auto& g : later) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g->parent(), nullptr);
        EXPECT_TRUE(g->activeInHierarchy());
    }
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 3, 3)});
    GameObjectPool::CreateObject(bullet); // now all three are really in use: the pool grows
    EXPECT_EQ(showLog(), std::vector<std::string>{report("Bullet", 4, 4)});
}

TEST_F(GameObjectPoolTest, WithoutAPoolComponentNothingIsHandedOut) {
    GameObjectPool::WarmPool(bullet, 1, false);
    GameObject* out = GameObjectPool::CreateObject(bullet);
    engine::destroy(&pool->gameObject());
    ASSERT_EQ(GameObjectPool::Instance(), nullptr);

    GameObjectPool::initPool();
    // With no current pool both calls above the request do nothing: root keeps its single clone
    // from before.
    GameObjectPool::WarmPool(bullet, 3, false);
    EXPECT_EQ(GameObjectPool::CreateObject(bullet), nullptr);
    EXPECT_EQ(root->childCount(), 1u);
    GameObjectPool::ReleaseObject(out); // still switched off
    EXPECT_FALSE(out->activeSelf());
    // One more frame has to pass with the pool's object destroyed.
    te.steps(1);
}

TEST_F(GameObjectPoolTest, PoolEndsWithItsSceneAndTheNextSceneBringsItsOwn) {
    // The builder runs on each load, so every visit to this scene gets a new pool component, which
    // takes over as the current one.
    te.engine.scenes().registerScene("battleScene", [](engine::Scene&) {
        GameObject::create("GameObjectPool")->addComponent<GameObjectPool>();
    });
    te.engine.scenes().registerScene("mainScene", [](engine::Scene&) {});

    te.engine.scenes().loadScene("battleScene");
    GameObjectPool* first = GameObjectPool::Instance();
    ASSERT_NE(first, nullptr);
    // Held by reference because the clone is destroyed with its scene and is tested after that.
    const engine::Ref<GameObject> made(GameObjectPool::CreateObject(bullet));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent(), nullptr); // no root set on that one

    te.engine.scenes().loadScene("mainScene");
    EXPECT_EQ(GameObjectPool::Instance(), nullptr);
    EXPECT_FALSE(made); // the clones end with the scene
    EXPECT_EQ(GameObjectPool::CreateObject(bullet), nullptr);

    te.engine.scenes().loadScene("battleScene");
    ASSERT_NE(GameObjectPool::Instance(), nullptr);
    EXPECT_NE(GameObjectPool::CreateObject(bullet), nullptr);
}

} // namespace
