// The chest screen: nine chests, the first opened for free and the rest by
// video, the fixed prize pool and its order, a new showing starting afresh,
// and rewards that arrive late.
#include "result_fixture.h"

#include "engine/random/Random.h"

#include <algorithm>

namespace resulttest {
namespace {

// Drives the chest screen through showBoxUI, then openBox or a click on a chest's own button, and
// reads the outcome back from two places: which children of the chest are active, and how far the
// coin balance moved. Chests are looked up by index on each call, so no test keeps a chest pointer
// across a new showing. Where video matters, the test host decides when, or whether, a reward
// comes back.
class ChestTest : public ResultTest {
protected:
    GameObject* chest(int i) { return box().ground->child(static_cast<std::size_t>(i)); }
    // A path that does not exist counts as off, so a false result alone does not prove the child
    // is there.
    static bool on(GameObject* chest, const char* path) {
        GameObject* g = chest->find(path);
        return g && g->activeSelf();
    }
    // The prize a chest shows ("" while closed).
    static std::string prizeOf(GameObject* chest) {
        // Amounts are joined rather than returned at the first match: a chest showing both 50 and
        // 100 gives "50100", which equals no real prize.
        std::string shown;
        for (const char* amount : {"50", "100", "200", "500"})
            if (on(chest, (std::string("coinF/") + amount).c_str())) shown += amount;
        return shown;
    }
};

TEST_F(ChestTest, TheFirstChestIsFreeAndTheOthersTurnToVideo) {
    box().showBoxUI();
    EXPECT_TRUE(isShown(box()));
    ASSERT_EQ(box().ground->childCount(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(on(chest(i), "box"));
        EXPECT_FALSE(on(chest(i), "video"));
        EXPECT_EQ(prizeOf(chest(i)), "");
    }
    // Chest 8 lies 220 right of and 220 below chest 4, one step each way in a grid three chests
    // wide (row 1, column 1 to row 2, column 2).
    EXPECT_EQ(chest(4)->rectTransform().anchoredPosition, glm::vec2(0, -20));
    EXPECT_EQ(chest(8)->rectTransform().anchoredPosition, glm::vec2(220, -240));

    click(chest(4)->find("box"));
    EXPECT_FALSE(on(chest(4), "box"));
    EXPECT_FALSE(on(chest(4), "video"));
    const std::string prize = prizeOf(chest(4));
    EXPECT_TRUE(prize == "50" || prize == "100") << prize;
    EXPECT_EQ(gameDataManager::coin, std::stoi(prize));
    EXPECT_EQ(storedCoin(), prize);
    for (int i = 0; i < 9; ++i) {
        if (i == 4) continue;
        EXPECT_FALSE(on(chest(i), "box")) << i;
        EXPECT_TRUE(on(chest(i), "video")) << i;
    }
    // The whole call list is compared before time advances, so an interstitial requested too early
    // fails here.
    EXPECT_EQ(host->methods(), std::vector<std::string>({"showBannerAd_ZUL"}));
    te.seconds(0.32f);
    EXPECT_EQ(hostCalls("showInterstitialAd_ZUL"), 1) << "after the fade in";
}

// Whatever the random draws, the first seven chests give five 50s and two
// 100s, the eighth the 200 and the ninth 500: 1150 coins in all.
TEST_F(ChestTest, AllNineChestsPayTheWholePoolInItsFixedOrder) {
    for (std::uint64_t seed : {1u, 7u, 42u, 1234u, 99999u}) {
        SCOPED_TRACE(seed);
        // Seeded before the showing, so random draws made while showing or while opening both
        // follow the seed.
        engine::Random::shared().seed(seed);
        gameDataManager::coin = 0;
        box().showBoxUI();
        std::vector<int> got;
        // The chests are opened out of index order, so the prize has to follow the number already
        // opened, not the chest's position.
        for (int i : {3, 0, 8, 1, 5, 7, 2, 6, 4}) {
            const int before = gameDataManager::coin;
            box().openBox(i);
            got.push_back(gameDataManager::coin - before);
            EXPECT_EQ(prizeOf(chest(i)), std::to_string(got.back()));
        }
        std::vector<int> firstSeven(got.begin(), got.begin() + 7);
        // Only the order within the first seven is random, so they are sorted: 5 x 50 + 2 x 100 =
        // 450, and 200 + 500 bring it to 1150.
        std::sort(firstSeven.begin(), firstSeven.end());
        EXPECT_EQ(firstSeven, std::vector<int>({50, 50, 50, 50, 50, 100, 100}));
        EXPECT_EQ(got[7], 200);
        EXPECT_EQ(got[8], 500);
        EXPECT_EQ(gameDataManager::coin, 1150);
    }
}

TEST_F(ChestTest, ANewShowingStartsWithNineClosedChestsAndTheFullPool) {
    box().showBoxUI();
    for (int i = 0; i < 3; ++i)
        box().openBox(i);
    box().showBoxUI();
    ASSERT_EQ(box().ground->childCount(), 9u);
    EXPECT_EQ(box().coinList, boxUI::prizePool());
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(on(chest(i), "box")) << i;
    // Coins from the first showing are kept, so the payout is measured as a difference.
    const int before = gameDataManager::coin;
    box().openBox(0);
    EXPECT_LE(gameDataManager::coin - before, 100) << "the 200 is never among the first seven";
}

TEST_F(ChestTest, AChestOpenedByVideoPaysWhenTheRewardArrivesAndOnlyOnce) {
    host->setRewardAnswer(TestHost::RewardAnswer::OnDemand);
    box().showBoxUI();
    // Uses up the free opening, which turns the other chests to video.
    box().openBox(0);
    const int afterFree = gameDataManager::coin;
    click(chest(5)->find("video"));
    EXPECT_EQ(prizeOf(chest(5)), "") << "closed until the video is watched";
    EXPECT_EQ(gameDataManager::coin, afterFree);
    ASSERT_TRUE(host->deliverReward());
    const std::string prize = prizeOf(chest(5));
    ASSERT_FALSE(prize.empty());
    EXPECT_EQ(gameDataManager::coin, afterFree + std::stoi(prize));
    // A second reward for the same chest (a host answering twice) opens nothing more.
    box().openBox(5);
    EXPECT_EQ(gameDataManager::coin, afterFree + std::stoi(prize));
    // Catches a repeated opening that takes a prize from the list without paying it.
    EXPECT_EQ(box().coinList.size(), 6u);
}

TEST_F(ChestTest, AVideoNotWatchedLeavesTheChestClosed) {
    host->setRewardAnswer(TestHost::RewardAnswer::Never);
    box().showBoxUI();
    box().openBox(0);
    const int coins = gameDataManager::coin;
    click(chest(1)->find("video"));
    EXPECT_EQ(gameDataManager::coin, coins);
    EXPECT_TRUE(on(chest(1), "video"));
}

TEST_F(ChestTest, ARewardAfterTheScreenIsGoneOpensNothing) {
    host->setRewardAnswer(TestHost::RewardAnswer::OnDemand);
    box().showBoxUI();
    box().openBox(0);
    // Saved now, because the screen is destroyed before the reward comes.
    const int coins = gameDataManager::coin;
    click(chest(2)->find("video"));
    engine::destroy(&box().gameObject());
    te.steps(1);
    // True means a reward was still waiting and went out, so the unchanged coins are not due to a
    // missing reward.
    EXPECT_TRUE(host->deliverReward());
    EXPECT_EQ(gameDataManager::coin, coins);
}

TEST_F(ChestTest, ClosingHandsOverToTheWinScreen) {
    box().showBoxUI();
    te.seconds(0.4f);
    click(box(), "closeBtn");
    // Checked before any time passes; the alpha reaches 0 only later, during the fade.
    EXPECT_FALSE(isShown(box())) << "the pointer passes at once";
    EXPECT_TRUE(isShown(win()));
    te.seconds(0.25f);
    EXPECT_FLOAT_EQ(alphaOf(box()), 0.0f);
    EXPECT_EQ(box().ground->childCount(), 9u) << "the chests stay";
}

} // namespace
} // namespace resulttest
