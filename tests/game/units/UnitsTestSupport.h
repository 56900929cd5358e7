// A running engine with small stand-ins for the battle director and the
// battle interface: the two sides' soldier lists and leaders, and records of
// every projectile launch, death smoke, skull marker and hit.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/battle/roleProperties.h"
#include "game/core/EventCenter.h"
#include "game/data/gameDataManager.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/TestHost.h"
#include "game/units/rangControle.h"
#include "game/units/soldierControl.h"
#include "game/units/unitLinks.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// One AttackSoldier broadcast, with the fields in the order the event passes its arguments.
struct Hit {
    std::string target;
    std::string occ;
    float atk = 0;
};

// One setBullet call. The role is held by value, so later changes to the shooter's attributes
// leave the recorded shot as it was.
struct Shot {
    glm::vec3 pos{0.0f};
    engine::Ref<engine::GameObject> goal;
    int force = 0;
    soliderAttribute role;
};

// Defaults give a close-range unit with 100 HP and 10 ATK. The order is atp, atk, hp, ats, atr,
// aoe, def, id, so changing only the id means spelling out the seven before it. SPD and BTP are
// the same for every unit made here.
inline soliderAttribute makeAttr(const std::string& atp = "close", float atk = 10, float hp = 100,
                                 float ats = 2, float atr = 100, float aoe = 0, float def = 0, int id = 1) {
    soliderAttribute a;
    a.ID = static_cast<float>(id);
    a.NAME = "Swordsman";
    a.OCC = "sheilder";
    a.ATK = atk;
    a.DEF = def;
    a.ATS = ats;
    a.SPD = 2;
    a.HP = hp;
    a.ATR = atr;
    a.AOE = aoe;
    a.ATP = atp;
    a.BTP = 1;
    return a;
}

// Capsule radius of each soldier; leader() uses 1.0 instead.
inline constexpr float kTestBody = 0.5f;

// SetUp points the unit links and two events at this fixture's lists, the helpers build units that
// find each other through them, and tests read back goals, states and records. Side 0 is the own
// side and side 1 the enemy, which is also the index into groups and leaders.
class UnitsTest : public ::testing::Test {
protected:
    testsupport::TestEngine te;
    // Built from te.engine, so it must stay declared after te.
    engine::PhysicsWorld physics{te.engine}; // trigger reports after every fixed step
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();
    unitLinks::Group groups[2];
    // Empty until leader() is called, so the leader link then yields null.
    engine::Ref<engine::GameObject> leaders[2];
    std::vector<Hit> hits;
    std::vector<Shot> shots;
    std::vector<std::string> smokes;
    std::vector<std::string> skulls;
    std::vector<std::string> deathsToMain;

    void SetUp() override {
        unitLinks::reset();
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(host);
        gameDataManager::Vibrate = true;
        Nativebridge::Instance()->Init();
        // Drops whatever Init recorded, so vibrations() counts only calls made by the test.
        host->clearCalls();
        unitLinks& links = unitLinks::current();
        // Hands out the live list, so a test that edits groups directly changes what the units see
        // at once.
        links.soldierGroup = [this](int side) { return &groups[side]; };
        links.leader = [this](int side) { return leaders[side].get(); };
        links.setBullet = [this](const glm::vec3& pos, engine::GameObject* goal, int force,
                                 const soliderAttribute& role) {
            shots.push_back({pos, goal, force, role});
        };
        links.setDeadSmoke = [this](const glm::vec3&, int force) { smokes.push_back(std::to_string(force)); };
        links.setSkull = [this](engine::GameObject* unit, int) { skulls.push_back(unit->name()); };
        // The listener is removed by owner, name and argument types together, so TearDown must
        // repeat all three exactly.
        EventCenter::AddListener<std::string, std::string, float>(
            EventType::AttackSoldier, this, "record",
            [this](const std::string& n, const std::string& o, const float& a) {
                hits.push_back({n, o, a});
            });
        EventCenter::AddListener<std::string>(
            EventType::SoldierDeath_toMain, this, "toMain", [this](const std::string& n) {
                // Removal goes by name over both sides: two listed units sharing a name both leave
                // when one dies. Empty references are kept, because the test needs a live one to
                // compare.
                deathsToMain.push_back(n);
                // The director drops the unit from its side's list.
                for (auto& g : groups)
                    std::erase_if(
                        g, [&](const engine::Ref<engine::GameObject>& r) { return r && r->name() == n; });
            });
    }

    void TearDown() override {
        // The listeners capture this, so they have to go before the fixture is destroyed.
        EventCenter::RemoveListener<std::string, std::string, float>(EventType::AttackSoldier, this,
                                                                     "record");
        EventCenter::RemoveListener<std::string>(EventType::SoldierDeath_toMain, this, "toMain");
        unitLinks::reset();
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(nullptr);
    }

    // A soldier as the director makes it: the unit parts, then its record in
    // state init, then the soldier set-up. In its side's list unless told not.
    engine::GameObject* soldier(const std::string& name, int force, const glm::vec3& pos,
                                const soliderAttribute& a = makeAttr(), bool smoke = false,
                                bool listed = true) {
        engine::GameObject* root = engine::GameObject::create(name);
        root->transform().setPosition(pos);
        root->addComponent<engine::CapsuleCollider>(kTestBody, 1.6f);
        root->addComponent<engine::nav::NavMeshAgent>();
        engine::GameObject* range = engine::GameObject::create("range", root);
        range->addComponent<engine::SphereCollider>(0.0f)->setTrigger(true);
        range->addComponent<rangControle>();
        if (smoke) engine::GameObject::create("EffectsDie", root);
        auto* c = root->addComponent<soldierControl>();
        auto* r = root->addComponent<roleProperties>();
        r->force = force;
        // The force, record and state must be filled in before initNewComponent runs below, and
        // the unit joins its list only after that set-up. The force indexes groups, so it must be
        // 0 or 1.
        r->Attribute = a;
        r->Action_type = ActionType::init;
        c->initNewComponent();
        if (listed) groups[force].push_back(root);
        return root;
    }

    // Made and grown in (0.5 s of grow-in plus a frame).
    engine::GameObject* grown(const std::string& name, int force, const glm::vec3& pos,
                              const soliderAttribute& a = makeAttr(), bool smoke = false) {
        engine::GameObject* s = soldier(name, force, pos, a, smoke);
        // Steps the whole engine, so units made earlier go on moving and fighting: after two
        // grown() calls the first unit has lived 54 steps.
        te.steps(27);
        return s;
    }

    // A leader starts idle with no growing in, has no soldierControl for ctl() to find, and is
    // kept out of groups, so it never counts as a listed soldier.
    engine::GameObject* leader(int force, const glm::vec3& pos) {
        engine::GameObject* l = engine::GameObject::create(force == 0 ? "ownLeader" : "enemyLeader");
        l->transform().setPosition(pos);
        l->addComponent<engine::CapsuleCollider>(1.0f, 3.0f);
        auto* r = l->addComponent<roleProperties>();
        r->force = force;
        r->Attribute.OCC = "leader";
        r->Action_type = ActionType::idle;
        leaders[force] = l;
        return l;
    }

    static soldierControl* ctl(engine::GameObject* o) { return o->getComponent<soldierControl>(); }
    static roleProperties* role(engine::GameObject* o) { return o->getComponent<roleProperties>(); }
    // Reads through role() unchecked, so the unit must carry roleProperties.
    static ActionType state(engine::GameObject* o) { return role(o)->Action_type; }

    int vibrations() const {
        const auto m = host->methods();
        return static_cast<int>(std::count(m.begin(), m.end(), std::string("vibrateShort")));
    }
    // Matches by name, so units sharing a name are counted together.
    int hitsOn(const std::string& name) const {
        return static_cast<int>(
            std::count_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.target == name; }));
    }
};
