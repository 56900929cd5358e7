// The energy upgrade page, built by the menu's own page builder: both cards'
// levels, values and prices at every level, the buy and video buttons by the
// coin balance, buying with coins and by video (watched or not, late, after
// the page is gone), the top level, the potion's stage and fill, the refresh
// on AddCoin, the saved levels across a reopened store, the show and hide
// animations and the tutorial hand.
#include "game/menu/MenuTestSupport.h"

#include "content/menu/UpgradePage.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/FindObjects.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/EventCenter.h"
#include "game/platform/soundManager.h"
#include "game/tutorial/guideManager.h"
#include "game/upgrade/levelUI.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// The tests only compare which clip object the source holds, so any non-empty samples will do and
// the sound itself does not matter.
std::shared_ptr<engine::AudioClip> clip(const std::string& name) {
    return engine::AudioClip::fromSamples(std::vector<float>(4410, 0.1f), 44100, name);
}

class LevelUITest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        gameDataManager::getData(); // a fresh install: both levels 1, no coins
        guideManager::Instance.reset();
    }
    // The levels and both singletons are static, so they would otherwise carry over into the next
    // test of the process.
    void TearDown() override {
        guideManager::Instance.reset();
        soundManager::current.reset();
        gameDataManager::limitLvL = 0;
        gameDataManager::rateLvL = 0;
        MenuTest::TearDown();
    }

    // The page as the menu scene builds it, under a canvas; started.
    levelUI* build() {
        t.engine.beginConstruction();
        canvas = &makeCanvas()->gameObject();
        GameObject* pages = GameObject::create("pages", canvas);
        GameObject* root = content::menu::buildUpgradePage(pages, nullptr);
        t.engine.endConstruction();
        frame();
        return root->getComponent<levelUI>();
    }
    // The page and everything around it gone.
    void destroyPage() {
        // The page hangs under the canvas, by way of pages, so it goes too. A page pointer a test
        // still holds must not be used after this.
        engine::destroy(canvas);
        canvas = nullptr;
        frame();
    }
    // Built and shown, its animations over.
    levelUI* open() {
        levelUI* page = build();
        page->UIShow();
        // The show animation test finds every position, scale and alpha at its end value after the
        // same 0.4 seconds.
        t.seconds(0.4f);
        return page;
    }

    // Finds an element of a card by name or by a path such as "upBtn/coin". A missing one fails
    // the test here and comes back as null, so each caller checks for null before using it. EXPECT
    // is used because ASSERT needs a function that returns void.
    static GameObject* part(const engine::Ref<GameObject>& card, const char* name) {
        GameObject* c = card.get();
        GameObject* o = c ? c->find(name) : nullptr;
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // The marker text makes a comparison fail with a readable message where a null dereference
    // would end the whole run.
    static std::string textOf(const engine::Ref<GameObject>& card, const char* name) {
        GameObject* o = part(card, name);
        auto* text = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return text ? text->text() : "<no text>";
    }
    // Reads the element's own active flag, not that of its parents. A missing element counts as
    // not shown, but part() has then already failed the test, so a misspelt name cannot satisfy an
    // EXPECT_FALSE.
    static bool shown(const engine::Ref<GameObject>& card, const char* name) {
        GameObject* o = part(card, name);
        return o && o->activeSelf();
    }
    // Presses and releases the pointer on the middle of a card's element.
    void tapOn(const engine::Ref<GameObject>& card, const char* name) {
        GameObject* o = part(card, name);
        // ASSERT leaves only this helper; the calling test runs on with the failure noted.
        ASSERT_NE(o, nullptr);
        tap(onScreen(*o));
    }
    // The store reopened and read again, as a new run would.
    void restart() {
        // No test stores -1, so a right value after getData() must have come from the store and
        // not from what was left in memory.
        gameDataManager::coin = -1;
        gameDataManager::limitLvL = gameDataManager::rateLvL = -1;
        openStore();
        gameDataManager::getData();
    }

    // Set by build() and null again after destroyPage(). A test that builds several pages destroys
    // each one before the next, as only the last canvas is remembered here.
    GameObject* canvas = nullptr;
};

TEST_F(LevelUITest, BothCardsShowTheirLevelsValuesAndPricesAtEveryLevel) {
    struct Row {
        int level;
        const char* now;
        const char* up;
        const char* limitNow;
        const char* limitUp;
        const char* rateNow;
        const char* rateUp;
        int price;
    };
    // The limit is 45 + 5 * level, the rate 1.5 + 0.5 * level and the price 100 doubled for each
    // level after the first: level 4 gives 65, 3.5/s and 100 * 8 = 800. Each row's next values are
    // the following row's current ones, and whole rates are written without a decimal.
    const std::vector<Row> rows = {
        {1, "Lv.1", "Lv.2", "50", "55", "2/s", "2.5/s", 100},
        {2, "Lv.2", "Lv.3", "55", "60", "2.5/s", "3/s", 200},
        {3, "Lv.3", "Lv.4", "60", "65", "3/s", "3.5/s", 400},
        {4, "Lv.4", "Lv.5", "65", "70", "3.5/s", "4/s", 800},
        {5, "Lv.5", "Lv.6", "70", "75", "4/s", "4.5/s", 1600},
        {6, "Lv.6", "Lv.7", "75", "80", "4.5/s", "5/s", 3200},
        {7, "Lv.7", "Lv.8", "80", "85", "5/s", "5.5/s", 6400},
        {8, "Lv.8", "Lv.9", "85", "90", "5.5/s", "6/s", 12800},
        {9, "Lv.9", "Lv.10", "90", "95", "6/s", "6.5/s", 25600},
    };
    levelUI* page = open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        // Both cards get the same level, so one row serves both: they share the level labels and
        // the price and differ only in the value texts.
        gameDataManager::limitLvL = gameDataManager::rateLvL = r.level;
        gameDataManager::coin = r.price; // just enough
        // The fields were written directly, without any event, so the page has to be told to read
        // them again.
        page->showData();
        EXPECT_EQ(page->limitPrice, r.price);
        EXPECT_EQ(page->ratePrice, r.price);
        for (const auto& [card, now, up] : {std::tuple{page->limitFrame, r.limitNow, r.limitUp},
                                            std::tuple{page->rateFrame, r.rateNow, r.rateUp}}) {
            EXPECT_EQ(textOf(card, "nowLv"), r.now);
            EXPECT_EQ(textOf(card, "upLv"), r.up);
            EXPECT_EQ(textOf(card, "nowLimit"), now);
            EXPECT_EQ(textOf(card, "upLimit"), up);
            EXPECT_EQ(textOf(card, "upBtn/coin"), std::to_string(r.price));
            // With the balance equal to the price the buy button must win, which pins the
            // comparison as "at least", not "more than".
            for (const char* name : {"upLv", "upLimit", ">", "upBtn"})
                EXPECT_TRUE(shown(card, name)) << name;
            EXPECT_FALSE(shown(card, "videoBtn"));
            EXPECT_FALSE(shown(card, "max"));
        }
    }
}

TEST_F(LevelUITest, TheTopLevelShowsMaxWithoutButtonsOnThatCardOnly) {
    gameDataManager::rateLvL = 10;
    // Far more than any price, so a hidden buy button can only come from the level and not from
    // the balance.
    gameDataManager::coin = 1000000;
    levelUI* page = open();
    EXPECT_EQ(textOf(page->rateFrame, "nowLv"), "Lv.10");
    EXPECT_EQ(textOf(page->rateFrame, "nowLimit"), "6.5/s");
    EXPECT_TRUE(shown(page->rateFrame, "max"));
    for (const char* name : {"upLv", "upLimit", ">", "upBtn", "videoBtn"})
        EXPECT_FALSE(shown(page->rateFrame, name)) << name;
    // With the next level's texts and the arrow hidden, the current ones stand in the middle of
    // the card, at x = 0. The check on the limit card below shows that they are off centre before
    // the top level.
    EXPECT_EQ(part(page->rateFrame, "nowLv")->rectTransform().anchoredPosition, glm::vec2(0.0f, 55.0f));
    EXPECT_EQ(part(page->rateFrame, "nowLimit")->rectTransform().anchoredPosition, glm::vec2(0.0f, -10.0f));
    // The limit card is still at level 1 and can be bought.
    EXPECT_FALSE(shown(page->limitFrame, "max"));
    EXPECT_TRUE(shown(page->limitFrame, "upBtn"));
    EXPECT_NE(part(page->limitFrame, "nowLv")->rectTransform().anchoredPosition.x, 0.0f);

    // Nothing raises it further or takes coins for it: not the buy, not a
    // video reward that arrives late.
    page->buyUpRate();
    // Called directly, as the reward would do it, to show that the cap holds on this path as well
    // as in the buy.
    page->upRate();
    EXPECT_EQ(gameDataManager::rateLvL, 10);
    EXPECT_EQ(gameDataManager::coin, 1000000);
}

TEST_F(LevelUITest, TheBalanceChoosesBetweenTheBuyAndTheVideoButton) {
    struct Case {
        int coins, level;
        bool buy, video;
    };
    // Each price is tried one coin short and exact: 99 and 100 at level 1, 25599 and 25600 at
    // level 9. At level 10 neither button may show, however many coins there are.
    const std::vector<Case> cases = {
        {0, 1, false, true},     {99, 1, false, true},    {100, 1, true, false},
        {25599, 9, false, true}, {25600, 9, true, false}, {1000000, 10, false, false},
    };
    levelUI* page = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins at level " << c.level);
        gameDataManager::coin = c.coins;
        gameDataManager::limitLvL = c.level;
        page->showData();
        EXPECT_EQ(shown(page->limitFrame, "upBtn"), c.buy);
        EXPECT_EQ(shown(page->limitFrame, "videoBtn"), c.video);
    }
}

TEST_F(LevelUITest, BuyingWithCoinsSpendsTheLevelsPriceAndIsSaved) {
    // One first-level price for each card, so the two purchases below must end at exactly 0.
    gameDataManager::changeCoin(100 + 100);
    levelUI* page = open();
    // A real tap on the screen, so the button's wiring is tested along with the purchase.
    tapOn(page->limitFrame, "upBtn");
    EXPECT_EQ(gameDataManager::limitLvL, 2);
    EXPECT_EQ(gameDataManager::coin, 100);
    EXPECT_EQ(textOf(page->limitFrame, "nowLimit"), "55");
    EXPECT_EQ(textOf(page->limitFrame, "upLimit"), "60");
    EXPECT_EQ(page->limitPrice, 200);
    // 100 left is not enough for the limit's 200, but is for the rate's 100.
    EXPECT_TRUE(shown(page->limitFrame, "videoBtn"));
    EXPECT_TRUE(shown(page->rateFrame, "upBtn"));

    tapOn(page->rateFrame, "upBtn");
    EXPECT_EQ(gameDataManager::rateLvL, 2);
    EXPECT_EQ(gameDataManager::coin, 0);
    EXPECT_EQ(textOf(page->rateFrame, "nowLimit"), "2.5/s");
    EXPECT_TRUE(shown(page->rateFrame, "videoBtn"));
    // Neither purchase may have asked the host for a video.
    EXPECT_EQ(hostCalls("showRewardedVideoAd_ZUL"), 0);

    restart();
    EXPECT_EQ(gameDataManager::limitLvL, 2);
    EXPECT_EQ(gameDataManager::rateLvL, 2);
    EXPECT_EQ(gameDataManager::coin, 0);
}

TEST_F(LevelUITest, AWatchedVideoRaisesTheLevelForFreeAndHidesTheHand) {
    struct Case {
        const char* card;
        const char* name;
        int* level;
    };
    // Each case points at the level its card raises, so the same steps check both cards.
    const std::vector<Case> cases = {
        {"limitFrame", "upLimit_video", &gameDataManager::limitLvL},
        {"rateFrame", "upRate_video", &gameDataManager::rateLvL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nativebridge::resetInstanceForTests();
        // The platform applies to the next instance made, so it has to be set after the reset and
        // before Instance() creates the bridge.
        Nativebridge::setPlatformForNextInstance(Platforms::TT); // reports the button
        Nativebridge* bridge = Nativebridge::Instance();
        bridge->Init();
        // The first case leaves the limit at level 2, in memory and in the store, so both levels
        // start over at 1 here.
        gameDataManager::limitLvL = gameDataManager::rateLvL = 1;
        gameDataManager::isGuide = true;
        auto* manager = GameObject::create("guide")->addComponent<guideManager>();
        manager->tapNum = 8;
        levelUI* page = open();
        // The hand has to be visible first, or finding it hidden after the reward would prove
        // nothing.
        ASSERT_TRUE(page->guideHand->activeSelf());
        GameObject* card =
            c.card == std::string("limitFrame") ? page->limitFrame.get() : page->rateFrame.get();
        tap(onScreen(*card->find("videoBtn")));
        const auto& report = bridge->lastButtonReport();
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(report->at("event_page"), "levelUI");
        EXPECT_EQ(report->at("event_name"), c.name);
        EXPECT_EQ(report->at("event_type"), "1");
        EXPECT_EQ(*c.level, 1); // not until the video is watched

        // Stands in for the host reporting a watched video. Only this call, not the tap, may raise
        // the level.
        bridge->Callback_RewardAd();
        EXPECT_EQ(*c.level, 2);
        EXPECT_EQ(gameDataManager::coin, 0);
        EXPECT_FALSE(page->guideHand->activeSelf());
        EXPECT_EQ(textOf(engine::Ref<GameObject>(card), "nowLv"), "Lv.2");
        restart();
        EXPECT_EQ(*c.level, 2);
        engine::destroy(&manager->gameObject());
        destroyPage();
    }
}

TEST_F(LevelUITest, AVideoNotWatchedOrAnsweredTooLateChangesNothing) {
    // The host takes the request but never answers, like a player who closes the video early.
    host->setRewardAnswer(TestHost::RewardAnswer::Never);
    levelUI* page = open();
    page->videoUpLimit();
    page->VideoUpRate();
    t.seconds(1.0f);
    // One request from each card, so the unchanged levels below are not due to a video that was
    // never asked for.
    EXPECT_EQ(hostCalls("showRewardedVideoAd_ZUL"), 2);
    EXPECT_EQ(gameDataManager::limitLvL, 1);
    EXPECT_EQ(gameDataManager::rateLvL, 1);
    EXPECT_TRUE(shown(page->limitFrame, "videoBtn"));

    // A reward for the rate at level 9 that arrives once it was bought to 10.
    host->setRewardAnswer(TestHost::RewardAnswer::OnDemand);
    // The order matters: the video is requested at level 9, the coins then buy level 10, and only
    // after that is the reward delivered. showData() brings ratePrice to 25600 before the buy. The
    // late reward must not make it level 11.
    gameDataManager::rateLvL = 9;
    page->VideoUpRate();
    gameDataManager::coin = 25600;
    page->showData();
    page->buyUpRate();
    ASSERT_EQ(gameDataManager::rateLvL, 10);
    EXPECT_TRUE(host->deliverReward());
    EXPECT_EQ(gameDataManager::rateLvL, 10);

    // A reward that arrives after the page is gone.
    page->videoUpLimit();
    destroyPage();
    EXPECT_TRUE(host->deliverReward());
    EXPECT_EQ(gameDataManager::limitLvL, 1);
}

TEST_F(LevelUITest, ThePotionShowsTheLimitStageAndFillsWithTheRate) {
    struct Case {
        int level;
        int stage;
        float fill;
    };
    // The stage is the level minus one, held at 3 from level 4 on, and the fill is a thousandth of
    // the level: level 7 gives stage 3 and 0.007.
    const std::vector<Case> cases = {
        {1, 0, 0.001f}, {2, 1, 0.002f}, {3, 2, 0.003f}, {4, 3, 0.004f},
        {5, 3, 0.005f}, {7, 3, 0.007f}, {9, 3, 0.009f}, {10, 3, 0.010f},
    };
    levelUI* page = open();
    GameObject* potion = page->potionModel.get();
    GameObject* lights = page->lightFrame.get();
    ASSERT_NE(potion, nullptr);
    ASSERT_NE(lights, nullptr);
    // Child 0 is always on, and the other twelve are four stages of three children each.
    ASSERT_EQ(potion->childCount(), 13u);
    ASSERT_EQ(lights->childCount(), 4u);
    ASSERT_NE(page->potionShader, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        gameDataManager::limitLvL = gameDataManager::rateLvL = c.level;
        page->showData();
        EXPECT_TRUE(potion->child(0)->activeSelf());
        // Integer division groups the children: 1 to 3 give stage 0, 4 to 6 stage 1, 7 to 9 stage
        // 2 and 10 to 12 stage 3. Exactly one group may be active.
        for (std::size_t i = 1; i <= 12; ++i)
            EXPECT_EQ(potion->child(i)->activeSelf(), static_cast<int>(i - 1) / 3 == c.stage)
                << "child " << i;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(lights->child(i)->activeSelf(), static_cast<int>(i) == c.stage) << "light " << i;
        EXPECT_NEAR(page->potionShader->getFloat("_Fill"), c.fill, 1e-6f);
    }
}

TEST_F(LevelUITest, CoinsFromElsewhereRefreshTheButtonsUntilThePageIsGone) {
    levelUI* page = open();
    ASSERT_TRUE(shown(page->limitFrame, "videoBtn"));
    // Adding the coins is not what refreshes the page here; the broadcast that follows is. 300
    // coins cover the first price of 100 on either card.
    gameDataManager::changeCoin(300); // as the menu's video coins do
    EventCenter::Broadcast(EventType::AddCoin);
    EXPECT_TRUE(shown(page->limitFrame, "upBtn"));
    EXPECT_TRUE(shown(page->rateFrame, "upBtn"));

    // Switched off and on again, it still answers once per broadcast and
    // leaves nothing subscribed when it is destroyed.
    const std::size_t before = EventCenter::ListenerCount(EventType::AddCoin);
    page->gameObject().setActive(false);
    page->gameObject().setActive(true);
    EXPECT_EQ(EventCenter::ListenerCount(EventType::AddCoin), before);
    destroyPage();
    EXPECT_EQ(EventCenter::ListenerCount(EventType::AddCoin), before - 1);
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::AddCoin));
}

TEST_F(LevelUITest, ShowingSlidesTheCardsAndHeaderInAndHidingFadesOut) {
    engine::Audio::setHeadless(true);
    gameDataManager::sound = true;
    auto* sounds = GameObject::create("sounds")->addComponent<soundManager>();
    sounds->openLevelUI = clip("openLevelUI");
    sounds->Popup = clip("Popup");
    // Only built, not opened, so that the hidden state can be checked before UIShow().
    levelUI* page = build();
    auto* group = page->gameObject().getComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->blocksRaycasts());

    // The potion's own camera draws only while the page can be seen.
    engine::Camera* potionCamera = nullptr;
    for (engine::Camera* c : engine::findObjectsOfType<engine::Camera>(true))
        if (c->gameObject().name() == "potionCamera") potionCamera = c;
    ASSERT_NE(potionCamera, nullptr);
    EXPECT_FALSE(potionCamera->enabled());

    page->UIShow();
    EXPECT_EQ(sounds->UISource->clip(), sounds->openLevelUI);
    EXPECT_TRUE(group->blocksRaycasts());
    // Checked with no frame in between: UIShow() itself must put everything at its start. From
    // there the cards rise 40 units to -260, the header drops 50 to -200 and the potion view grows
    // from 0.3 to full size.
    EXPECT_EQ(page->limitFrame->rectTransform().anchoredPosition, glm::vec2(-180.0f, -300.0f));
    EXPECT_EQ(page->rateFrame->rectTransform().anchoredPosition, glm::vec2(180.0f, -300.0f));
    GameObject* header = page->gameObject().find("upFrame");
    GameObject* view = page->gameObject().find("RawImage");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(header->rectTransform().anchoredPosition, glm::vec2(0.0f, -150.0f));
    EXPECT_NEAR(view->transform().localScale().x, 0.3f, 1e-5f);
    t.seconds(0.4f);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(page->limitFrame->rectTransform().anchoredPosition.y, -260.0f, 1e-3f);
    EXPECT_NEAR(page->rateFrame->rectTransform().anchoredPosition.y, -260.0f, 1e-3f);
    EXPECT_NEAR(header->rectTransform().anchoredPosition.y, -200.0f, 1e-3f);
    EXPECT_NEAR(view->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_TRUE(potionCamera->enabled());

    gameDataManager::coin = 100;
    // The level 1 price of 100 was set when the page was shown, so the exact balance is enough,
    // and the purchase replaces the opening sound.
    page->buyUpLimit();
    EXPECT_EQ(sounds->UISource->clip(), sounds->Popup);

    page->UIHide();
    // The fade must still be running at 0.15 seconds and be over by 0.4. Until it ends the page
    // keeps blocking touches, so none reach what lies behind it.
    t.seconds(0.15f);
    EXPECT_TRUE(group->blocksRaycasts()); // still fading
    t.seconds(0.25f);
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-4f);
    EXPECT_FALSE(group->blocksRaycasts());
    // The camera gets one more frame to follow the faded group before it is checked.
    frame();
    EXPECT_FALSE(potionCamera->enabled());
}

TEST_F(LevelUITest, TheHandShowsOnlyWhileTheTutorialIsPastStepSeven) {
    struct Case {
        bool guide;
        int tapNum;
        bool manager;
        bool hand;
    };
    // Step 8 shows the hand and step 7 does not. A later step without the tutorial flag keeps it
    // hidden, and so does the flag without a manager.
    const std::vector<Case> cases = {
        {true, 8, true, true},   {true, 7, true, false},  {false, 9, true, false},
        {false, 8, true, false}, {true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "isGuide " << c.guide << ", tapNum " << c.tapNum);
        gameDataManager::isGuide = c.guide;
        guideManager* manager = nullptr;
        if (c.manager) {
            manager = GameObject::create("guide")->addComponent<guideManager>();
            manager->tapNum = c.tapNum;
            gameDataManager::isGuide = c.guide; // the manager sets it from the store
        }
        // The hand is settled by building the page alone, without UIShow(), so the manager and the
        // flag must be in place before this.
        levelUI* page = build();
        EXPECT_EQ(page->guideHand->activeSelf(), c.hand);
        if (manager) engine::destroy(&manager->gameObject());
        destroyPage();
        // Clears the instance so that the last case, which makes no manager, does not find the one
        // before it.
        guideManager::Instance.reset();
    }
}

TEST_F(LevelUITest, RegistersWithTheMenuAsItsUpgradePage) {
    t.engine.beginConstruction();
    // The menu has to exist before the page is built, because the page looks it up and enters
    // itself in levelUIcs.
    auto* menu = GameObject::create("mainUI")->addComponent<mainUI>();
    t.engine.endConstruction();
    levelUI* page = build();
    EXPECT_EQ(menu->levelUIcs.get(), page);
    EXPECT_EQ(menu->LevelUI.get(), nullptr); // built without the menu here
}

} // namespace
