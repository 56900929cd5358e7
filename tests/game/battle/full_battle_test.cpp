// Whole battles of stage 1 in the game's own scene with the real units, run by
// fixed steps: one where the player places nothing and the enemy's waves
// topple the player's leader, and one won by a player who taps the battle
// bar's cards and draws lines on the ground through the real pointer path.
#include "BattleTestSupport.h"

#include "content/battle/BattleScene.h"
#include "content/battle/UnitTemplates.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIEventSystem.h"
#include "game/battle_ui/boxUI.h"
#include "game/battle_ui/loseUI.h"
#include "game/battle_ui/winUI.h"
#include "game/core/EventCenter.h"
#include "game/core/GameObjectPool.h"
#include "game/units/soldierControl.h"
#include "support/GroundStroke.h"

#include <array>
#include <map>
#include <optional>
#include <set>

namespace battletest {
namespace {

class FullBattleTest : public BattleTest {
protected:
    engine::ui::UIEventSystem events;
    engine::anim::AnimationSystem animation{te.engine};
    engine::nav::NavSystem navigation{te.engine};
    engine::PhysicsWorld physics{te.engine};
    std::string storePath;
    std::vector<int> overs; // GameOver payloads: the side whose leader fell

    void SetUp() override {
        BattleTest::SetUp();
        te.engine.addSystem(&events); // after input, as in the game
        content::battle::configurePhysics(physics);
        // A store on disk, so a second connection can read what was saved.
        storePath = dir.slashed() + "settings.db";
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(storePath));
        engine::Random::shared().seed(7);
        Nativebridge::Instance()->Init();
        EventCenter::AddListener<int>(EventType::GameOver, this, "count",
                                      [this](int f) { overs.push_back(f); });
    }
    void TearDown() override {
        EventCenter::RemoveListener<int>(EventType::GameOver, this, "count");
        te.engine.removeSystem(&events);
        BattleTest::TearDown();
    }

    void loadBattle() {
        te.engine.scenes().dontDestroyOnLoad(services.get());
        te.engine.scenes().registerScene(content::kBattleScene, content::buildBattleScene);
        ASSERT_TRUE(te.engine.scenes().loadScene(content::kBattleScene));
        te.steps(1);
        ASSERT_TRUE(playSceneManager::Instance);
        gm = playSceneManager::Instance->gamePlayManager;
        ui = playSceneManager::Instance->playUI;
        ASSERT_TRUE(gm);
        ASSERT_TRUE(ui);
    }

    // "Level" as a fresh connection to the store file reads it.
    [[nodiscard]] std::optional<std::string> storedLevel() const {
        const engine::storage::SettingsStore reopened(storePath);
        return reopened.getString("Level");
    }

    // How many clones of each pooled template are handed out, by template
    // name, as the pool's own report counts them.
    std::map<std::string, int> pooledInUse() {
        std::map<std::string, int> used;
        GameObjectPool* pool = GameObjectPool::Instance();
        if (!pool) return used;
        const std::size_t first = log.lines().size();
        pool->ShowLog();
        const std::string nameMark = "预制体名称：";
        const std::string usedMark = "个在被使用";
        for (std::size_t i = first; i < log.lines().size(); ++i) {
            const std::string& line = log.lines()[i];
            const std::size_t n = line.find(nameMark);
            const std::size_t u = line.find(usedMark);
            if (n == std::string::npos || u == std::string::npos) continue;
            const std::size_t nameStart = n + nameMark.size();
            const std::size_t nameEnd = line.find("  ", nameStart);
            used[line.substr(nameStart, nameEnd - nameStart)] =
                std::stoi(line.substr(nameEnd + 2, u - nameEnd - 2));
        }
        return used;
    }

    // Once the battle has settled, the pool has every projectile, smoke and
    // skull back, and the bars it counts as handed out are exactly those the
    // living units hold, one each: nothing was handed back twice or kept.
    void expectThePoolHasEverythingBack() {
        std::set<engine::GameObject*> held;
        int holders = 0;
        for (const auto* group : {&gm->own_soldierGroup, &gm->enemy_soldierGroup})
            for (const auto& unit : *group)
                if (engine::GameObject* u = unit.get())
                    if (auto* control = u->getComponent<soldierControl>())
                        if (engine::GameObject* bar = control->hpPrograss.get()) {
                            ++holders;
                            held.insert(bar);
                            EXPECT_TRUE(bar->activeSelf()) << u->name() << " holds a bar the pool took back";
                        }
        EXPECT_EQ(static_cast<int>(held.size()), holders) << "two units share one bar";
        const std::map<std::string, int> used = pooledInUse();
        ASSERT_TRUE(used.count("bulletPre")) << "the battle shot no projectile";
        EXPECT_EQ(used.at("bulletPre"), 0);
        ASSERT_TRUE(used.count("smokePre")) << "no unit left smoke";
        EXPECT_EQ(used.at("smokePre"), 0);
        ASSERT_TRUE(used.count("skullPre")) << "no unit left a skull";
        EXPECT_EQ(used.at("skullPre"), 0);
        ASSERT_TRUE(used.count("hpProGrassPre"));
        EXPECT_EQ(used.at("hpProGrassPre"), holders);
    }

    // Whether a screen takes the pointer (its fade group catches input).
    static bool isShown(engine::Component* screen) {
        auto* group = screen ? screen->gameObject().getComponent<engine::ui::CanvasGroup>() : nullptr;
        return group && group->blocksRaycasts();
    }
};

TEST_F(FullBattleTest, AnUndefendedLeaderFallsAndTheBattleIsLostOnce) {
    gameDataManager::Level = {5, 1, 1};
    loadBattle();
    bool lost = false;
    gm->onResult = [&lost](bool win) { lost = !win; };

    // Up to three minutes of game time.
    for (int i = 0; i < 9000 && !gm->isOver(); ++i)
        te.steps(1);
    ASSERT_TRUE(gm->isOver());
    EXPECT_EQ(gm->own_leader->getComponent<roleProperties>()->Action_type, ActionType::dide);
    EXPECT_EQ(textOf(ui->leaderHPFrame->child(0)->find("hp")), "0");
    te.seconds(4.2f);
    EXPECT_TRUE(lost);
    EXPECT_EQ(overs, std::vector<int>({0}));
    EXPECT_EQ(gameDataManager::Level[0], 5);
    EXPECT_FALSE(storedLevel().has_value()) << "a loss saves no stage";
    EXPECT_TRUE(log.has("battle lost: result screens open"));
    EXPECT_TRUE(isShown(playSceneManager::Instance->loseUI.get()));
    te.seconds(2.0f);
    expectThePoolHasEverythingBack();
}

// The player of the won battle: whenever its energy pays for three pairs of
// the next card in turn, it taps that card in the battle bar (unless it is
// already chosen) and draws a short line across the field a quarter of the
// way from its own leader to the enemy's.
class TappingPlayer {
public:
    TappingPlayer(gamePlayManager& director, playUIManager& hud) : gm_(director), ui_(hud) {}

    int strokes = 0;
    int taps = 0;

    // Injects this frame's pointer events; call once before each frame.
    void frame() {
        if (stroke_.frame()) return;
        if (tapping_) {
            testsupport::releaseElement(*tapping_);
            tapping_ = nullptr;
            ++taps;
            return;
        }
        if (!gm_.canClick) return;
        const std::size_t slot = next_ % 2; // the queue holds two cards
        const int type = gameDataManager::BattleQueue[slot] - 1;
        const int cost =
            static_cast<int>(soliderDataManager::Instance->data[static_cast<std::size_t>(type)].EXP);
        if (gm_.Exp[0] < cost * 3) return;
        if (gm_.soliderChoiceID != type) {
            engine::GameObject* card = ui_.cardFrame->child(slot);
            if (testsupport::pressElement(*card)) tapping_ = card;
            return;
        }
        ++next_;
        const float z = -content::battle::kLeaderZ * 0.5f;
        const float x = kOffsets[static_cast<std::size_t>(strokes) % kOffsets.size()];
        stroke_.begin(gm_.mainCamera.get(),
                      testsupport::strokeLine({x - 1.0f, 0.0f, z}, {x + 1.0f, 0.0f, z}, 8));
        ++strokes;
        stroke_.frame();
    }

private:
    static constexpr std::array<float, 5> kOffsets{0.0f, -2.0f, 2.0f, -1.0f, 1.0f};
    gamePlayManager& gm_;
    playUIManager& ui_;
    testsupport::GroundStroke stroke_;
    engine::GameObject* tapping_ = nullptr; // the card pressed last frame, released this frame
    std::size_t next_ = 0;
};

TEST_F(FullBattleTest, DrawnLinesWinStageOneAndTheAdvanceIsSavedBeforeTheChests) {
    gameDataManager::BattleQueue = {2, 1, 0, 0, 0}; // Archer, Swordsman
    loadBattle();
    int results = 0;
    double resultTime = -1.0;
    float scaleAtResult = 0.0f;
    gm->onResult = [&](bool win) {
        EXPECT_TRUE(win);
        ++results;
        resultTime = engine::Time::time();
        scaleAtResult = engine::Time::timeScale();
    };

    TappingPlayer player(*gm, *ui);
    // Up to three minutes of game time.
    for (int i = 0; i < 9000 && !gm->isOver(); ++i) {
        player.frame();
        te.steps(1);
    }
    ASSERT_TRUE(gm->isOver()) << "the player's strokes did not win in three minutes";
    const double endTime = engine::Time::time();
    EXPECT_GT(player.strokes, 2);
    EXPECT_GT(player.taps, 0) << "the cards were chosen through the battle bar";
    EXPECT_GT(gm->soliderAllNum, 0);
    EXPECT_EQ(gm->enemy_leader->getComponent<roleProperties>()->Action_type, ActionType::dide);
    EXPECT_EQ(textOf(ui->leaderHPFrame->child(1)->find("hp")), "0");
    EXPECT_EQ(overs, std::vector<int>({1}));

    // The stage advance is in the store in the frame of the fall.
    EXPECT_EQ(gameDataManager::Level, std::vector<int>({2, 1, 1}));
    EXPECT_EQ(storedLevel(), std::optional<std::string>("2,1,1"));
    boxUI* box = playSceneManager::Instance->boxUI.get();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(isShown(box));

    // Half speed until the hand-over, which comes 2 s of game time later.
    for (int i = 0; i < 400 && results == 0; ++i) {
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f) << "frame " << i << " after the fall";
        EXPECT_FALSE(isShown(box));
        te.steps(1);
    }
    ASSERT_EQ(results, 1);
    EXPECT_NEAR(resultTime - endTime, gamePlayManager::kResultDelay, engine::Clock::kFixedDelta);
    EXPECT_FLOAT_EQ(scaleAtResult, 1.0f);
    EXPECT_TRUE(isShown(box));
    EXPECT_FALSE(isShown(playSceneManager::Instance->winUI.get()));
    EXPECT_FALSE(isShown(playSceneManager::Instance->loseUI.get()));
    EXPECT_TRUE(gm->blackPanel->activeSelf());
    EXPECT_TRUE(log.has("battle won: result screens open"));

    // The battle stays ended: no second end, no second advance.
    te.seconds(3.0f);
    EXPECT_EQ(overs.size(), 1u);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(storedLevel(), std::optional<std::string>("2,1,1"));
    expectThePoolHasEverythingBack();
}

} // namespace
} // namespace battletest
