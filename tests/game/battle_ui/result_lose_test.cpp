// The lose screen: what it compares, its dimming layer and advertisement, the
// retry and the way home, and a lost stage past the end of the table.
#include "result_fixture.h"

#include "game/core/EventCenter.h"

namespace resulttest {
namespace {

// Starts from a lost stage 2 and a player with one strong soldier. Unlike after a win, the stage
// counter still names the stage just played, so the lose screen reads that stage's own record.
class LoseScreenTest : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        gameDataManager::Level = {2, 1, 1}; // stage 2 was lost
        stage(2).soilderlevel = 3;
        // The queue from the base set-up holds types 1 and 2, which are indexes 0 and 1. With all
        // but index 0 unowned, type 2 drops out of the average, so the player's power is 800 / 1 =
        // 800.
        for (auto& r : soliderDataManager::Instance->data)
            r.ISGet = 0;
        soldier(0).ISGet = 1;
        soldier(0).CE = 800;
    }
};

TEST_F(LoseScreenTest, ComparesTheLostStagesPowerWithThePlayersAndDimsBehind) {
    int guideTests = 0;
    EventCenter::AddListener(EventType::GuideTest, this, "test", [&guideTests] { ++guideTests; });
    lose().showLoseUI();
    // The listener holds a reference to a local counter, so it has to go before the test returns.
    EventCenter::RemoveListener(EventType::GuideTest, this, "test");
    EXPECT_EQ(textOf(lose(), "requestCENum"), "400");
    EXPECT_EQ(textOf(lose(), "yourCENum"), "800");
    EXPECT_EQ(guideTests, 1) << "losing stage 2 of page 0 calls the tutorial";
    EXPECT_TRUE(lose().blackBanel->activeSelf());
    EXPECT_TRUE(isShown(lose()));
    // The banner is requested at once, the interstitial only as the fade runs; the host's list is
    // cumulative.
    EXPECT_EQ(host->methods(), std::vector<std::string>({"showBannerAd_ZUL"}));
    te.seconds(0.22f);
    EXPECT_FLOAT_EQ(alphaOf(lose()), 1.0f);
    EXPECT_EQ(host->methods(), std::vector<std::string>({"showBannerAd_ZUL", "showInterstitialAd_ZUL"}));
    EXPECT_EQ(gameDataManager::coin, 0);
    EXPECT_FALSE(engine::storage::settings().getInt("coin").has_value()) << "nothing is saved";
}

TEST_F(LoseScreenTest, RetryReloadsTheBattleAndHomeGoesToTheMenu) {
    struct Case {
        const char* button;
        const char* scene;
        bool backMain;
    };
    for (const Case c : {Case{"resBtn", "battleScene", false}, Case{"homeBtn", "mainScene", true}}) {
        SCOPED_TRACE(c.button);
        loaded.clear();
        gameDataManager::isBackMain = false;
        // A load ends the scene holding the screens, so each case builds its own registry and
        // canvas. The data tables survive the load, and the step lets the screens register before
        // use.
        registry = GameObject::create("playSceneManager")->addComponent<playSceneManager>();
        GameObject* cv = GameObject::create("Canvas");
        cv->addComponent<engine::ui::Canvas>();
        content::buildResultScreens(cv);
        te.steps(1);
        registry->loseUI->showLoseUI();
        click(*registry->loseUI.get(), c.button);
        click(*registry->loseUI.get(), c.button); // a second press starts no second load
        // The flag is already set at the press, whereas the win screen sets it only when its
        // delayed load begins.
        EXPECT_EQ(gameDataManager::isBackMain, c.backMain);
        te.seconds(0.5f);
        EXPECT_EQ(loaded, std::vector<std::string>({c.scene}));
        EXPECT_EQ(gameDataManager::Level, std::vector<int>({2, 1, 1})) << "the same stage again";
    }
}

TEST_F(LoseScreenTest, AMadeUpStagePastTheTableShowsTheLastStagesPower) {
    const int count = static_cast<int>(checkDataManager::Instance->data.size());
    // Stage numbers count from 1, so with 10 records this would be stage 13, index 12, beyond the
    // last index 9.
    gameDataManager::Level = {count + 3, 1, 1};
    lose().showLoseUI();
    EXPECT_EQ(textOf(lose(), "requestCENum"),
              std::to_string(checkDataManager::requestedCE(checkDataManager::Instance->data.back())));
    // With no record left to fall back on, the request reads 0.
    checkDataManager::Instance->data.clear();
    lose().showLoseUI();
    EXPECT_EQ(textOf(lose(), "requestCENum"), "0");
}

} // namespace
} // namespace resulttest
