// The menu shell: opening on the stage page, tab and swipe rules with the
// 0.2 s lock, the coin text, the rewarded-video coins and the full-screen ad
// on coming back from a battle during the tutorial.
#include "MenuTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/menu/mainUI.h"

#include <vector>

namespace {

using engine::GameObject;

// A page that records what the shell asked of it.
class recordingPage final : public menuPage {
public:
    void UIShow() override { log.push_back(true); }
    void UIHide() override { log.push_back(false); }
    // The last request decides; a page that was never asked counts as not shown.
    [[nodiscard]] bool shown() const { return !log.empty() && log.back(); }
    std::vector<bool> log;
};

class MainUITest : public menutest::MenuTest {
protected:
    // Builds the object tree the shell works on. The shell's references are assigned after
    // addComponent but before endConstruction, so they are in place by the time frames run. Index
    // i in pages is page id i: 0 is cardUIcs, 1 is checkUIcs and 2 is levelUIcs.
    mainUI* build() {
        t.engine.beginConstruction();
        GameObject* root = GameObject::create("mainUI");
        root->addComponent<engine::ui::CanvasGroup>();
        auto* ui = root->addComponent<mainUI>();
        GameObject* up = GameObject::create("UpFrame", root);
        GameObject* coinF = GameObject::create("coinF", up);
        coin = GameObject::create("coinText", coinF)->addComponent<engine::ui::Text>();
        GameObject* down = GameObject::create("DownFrame", root);
        GameObject::create("choice", down);
        GameObject* labels = GameObject::create("choiceLabel", down);
        GameObject::create("clickAnimators", down);
        GameObject* choiceF = GameObject::create("ChoiceF", down);
        GameObject::create("a", choiceF);
        GameObject::create("b", choiceF);
        for (int i = 0; i < 3; ++i)
            GameObject::create("label", labels);
        ui->UpFrame = up;
        ui->DownFrame = down;
        GameObject* snow = GameObject::create("snowEffect", root);
        ui->snowEffect = snow;
        for (int i = 0; i < 3; ++i)
            pages[i] = GameObject::create("page", root)->addComponent<recordingPage>();
        ui->cardUIcs = pages[0];
        ui->checkUIcs = pages[1];
        ui->levelUIcs = pages[2];
        t.engine.endConstruction();
        return ui;
    }
    // Up to the moment the menu has come up and its first page change is over.
    mainUI* open() {
        mainUI* ui = build();
        // The opening change starts after a tenth of a second, with one step to spare; the 0.3 s
        // further down then outlast the 0.2 s lock.
        t.seconds(0.1f);
        t.steps(1);
        EXPECT_EQ(ui->NowPageId, 1);
        t.seconds(0.3f);
        EXPECT_TRUE(ui->canClick);
        return ui;
    }
    [[nodiscard]] float labelY(const mainUI* ui, int i) const {
        return ui->DownFrame->find("choiceLabel")
            ->child(static_cast<std::size_t>(i))
            ->rectTransform()
            .anchoredPosition.y;
    }

    engine::ui::Text* coin = nullptr;
    recordingPage* pages[3] = {};
};

TEST_F(MainUITest, OpensOnTheStagePageAfterATenthOfASecond) {
    mainUI* ui = build();
    frame();
    // -1 means no page has been opened yet. Both frames wait 100 units off their final place at 0,
    // one above and one below.
    EXPECT_EQ(ui->NowPageId, -1);
    EXPECT_EQ(ui->UpFrame->rectTransform().anchoredPosition.y, 100.0f);
    EXPECT_EQ(ui->DownFrame->rectTransform().anchoredPosition.y, -100.0f);
    t.seconds(0.1f);
    t.steps(1);
    EXPECT_EQ(ui->NowPageId, 1);
    EXPECT_FALSE(ui->canClick);
    t.seconds(0.6f);
    EXPECT_TRUE(ui->canClick);
    EXPECT_TRUE(pages[1]->shown());
    EXPECT_FALSE(pages[0]->shown());
    EXPECT_FALSE(pages[2]->shown());
    EXPECT_TRUE(ui->snowEffect->activeSelf());
    EXPECT_NEAR(ui->UpFrame->rectTransform().anchoredPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(ui->DownFrame->rectTransform().anchoredPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(ui->gameObject().getComponent<engine::ui::CanvasGroup>()->alpha(), 1.0f, 1e-3f);
    // The chosen page's label is raised to -65, while the other two rest at -110.
    EXPECT_NEAR(labelY(ui, 1), -65.0f, 1e-3f);
    EXPECT_NEAR(labelY(ui, 0), -110.0f, 1e-3f);
    EXPECT_NEAR(labelY(ui, 2), -110.0f, 1e-3f);
    EXPECT_NEAR(ui->DownFrame->find("choice")->rectTransform().anchoredPosition.x, 0.0f, 1e-3f);
}

TEST_F(MainUITest, SwipesMoveOnePageAndStopAtTheEnds) {
    struct Case {
        int from;
        float down, up;
        int expected;
    };
    const std::vector<Case> cases = {
        {1, 100, 300, 2}, // release to the right: next page
        {1, 300, 100, 0}, // to the left: previous page
        {1, 200, 200, 0}, // a tap counts as a swipe to the left
        {2, 100, 300, 2}, // past the last page: nothing
        {0, 300, 100, 0}, // before the first page: nothing
    };
    for (const Case& c : cases) {
        mainUI* ui = open();
        // open() already ends on page 1. The other starts are reached by a page change, whose lock
        // must run out before the swipe.
        if (c.from != 1) {
            ui->changePage(c.from);
            t.seconds(0.3f);
        }
        ui->touchDown(c.down);
        ui->touchUp(c.up);
        EXPECT_EQ(ui->NowPageId, c.expected) << c.from << " " << c.down << "->" << c.up;
        // For {2, 100, 300, 2} nothing changes, so canClick is still true at once; for {1, 100,
        // 300, 2} the change to page 2 has just locked it.
        EXPECT_EQ(ui->canClick, c.expected == c.from) << "a change locks, no change leaves swipes on";
        t.seconds(0.3f);
        EXPECT_TRUE(ui->canClick);
        EXPECT_TRUE(pages[c.expected]->shown());
        EXPECT_EQ(ui->snowEffect->activeSelf(), c.expected == 1);
        destroy(&ui->gameObject());
        frame();
    }
}

TEST_F(MainUITest, InputDuringThePageAnimationIsIgnored) {
    mainUI* ui = open();
    ui->changePage(2);
    // Half of the 0.2 s lock has passed, so both the tab press and the swipe below fall inside it.
    t.seconds(0.1f);
    ui->changePage(0); // a tab press
    EXPECT_EQ(ui->NowPageId, 2);
    // A marker value that an accepted press would overwrite with 400. The release at 10 lies left
    // of either value, so without the lock it would count as a swipe from page 2 to page 1.
    ui->downPosX = 50;
    ui->touchDown(400);
    EXPECT_EQ(ui->downPosX, 50.0f) << "a press during the animation is not remembered";
    ui->touchUp(10);
    EXPECT_EQ(ui->NowPageId, 2);
    t.seconds(0.15f);
    EXPECT_TRUE(ui->canClick);
    ui->touchDown(300);
    ui->touchUp(100);
    EXPECT_EQ(ui->NowPageId, 1);
}

TEST_F(MainUITest, ChoosingTheShownPageDoesNothing) {
    mainUI* ui = open();
    // Taken after opening, which itself logs a show; an unchanged count means the page was neither
    // shown again nor hidden.
    const auto before = pages[1]->log.size();
    ui->changePage(1);
    EXPECT_TRUE(ui->canClick);
    EXPECT_EQ(pages[1]->log.size(), before);
}

TEST_F(MainUITest, CoinTextHasOneSeparatorBeforeTheLastThreeDigits) {
    struct Case {
        int coins;
        const char* text;
    };
    // Only the last three digits are split off: 1234567 gives 1234,567 and not 1,234,567, and
    // values below 1000 stay as they are.
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{25300, "25,300"},
                          Case{1234567, "1234,567"}})
        EXPECT_EQ(mainUI::coinText(c.coins), c.text) << c.coins;

    build();
    gameDataManager::coin = 4321;
    frame();
    EXPECT_EQ(coin->text(), "4,321");
}

TEST_F(MainUITest, RewardedVideoPaysThreeHundredCoinsOncePerWatch) {
    // OnDemand leaves the reward open until deliverReward, so the test can see that asking for the
    // video pays nothing by itself.
    host->setRewardAnswer(TestHost::RewardAnswer::OnDemand);
    mainUI* ui = open();
    ui->videoCoin();
    EXPECT_EQ(gameDataManager::coin, 0);
    EXPECT_TRUE(host->deliverReward());
    frame();
    EXPECT_EQ(gameDataManager::coin, 300);
    ASSERT_EQ(hostCalls("showTips_ZUL"), 1);
    for (const auto& call : host->calls()) {
        if (call.method == "showTips_ZUL") {
            EXPECT_EQ(call.args, std::vector<HostValue>{HostValue(std::string("获得300金币!"))});
        }
    }
    // The delivery used up the request; another reward needs another videoCoin call.
    EXPECT_FALSE(host->deliverReward()) << "one request, one reward";
    ui->videoCoin();
    EXPECT_TRUE(host->deliverReward());
    frame();
    EXPECT_EQ(gameDataManager::coin, 600);
    // The new total is also written to the settings store, not just kept in memory.
    EXPECT_EQ(engine::storage::settings().getInt("coin", 0), 600);
}

TEST_F(MainUITest, BackFromABattleShowsTheFullAdOnlyDuringTheTutorial) {
    struct Case {
        bool guide, back;
        int ads;
        bool backAfter;
    };
    for (const Case& c :
         {Case{true, true, 1, false}, Case{false, true, 0, true}, Case{true, false, 0, false}}) {
        // The flags go in before the menu is opened, since it acts on them while coming up.
        gameDataManager::isGuide = c.guide;
        gameDataManager::isBackMain = c.back;
        // The host is shared by the cases, so earlier calls would add to this one's count.
        host->clearCalls();
        mainUI* ui = open();
        t.seconds(0.5f);
        EXPECT_EQ(hostCalls("showFullAd"), c.ads) << c.guide << c.back;
        // The return mark is used up only together with the ad: outside the tutorial it stays set.
        EXPECT_EQ(gameDataManager::isBackMain, c.backAfter);
        destroy(&ui->gameObject());
        frame();
    }
}

} // namespace
