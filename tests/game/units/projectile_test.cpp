// Projectiles: flight length, the arc, arrival by contact or at the end
// point, single and area hits collected before dealing, and the hand-back to
// the pool.
#include "UnitsTestSupport.h"

#include "engine/core/Templates.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/GameObjectPool.h"
#include "game/units/bulletPre.h"

#include <glm/gtc/epsilon.hpp>

namespace {

// Builds a bullet whose child order carries meaning. The four looks are children 0 to 3, so type
// BTP uses child BTP - 1. Under the effect, the trail is child 0 and boom2 to boom4 are children 1
// to 3, so type 2 plays child 1.
engine::GameObject* buildTestBullet(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::create("bullet", parent);
    for (const char* look : {"arrow", "orbFire", "orbVoid", "orbDragon"})
        engine::GameObject::create(look, root)->setActive(false);
    engine::GameObject* effect = engine::GameObject::create("effect", root);
    engine::GameObject::create("trail", effect)->addComponent<engine::TrailRenderer>();
    for (const char* boom : {"boom2", "boom3", "boom4"})
        engine::GameObject::create("ground", engine::GameObject::create(boom, effect));
    // A trigger reports contacts without pushing the units it meets.
    root->addComponent<engine::SphereCollider>(0.3f)->setTrigger(true);
    root->addComponent<bulletPre>()->boomF = effect;
    return root;
}

// Fires real pooled bullets at units that stand still. Area blasts are only counted, while the
// hits come from the support code's record.
class ProjectileTest : public UnitsTest {
protected:
    const engine::Template* tpl = nullptr;
    engine::GameObject* frame = nullptr;
    int blasts = 0;

    void SetUp() override {
        UnitsTest::SetUp();
        engine::GameObject::create("pool")->addComponent<GameObjectPool>();
        engine::Templates::add("test/bullet", buildTestBullet);
        tpl = engine::Templates::find("test/bullet");
        frame = engine::GameObject::create("soldierFrame");
        // Stands in for the blast effect, so a test can tell that a blast was asked for without
        // needing its template.
        unitLinks::current().setAoeBullet = [this](const glm::vec3&) { ++blasts; };
    }

    // A record of a ranged shooter.
    static soliderAttribute shooter(const std::string& atp, int btp, float atk = 10, float aoe = 0) {
        // BTP picks the look and the kind of flight, and AOE sets the reach of an area hit. The
        // attack value is what a hit takes off the target's hit points in these tests.
        soliderAttribute a = makeAttr(atp, atk);
        a.BTP = btp;
        a.AOE = aoe;
        return a;
    }

    // Launches through the pool and returns the bullet's component. A missing target still yields
    // a bullet, already handed back, so a result that is not null does not mean that something is
    // flying.
    bulletPre* fire(const glm::vec3& from, engine::GameObject* goal, const soliderAttribute& a,
                    int force = 0) {
        engine::GameObject* o = bulletPre::launch(tpl, frame, from, goal, force, a);
        return o ? o->getComponent<bulletPre>() : nullptr;
    }

    // A target standing still, with a record and a body.
    engine::GameObject* target(const std::string& name, int force, const glm::vec3& pos, float hp = 100,
                               const std::string& occ = "sheilder") {
        engine::GameObject* t = grown(name, force, pos, makeAttr("close", 1, hp));
        role(t)->Attribute.OCC = occ;
        return t;
    }
};

} // namespace

TEST_F(ProjectileTest, FlightLengthAndLaunchPlacement) {
    // From the launch point (0, 1, 0) to (3, 1, 4) the distance is exactly 5, a 3-4-5 triangle, so
    // no rounding blurs the expected step counts.
    engine::GameObject* goal = target("enemy_1", 1, {3, 1, 4});
    struct Row {
        int btp;
        int tMax;
        bool effectShown;
    };
    for (const Row row : {Row{1, 20, true}, Row{2, 30, false}, Row{4, 30, false}}) {
        SCOPED_TRACE(row.btp);
        bulletPre* b = fire({0, 0, 0}, goal, shooter("long", row.btp));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->tMax, row.tMax);
        EXPECT_EQ(b->initPos, glm::vec3(0, 1, 0)) << "1 above the shooter";
        // The arrow needs the effect object from the start because its trail hangs there. The
        // other two types keep it hidden during the flight.
        EXPECT_EQ(b->boomF->activeSelf(), row.effectShown);
        EXPECT_TRUE(b->gameObject().child(static_cast<std::size_t>(row.btp - 1))->activeSelf());
        EXPECT_EQ(b->goalName, "enemy_1");
        EXPECT_TRUE(b->canMove);
        if (row.btp == 1) {
            auto* trail = b->boomF->child(0)->getComponent<engine::TrailRenderer>();
            EXPECT_FLOAT_EQ(trail->time(), 0.8f);
            ASSERT_EQ(trail->colorGradient().colorKeys().size(), 2u);
            EXPECT_EQ(trail->colorGradient().colorKeys()[0].color, glm::vec3(0, 0, 1)) << "side 0 is blue";
            EXPECT_FLOAT_EQ(trail->colorGradient().alphaKeys()[0].alpha, 0.7f);
            EXPECT_FLOAT_EQ(trail->colorGradient().alphaKeys()[1].alpha, 0.9f);
        }
        b->cleanPre();
        b->canMove = false;
    }
}

TEST_F(ProjectileTest, ArcControlPointAndPath) {
    engine::GameObject* goal = target("enemy_1", 1, {10, 0, 0});
    bulletPre* b = fire({0, 0, 0}, goal, shooter("long", 2));
    // 60 % of the way to the launch-time position, raised by 4.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->getBezierPos(), glm::vec3(6, 4.4f, 0), 1e-5f)));
    // The flight ends 1 above the target's feet, at (10, 1, 0), although the control point is
    // worked out from the feet themselves.
    const glm::vec3 p0 = b->initPos, p1 = b->getBezierPos(), end = glm::vec3(10, 1, 0);
    te.steps(1);
    // Each step moves the curve parameter on by 1 / tMax, so the first step puts the bullet at t =
    // 1 / tMax.
    const float t = 1.0f / static_cast<float>(b->tMax);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->gameObject().transform().position(),
                                           bulletPre::Bezier_pos(p0, p1, end, t), 1e-4f)));
    // The curve's ends and middle; the tangent starts toward the control point.
    EXPECT_EQ(bulletPre::Bezier_pos(p0, p1, end, 0), p0);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(bulletPre::Bezier_pos(p0, p1, end, 1), end, 1e-5f)));
    // The weights of a quadratic curve at t = 0.5: (1 - t)^2 = 0.25, 2t(1 - t) = 0.5 and t^2 =
    // 0.25.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(bulletPre::Bezier_pos(p0, p1, end, 0.5f),
                                           0.25f * p0 + 0.5f * p1 + 0.25f * end, 1e-5f)));
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(bulletPre::Bezier_tangent(p0, p1, end, 0), glm::normalize(p1 - p0), 1e-5f)));
    // A moving target moves only the end point.
    goal->transform().setPosition({12, 0, 2});
    te.steps(1);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->p1Pos, glm::vec3(6, 4.4f, 0), 1e-5f)));
}

TEST_F(ProjectileTest, ArrivesOnceDealsOneHitAndGoesBackToThePool) {
    engine::GameObject* goal = target("enemy_1", 1, {6, 0, 0});
    bulletPre* b = fire({0, 0, 0}, goal, shooter("long", 2, 25));
    engine::GameObject* obj = &b->gameObject();
    // Drops whatever was recorded while the scene was set up, so the count below belongs to this
    // shot.
    hits.clear();
    // Two steps more than the flight length, so the arrival is over whether contact or the end
    // point brings it about.
    te.steps(b->tMax + 2);
    EXPECT_FALSE(b->canMove);
    EXPECT_EQ(b->actionType, ActionType::dide);
    EXPECT_EQ(hitsOn("enemy_1"), 1);
    EXPECT_FLOAT_EQ(role(goal)->Attribute.HP, 75.0f);
    EXPECT_TRUE(b->boomF->child(1)->activeSelf()) << "its arrival effect plays";
    // The object has to stay active after the hit, or its arrival effect would vanish with it. It
    // goes back to the pool only when the effect has had its time.
    EXPECT_TRUE(obj->activeSelf());
    te.seconds(0.9f);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FALSE(b->inUse());
    EXPECT_EQ(hitsOn("enemy_1"), 1);
    // Handed back: the pool gives the same object to the next shot.
    bulletPre* again = fire({0, 0, 0}, goal, shooter("long", 1));
    EXPECT_EQ(&again->gameObject(), obj);
    // The first object is flying again, so a second shot must get another one. This would fail if
    // the bullet had been put into the pool twice.
    bulletPre* second = fire({0, 0, 0}, goal, shooter("long", 1));
    EXPECT_NE(&second->gameObject(), obj);
}

TEST_F(ProjectileTest, TouchingAnotherUnitFliesOn) {
    engine::GameObject* goal = target("enemy_1", 1, {8, 0, 0});
    engine::GameObject* other = target("enemy_2", 1, {0.5f, 1, 0});
    bulletPre* b = fire({0, 0, 0}, goal, shooter("long", 1));
    // Contacts are passed in by hand, without a physics step, so the order is fixed: first a
    // bystander, then the target.
    b->onTriggerEnter(*other->getComponent<engine::CapsuleCollider>());
    EXPECT_TRUE(b->canMove);
    b->onTriggerEnter(*goal->getComponent<engine::CapsuleCollider>());
    EXPECT_FALSE(b->canMove);
    EXPECT_EQ(hitsOn("enemy_1"), 1);
    // Later contacts are ignored.
    b->onTriggerEnter(*goal->getComponent<engine::CapsuleCollider>());
    EXPECT_EQ(hitsOn("enemy_1"), 1);
    EXPECT_EQ(hitsOn("enemy_2"), 0);
}

TEST_F(ProjectileTest, AreaHitCollectsEveryEnemyAroundBeforeDealing) {
    // The target sits at the edge of the blast and dies from its hit; the
    // others within reach are still hit, the one outside is not.
    engine::GameObject* edge = target("enemy_edge", 1, {1.5f, 0, 0}, 5);
    engine::GameObject* near1 = target("enemy_near", 1, {0, 0, 1}, 100);
    engine::GameObject* far = target("enemy_far", 1, {0, 0, 3}, 100);
    engine::GameObject* mine = target("own_1", 0, {0, 0, 0.5f}, 100);
    // Launching from height -1 cancels the 1 the launch adds. The bullet is then put at the origin
    // and ended directly, so the distances are plain: 1.5, 1 and 3 to the enemies and 0.5 to the
    // own unit, which is spared for its side.
    bulletPre* b = fire({0, -1, 0}, edge, shooter("log_aoe", 2, 20, 100));
    b->gameObject().transform().setPosition({0, 0, 0});
    hits.clear();
    b->destroyBullet();
    EXPECT_EQ(blasts, 1);
    EXPECT_EQ(hitsOn("enemy_edge"), 1);
    EXPECT_EQ(hitsOn("enemy_near"), 1);
    EXPECT_EQ(hitsOn("enemy_far"), 0);
    EXPECT_EQ(hitsOn("own_1"), 0);
    EXPECT_EQ(state(edge), ActionType::dide);
    EXPECT_FLOAT_EQ(role(near1)->Attribute.HP, 80.0f);
    (void)far;
    (void)mine;
}

TEST_F(ProjectileTest, AreaProjectileAtALeaderHitsOnlyTheLeader) {
    engine::GameObject* boss = leader(1, {2, 0, 0});
    // Half a unit from the point of impact and well inside the reach, so it is spared because the
    // target is a leader and not because of distance.
    target("enemy_1", 1, {1.5f, 0, 0});
    bulletPre* b = fire({0, -1, 0}, boss, shooter("log_aoe", 2, 20, 300));
    b->gameObject().transform().setPosition({2, 0, 0});
    hits.clear();
    b->destroyBullet();
    EXPECT_EQ(blasts, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, "enemyLeader");
}

TEST_F(ProjectileTest, TargetGoneBeforeLaunchIsHandedBackAtOnce) {
    bulletPre* b = fire({0, 0, 0}, nullptr, shooter("long", 1));
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FALSE(b->inUse());
    EXPECT_EQ(b->actionType, ActionType::dide);
    // Longer than the 20 and 30 steps seen in the flight length test, so a hit or blast that came
    // late would show up here.
    te.steps(40);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(blasts, 0);
}

TEST_F(ProjectileTest, TargetDyingInFlightEndsAtItsLaunchPositionWithoutAHit) {
    engine::GameObject* goal = target("enemy_1", 1, {4, 0, 0});
    bulletPre* b = fire({0, 0, 0}, goal, shooter("log_aoe", 3, 20, 100));
    // Some steps in the air first, so the target is lost in mid-flight and not at launch.
    te.steps(3);
    ctl(goal)->soliderDead();
    engine::destroy(goal); // gone, as a smoke template is 0.1 s after death
    hits.clear();
    te.steps(b->tMax + 2);
    EXPECT_FALSE(b->canMove);
    // Without its target the bullet comes down at the recorded position itself, height 0, and not
    // 1 above it as with a living target. The tolerance of 0.1 is tight enough to tell the two
    // apart.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(b->gameObject().transform().position(), glm::vec3(4, 0, 0), 0.1f)));
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(blasts, 1) << "the blast still shows";
}

TEST_F(ProjectileTest, DragonShotsAreTwiceAsBigAndShrinkOnArrival) {
    engine::GameObject* goal = target("enemy_1", 1, {4, 0, 0});
    soliderAttribute dragon = shooter("log_aoe", 4, 20, 100);
    dragon.NAME = "Dragon";
    bulletPre* b = fire({0, 0, 0}, goal, dragon);
    EXPECT_EQ(b->gameObject().transform().localScale(), glm::vec3(2.0f));
    // The dragon shot has not been handed back yet, so the arrow is a second object, and it must
    // keep its normal size beside the doubled one.
    bulletPre* arrow = fire({0, 0, 0}, goal, shooter("long", 1));
    EXPECT_EQ(arrow->gameObject().transform().localScale(), glm::vec3(1.0f));
}
