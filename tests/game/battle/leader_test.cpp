// The leaders: hits over the event bus, the flash, the hit reaction and the fall.
#include "BattleTestSupport.h"

#include "content/battle/BattleScene.h"
#include "content/models/Leaders.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/leaderManager.h"
#include "game/core/EventCenter.h"

namespace battletest {
namespace {

class LeaderTest : public BattleTest {
protected:
    engine::anim::AnimationSystem animation{te.engine};
    engine::Ref<GameObject> own;
    engine::Ref<GameObject> enemy;

    void SetUp() override {
        BattleTest::SetUp();
        checkDataOne& stage = checkDataManager::Instance->data[0];
        stage.unit1 = stage.unit2 = stage.unit3 = stage.unit4 = 0;
    }
    void makeLeaders() {
        buildArena();
        engine::destroy(gm->own_leader.get());
        engine::destroy(gm->enemy_leader.get());
        own = content::battle::buildBattleLeader(nullptr, 0);
        enemy = content::battle::buildBattleLeader(nullptr, 1);
        gm->own_leader = own.get();
        gm->enemy_leader = enemy.get();
        startBattle();
    }
    roleProperties* roleOf(GameObject* g) const { return g->getComponent<roleProperties>(); }
    engine::anim::Animator* animOf(GameObject* g) const { return g->getComponent<engine::anim::Animator>(); }
    void hit(const std::string& name, float act, const std::string& occ = "sheilder") {
        EventCenter::Broadcast(EventType::AttackSoldier, name, occ, act);
    }
    bool white(GameObject* g) const {
        return g->find("lingzhu_02_ren")->getComponentInChildren<engine::MeshRenderer>(true)->material() ==
               content::models::leaderFlashMaterial();
    }
};

TEST_F(LeaderTest, AHitTakesDamageAndTellsTheBars) {
    makeLeaders();
    hit("enemy_leader", 12.0f);
    EXPECT_FLOAT_EQ(roleOf(enemy.get())->Attribute.HP, content::battle::kLeaderHP - 10.0f);
    // 190 hit points: five layers hold some, the top one is drained to 30 of 40.
    EXPECT_EQ(leaderLayers(1), "5");
    te.seconds(0.2f);
    GameObject* top = ui->leaderHPFrame->child(1)->child(0)->child(4);
    EXPECT_FLOAT_EQ(top->rectTransform().anchoredPosition.x, -45.0f);
    EXPECT_FLOAT_EQ(roleOf(own.get())->Attribute.HP, content::battle::kLeaderHP);
    // Another name or another leader's name: ignored.
    hit("Swordsman_1", 50.0f);
    EXPECT_FLOAT_EQ(roleOf(enemy.get())->Attribute.HP, content::battle::kLeaderHP - 10.0f);
}

TEST_F(LeaderTest, AHitNotAboveDefenceStillPlaysTheReaction) {
    makeLeaders();
    hit("own_leader", 1.0f);
    EXPECT_FLOAT_EQ(roleOf(own.get())->Attribute.HP, content::battle::kLeaderHP);
    EXPECT_EQ(roleOf(own.get())->Action_type, ActionType::attacked);
    EXPECT_TRUE(animOf(own.get())->getBool("byAttack"));
    EXPECT_TRUE(white(own.get()));
    te.seconds(0.12f);
    EXPECT_FALSE(white(own.get()));
    // The interface is told the unchanged 200: every layer stays full.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(ui->leaderHPFrame->child(0)->child(0)->child(i)->rectTransform().anchoredPosition.x,
                        0.0f);
}

TEST_F(LeaderTest, TheReactionEndsTwoSecondsAfterTheLastHit) {
    makeLeaders();
    hit("own_leader", 5.0f);
    te.seconds(1.0f);
    hit("own_leader", 5.0f);
    te.seconds(1.5f);
    EXPECT_TRUE(animOf(own.get())->getBool("byAttack"));
    EXPECT_EQ(roleOf(own.get())->Action_type, ActionType::attacked);
    te.seconds(0.6f);
    EXPECT_FALSE(animOf(own.get())->getBool("byAttack"));
    EXPECT_EQ(roleOf(own.get())->Action_type, ActionType::idle);
}

TEST_F(LeaderTest, OnTheMiniGameHostNoFlashAndNoHitAnimation) {
    Nativebridge::resetInstanceForTests();
    Nativebridge::setPlatformForNextInstance(Platforms::TT);
    (void)Nativebridge::Instance();
    makeLeaders();
    hit("enemy_leader", 12.0f);
    EXPECT_FLOAT_EQ(roleOf(enemy.get())->Attribute.HP, content::battle::kLeaderHP - 10.0f);
    EXPECT_EQ(leaderLayers(1), "5");
    EXPECT_FALSE(animOf(enemy.get())->getBool("byAttack"));
    EXPECT_FALSE(white(enemy.get()));
}

TEST_F(LeaderTest, TheFatalHitShowsTheNegativeValueThenEndsTheBattle) {
    makeLeaders();
    roleOf(enemy.get())->Attribute.HP = 10.0f;
    hit("enemy_leader", 17.0f); // 15 damage
    // The interface was told -5: no layer holds hit points, the bar drains.
    EXPECT_EQ(leaderLayers(1), "0");
    EXPECT_TRUE(ui->hpHadOver);
    EXPECT_FLOAT_EQ(roleOf(enemy.get())->Attribute.HP, 0.0f);
    EXPECT_EQ(roleOf(enemy.get())->Action_type, ActionType::dide);
    EXPECT_FALSE(enemy->find("lingzhu_03_ren/wuqi")->activeSelf());
    EXPECT_FALSE(gm->canClick);
    EXPECT_TRUE(gm->isOver());
    // A dead leader ignores hits.
    hit("enemy_leader", 50.0f);
    EXPECT_EQ(leaderLayers(1), "0");
    // The player's leader celebrates, the fallen one stays down.
    te.seconds(1.0f);
    EXPECT_EQ(animOf(own.get())->currentStateName(), "win");
    EXPECT_EQ(animOf(enemy.get())->currentStateName(), "fall");
    // The reaction end of the fatal hit still runs, 2 s of game time later
    // (the battle's end runs at half speed).
    te.seconds(3.6f);
    EXPECT_EQ(roleOf(enemy.get())->Action_type, ActionType::idle);
}

} // namespace
} // namespace battletest
