// The battle interface as the battle scene builds it: the battle bar laid out
// from the battle queue, the card choice, the energy bars, the layered leader
// bars, the pause panel and the unit bars and skull markers it hands out.
#include "game/battle/BattleTestSupport.h"

#include "content/battle/UnitTemplates.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GameObjectPool.h"
#include "game/units/skullPIc.h"
#include "game/units/soliderHpUI.h"
#include "game/units/unitLinks.h"

#include <cmath>
#include <vector>

namespace battletest {
namespace {

class PlayUiTest : public BattleTest {
protected:
    std::vector<int> picturesAsked;
    engine::Ref<GameObject> poolRoot;

    void SetUp() override {
        BattleTest::SetUp();
        // No enemy waves: the tests look at the interface alone.
        checkDataOne& stage = checkDataManager::Instance->data[0];
        stage.unit1 = stage.unit2 = stage.unit3 = stage.unit4 = 0;
        content::battle::registerUnitTemplates();
    }
    void TearDown() override {
        unitLinks::reset();
        BattleTest::TearDown();
    }

    // The arena with the interface and an object pool; the first frame runs
    // the set-up and the interface's start.
    void build() {
        buildArena();
        poolRoot = GameObject::create("poolRoot");
        GameObject::create("GameObjectPool")->addComponent<GameObjectPool>()->root = poolRoot.get();
        ui->CardPics = [this](int t) {
            picturesAsked.push_back(t);
            return engine::ui::Sprite();
        };
        te.steps(1);
    }

    GameObject* card(std::size_t i) const { return ui->cardFrame->child(i); }
    GameObject* layer(int force, std::size_t i) const {
        return ui->leaderHPFrame->child(static_cast<std::size_t>(force))->child(0)->child(i);
    }
    static float x(GameObject* g) { return g->rectTransform().anchoredPosition.x; }
    static float y(GameObject* g) { return g->rectTransform().anchoredPosition.y; }

    // Puts side force's layers where a leader with hp hit points has them.
    void showLayersAt(int force, float hp) {
        GameObject* mask = ui->leaderHPFrame->child(static_cast<std::size_t>(force))->child(0);
        for (std::size_t i = 0; i < mask->childCount(); ++i) {
            const float low = 40.0f * static_cast<float>(i);
            float at = -180.0f;
            if (hp >= low + 40.0f)
                at = 0.0f;
            else if (hp > low)
                at = ((hp - low) / 40.0f - 1.0f) * 180.0f;
            mask->child(i)->rectTransform().anchoredPosition.x = at;
        }
    }
};

TEST_F(PlayUiTest, TheBattleBarFollowsTheBattleQueue) {
    gameDataManager::BattleQueue = {2, 1, 0, 0, 0};
    record(1).EXP = 2.5f; // shown in its shortest form
    build();
    ASSERT_EQ(ui->cardFrame->childCount(), 5u);
    EXPECT_TRUE(card(0)->activeSelf());
    EXPECT_TRUE(card(1)->activeSelf());
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_FALSE(card(i)->activeSelf()) << i;
    EXPECT_EQ(picturesAsked, (std::vector<int>{1, 0}));
    EXPECT_EQ(textOf(card(0)->find("expNum")), "2.5");
    EXPECT_EQ(textOf(card(1)->find("expNum")), "5"); // Swordsman costs 5
    // Only the badge of the type's occupation shows.
    for (std::size_t c = 0; c < 2; ++c) {
        const std::string occ = record(gameDataManager::BattleQueue[c] - 1).OCC;
        GameObject* badges = card(c)->find("occ");
        ASSERT_EQ(badges->childCount(), 4u);
        for (std::size_t b = 0; b < 4; ++b)
            EXPECT_EQ(badges->child(b)->activeSelf(), badges->child(b)->name() == occ) << c << " " << b;
    }
    // The first entry of the queue is the chosen type.
    EXPECT_EQ(gm->soliderChoiceID, 1);
}

TEST_F(PlayUiTest, ACardIsChosenOnlyWhileTheBattleRuns) {
    gameDataManager::BattleQueue = {2, 1, 3, 0, 0};
    build();
    ui->clickCard(1);
    EXPECT_EQ(gm->soliderChoiceID, 1); // still setting up
    te.seconds(gamePlayManager::kStartDelay);
    ASSERT_TRUE(gm->canClick);

    ui->clickCard(2);
    EXPECT_EQ(gm->soliderChoiceID, 2);
    te.seconds(0.12f);
    EXPECT_FLOAT_EQ(y(card(2)), playUIManager::kCardChosenY);
    EXPECT_TRUE(card(2)->find("click")->activeSelf());
    for (std::size_t other : {0u, 1u}) {
        EXPECT_FLOAT_EQ(y(card(other)), playUIManager::kCardRestY) << other;
        EXPECT_FALSE(card(other)->find("click")->activeSelf()) << other;
    }
    // The chosen card again, and an empty slot: nothing changes.
    card(2)->rectTransform().anchoredPosition.y = 170.0f;
    ui->clickCard(2);
    ui->clickCard(4);
    te.seconds(0.12f);
    EXPECT_EQ(gm->soliderChoiceID, 2);
    EXPECT_FLOAT_EQ(y(card(2)), 170.0f);
    // The battle bar's buttons call the choice.
    card(0)->getComponent<engine::ui::Button>()->onClick().invoke();
    EXPECT_EQ(gm->soliderChoiceID, 1);
}

TEST_F(PlayUiTest, EnergyBarsShowEnergyOverTheLimit) {
    build();
    struct Case {
        int side, exp;
        float height;
        const char* text;
    };
    // The player's limit is 50 (level 1); energy does not refill during the set-up.
    for (const Case c : {Case{0, 25, 190.0f, "25"}, Case{0, 0, 0.0f, "0"}, Case{0, 50, 380.0f, "50"}}) {
        GameObject* fill = energyBar(c.side)->find("mask")->child(0);
        const float width = fill->rectTransform().sizeDelta.x;
        ui->changeExp(c.side, c.exp);
        EXPECT_EQ(textOf(energyBar(c.side)->find("expNum")), c.text);
        te.seconds(0.12f);
        EXPECT_NEAR(fill->rectTransform().sizeDelta.y, c.height, 1e-3f) << c.side << " " << c.exp;
        EXPECT_FLOAT_EQ(fill->rectTransform().sizeDelta.x, width);
    }
    // A side without a limit shows an empty bar.
    gm->ExpMax[0] = 0;
    ui->changeExp(0, 5);
    te.seconds(0.12f);
    EXPECT_FLOAT_EQ(energyBar(0)->find("mask")->child(0)->rectTransform().sizeDelta.y, 0.0f);
}

// One hit on a leader bar: where the layers stand before, the hit points told,
// and what the bar shows once its tweens are done.
struct LayerCase {
    const char* name;
    float before, after;
    const char* text;
    std::vector<float> layersAfter; // x of layers 0..4 when everything has settled
    float trailPeak;                // width of the moving layer's trail after 0.1 s (-1: no trail moves)
    int trailLayer;
};

class LeaderLayerTest : public PlayUiTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LeaderLayerTest, TheBarDrainsLayerByLayer) {
    const LayerCase& c = GetParam();
    build();
    showLayersAt(1, c.before);
    ui->buckleLeaderHp(1, c.after);
    EXPECT_EQ(textOf(ui->leaderHPFrame->child(1)->find("hp")), c.text);
    te.steps(5); // the 0.1 s moves are done, the trail has not started shrinking
    if (c.trailLayer >= 0) {
        GameObject* trail = layer(1, static_cast<std::size_t>(c.trailLayer))->child(0);
        EXPECT_NEAR(trail->rectTransform().sizeDelta.x, c.trailPeak, 0.5f);
        EXPECT_FLOAT_EQ(trail->rectTransform().sizeDelta.y, playUIManager::kTrailHeight);
    }
    te.seconds(0.4f);
    for (std::size_t i = 0; i < c.layersAfter.size(); ++i) {
        EXPECT_NEAR(x(layer(1, i)), c.layersAfter[i], 1e-3f) << "layer " << i;
        EXPECT_NEAR(layer(1, i)->child(0)->rectTransform().sizeDelta.x, 0.0f, 1e-3f) << "trail " << i;
    }
    EXPECT_FALSE(ui->hpHadOver);
    // The shake ends where the bar rests.
    EXPECT_FLOAT_EQ(y(ui->leaderHPFrame->child(1)), ui->initHpPosY[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, LeaderLayerTest,
    ::testing::Values(
        // Within a layer: layer 2 drains from 30 to 20 of its 40, its trail covers the 45 lost.
        LayerCase{"Within", 110.0f, 100.0f, "3", {0, 0, -90, -180, -180}, 45.0f, 2},
        // Across a layer: layer 2 empties first, layer 1 waits for the next hit.
        LayerCase{"Across", 85.0f, 75.0f, "2", {0, 0, -180, -180, -180}, -1.0f, -1},
        // A fatal hit: layer 0 overshoots to -225, then the bar runs again with 0.
        LayerCase{"Fatal", 30.0f, -10.0f, "0", {-180, -180, -180, -180, -180}, 180.0f, 0},
        // A fatal hit across a layer empties the layer above and then drains the last one.
        LayerCase{"FatalAcross", 50.0f, -10.0f, "0", {-180, -180, -180, -180, -180}, -1.0f, -1}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

TEST_F(PlayUiTest, AFatalHitOvershootsThenEmptiesTheLastLayer) {
    build();
    showLayersAt(1, 30.0f);
    ui->buckleLeaderHp(1, -10.0f);
    EXPECT_TRUE(ui->hpHadOver);
    te.steps(6);
    EXPECT_NEAR(x(layer(1, 0)), -225.0f, 1e-3f);
    te.seconds(0.4f);
    EXPECT_FLOAT_EQ(x(layer(1, 0)), -180.0f);
    EXPECT_FALSE(ui->hpHadOver);
}

TEST_F(PlayUiTest, TheBarShakesAboutItsRestHeight) {
    build();
    GameObject* bar = ui->leaderHPFrame->child(0);
    const float y0 = ui->initHpPosY[0];
    EXPECT_FLOAT_EQ(y(bar), y0);
    ui->buckleLeaderHp(0, 190.0f);
    te.steps(2);
    EXPECT_NE(y(bar), y0);
    EXPECT_LE(std::abs(y(bar) - y0), 5.0f);
    te.seconds(0.2f);
    EXPECT_FLOAT_EQ(y(bar), y0);
}

TEST_F(PlayUiTest, OnTheMiniGameHostLayersMoveWithoutTrailOrShake) {
    Nativebridge::resetInstanceForTests();
    Nativebridge::setPlatformForNextInstance(Platforms::TT);
    (void)Nativebridge::Instance();
    build();
    GameObject* bar = ui->leaderHPFrame->child(1);
    showLayersAt(1, 110.0f);
    ui->buckleLeaderHp(1, 100.0f);
    te.steps(2);
    EXPECT_FLOAT_EQ(y(bar), ui->initHpPosY[1]);
    te.steps(4);
    EXPECT_FLOAT_EQ(layer(1, 2)->child(0)->rectTransform().sizeDelta.x, 0.0f);
    te.seconds(0.2f);
    EXPECT_FLOAT_EQ(x(layer(1, 2)), -90.0f);
    // A fatal hit still drains to empty.
    showLayersAt(1, 30.0f);
    ui->buckleLeaderHp(1, -10.0f);
    te.seconds(0.5f);
    EXPECT_FLOAT_EQ(x(layer(1, 0)), -180.0f);
    EXPECT_FALSE(ui->hpHadOver);
}

TEST_F(PlayUiTest, TheStageLabelNamesTheStage) {
    gameDataManager::Level = {7, 3, 1};
    gameDataManager::LevelType = 1;
    gameDataManager::isEnglish = true;
    build();
    EXPECT_EQ(textOf(ui->levelFrame->child(0)), "Level  3");
    gameDataManager::isEnglish = false;
}

// Beginners (stages 1 to 4 of a page) can only resume.
struct PanelCase {
    int stage;
    bool allButtons;
};

class PausePanelTest : public PlayUiTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PausePanelTest, BeginnersOnlyResume) {
    gameDataManager::Level = {GetParam().stage, 1, 1};
    build();
    GameObject* buttons = ui->PauseFrame->child(0);
    EXPECT_EQ(buttons->find("homeBtn")->activeSelf(), GetParam().allButtons);
    EXPECT_EQ(buttons->find("restartBtn")->activeSelf(), GetParam().allButtons);
    GameObject* resume = buttons->find("resumeBtn");
    EXPECT_TRUE(resume->activeSelf());
    if (!GetParam().allButtons) {
        EXPECT_EQ(resume->rectTransform().anchoredPosition, glm::vec2(0.0f, 160.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, PausePanelTest,
                         ::testing::Values(PanelCase{1, false}, PanelCase{3, false}, PanelCase{4, false},
                                           PanelCase{5, true}));

TEST_F(PlayUiTest, PauseFadesInThenStopsTimeAndResumeStartsItAtOnce) {
    build();
    auto* group = ui->PauseFrame->getComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());

    ui->gamePause();
    te.seconds(0.1f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f); // still fading in
    te.seconds(0.14f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(group->blocksRaycasts());
    // Time stands still while paused: the set-up does not finish.
    te.seconds(3.0f);
    EXPECT_FALSE(gm->canClick);

    ui->gameResume();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    te.seconds(0.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}

TEST_F(PlayUiTest, RestartAndHomeLoadTheirScenesInTheBackground) {
    struct Case {
        void (playUIManager::*button)();
        const char* scene;
        bool backMain;
    };
    te.engine.scenes().dontDestroyOnLoad(services.get());
    for (const Case c : {Case{&playUIManager::gameRestart, "battleScene", false},
                         Case{&playUIManager::backHome, "mainScene", true}}) {
        gameDataManager::isBackMain = false;
        te.engine.scenes().registerScene("battleScene",
                                         [](engine::Scene&) { GameObject::create("nextBattle"); });
        te.engine.scenes().registerScene("mainScene", [](engine::Scene&) { GameObject::create("menu"); });
        ASSERT_TRUE(te.engine.scenes().loadScene("battleScene"));
        te.steps(1);
        build();
        ui->gamePause();
        te.seconds(0.3f);
        ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
        (ui.get()->*c.button)();
        EXPECT_EQ(gameDataManager::isBackMain, c.backMain) << c.scene;
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_TRUE(ui); // the load runs in the background
        te.steps(10);
        EXPECT_FALSE(ui) << c.scene;
        EXPECT_EQ(te.engine.scenes().activeScene()->name(), c.scene);
    }
    gameDataManager::isBackMain = false;
}

TEST_F(PlayUiTest, UnitsGetPooledBarsAndSkullsUnderTheBarLayer) {
    build();
    ASSERT_EQ(poolRoot->childCount(), 20u);
    GameObject* unit = GameObject::create("Swordsman_1");
    unit->addComponent<roleProperties>()->initProper(0, 0, gm.get());
    GameObject* bar = unitLinks::hpBarFor(unit, 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent(), ui->HpFrame.get());
    EXPECT_EQ(bar->getComponent<soliderHpUI>()->solider.get(), unit);
    EXPECT_EQ(bar->transform().localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(bar->child(0)->activeSelf());
    EXPECT_FALSE(bar->child(1)->activeSelf());

    unitLinks::skullFor(unit, 1);
    ASSERT_EQ(ui->HpFrame->childCount(), 2u);
    GameObject* skull = ui->HpFrame->child(1);
    EXPECT_TRUE(skull->activeSelf());
    ASSERT_NE(skull->getComponent<skullPIc>(), nullptr);
    EXPECT_TRUE(skull->getComponent<skullPIc>()->inUse());
    // Both came from the pools warmed at start with 10 of each.
    EXPECT_EQ(poolRoot->childCount(), 18u);
}

} // namespace
} // namespace battletest
