// The hand-over from the battle's end to the result screens: 2 s of game time
// after the last blow the chest screen (the share screen on the mini-game host)
// or the lose screen opens; closing the chest screen opens the win screen.
#include "result_fixture.h"

#include "game/battle/gamePlayManager.h"

namespace resulttest {
namespace {

// The director of a battle without a battlefield, running once its set-up is over.
class HandOverTest : public ResultTest {
protected:
    engine::Ref<gamePlayManager> gm;

    void SetUp() override {
        ResultTest::SetUp();
        gameDataManager::Level = {3, 1, 1};
        for (int n = 1; n <= 4; ++n)
            stage(n).unit1 = stage(n).unit2 = stage(n).unit3 = stage(n).unit4 = 0;
        GameObject* director = GameObject::create("gamePlayManager");
        gm = director->addComponent<gamePlayManager>();
        GameObject* black = GameObject::create("blackPanel", canvas.get());
        black->setActive(false);
        gm->blackPanel = black;
        te.steps(1);
        te.seconds(gamePlayManager::kStartDelay);
        ASSERT_TRUE(gm->canClick);
    }

    // The screens that take the pointer now, by name.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        if (isShown(share())) out.emplace_back("shareUI");
        if (isShown(box())) out.emplace_back("boxUI");
        if (isShown(win())) out.emplace_back("winUI");
        if (isShown(lose())) out.emplace_back("loseUI");
        return out;
    }
};

TEST_F(HandOverTest, AWinOpensTheChestsAfterTwoGameSecondsAndThenTheWinScreen) {
    gm->gameOver(1);
    te.seconds(3.9f); // 2 s of game time at half speed
    EXPECT_TRUE(shown().empty());
    te.seconds(0.2f);
    EXPECT_EQ(shown(), std::vector<std::string>({"boxUI"}));
    EXPECT_EQ(box().ground->childCount(), 9u);
    EXPECT_TRUE(gm->blackPanel->activeSelf());
    EXPECT_FALSE(share().sharePic->sprite().valid()) << "no screenshot off the mini-game host";

    click(box(), "closeBtn");
    EXPECT_EQ(shown(), std::vector<std::string>({"winUI"}));
    EXPECT_EQ(textOf(win(), "nextNum"), "4");
    EXPECT_EQ(win().reword, stage(4).reword);
}

TEST_F(HandOverTest, ALossOpensTheLoseScreenAfterTwoGameSeconds) {
    gm->gameOver(0);
    te.seconds(1.9f);
    EXPECT_TRUE(shown().empty());
    te.seconds(0.2f);
    EXPECT_TRUE(shown().empty()) << "the slow motion doubles the wait";
    te.seconds(2.0f);
    EXPECT_EQ(shown(), std::vector<std::string>({"loseUI"}));
    EXPECT_EQ(gameDataManager::coin, 0);
}

class HandOverOnTTTest : public HandOverTest {
protected:
    void SetUp() override {
        platform = Platforms::TT;
        HandOverTest::SetUp();
    }
};

TEST_F(HandOverOnTTTest, AWinOpensTheShareScreenWhoseClosingOpensTheChests) {
    gm->gameOver(1);
    te.seconds(4.1f);
    EXPECT_EQ(shown(), std::vector<std::string>({"shareUI"}));
    EXPECT_EQ(box().ground->childCount(), 0u);
    click(share(), "closeBtn");
    EXPECT_EQ(shown(), std::vector<std::string>({"boxUI"}));
    EXPECT_EQ(box().ground->childCount(), 9u);
}

} // namespace
} // namespace resulttest
