// The card page's part in the tutorial: asking for the due step once the page
// has faded in and when the card of type 2 is picked, aiming the menu's two
// card overlays at that card, completing the drag step when the card is
// dropped into the queue at step 6, and the page's pointing hand.
#include "CardsTestSupport.h"

#include "engine/storage/SettingsStore.h"

namespace {

using cardtest::CardPageTest;
using engine::GameObject;

class CardTutorialTest : public CardPageTest {
protected:
    // A tutorial state machine whose stored progress is step.
    void startTutorial(int step) {
        engine::storage::settings().setInt(guideManager::kStoreKey, step);
        GameObject* o = GameObject::create("guideManager");
        manager = o->addComponent<guideManager>();
        frame();
    }
    void TearDown() override {
        if (guideManager* m = manager.get()) destroy(&m->gameObject());
        frame();
        gameDataManager::isGuide = false;
        CardPageTest::TearDown();
    }
    engine::Ref<guideManager> manager;
};

TEST_F(CardTutorialTest, AsksForTheDueStepOnceThePageHasFadedIn) {
    build();
    countGuideTests();
    menu->changePage(0);
    t.seconds(0.48f);
    EXPECT_EQ(guideTests, 0) << "not before the fade-in ends";
    t.seconds(0.04f);
    EXPECT_EQ(guideTests, 1);
    // Shown again later, it asks again.
    menu->changePage(1);
    t.seconds(0.5f);
    menu->changePage(0);
    t.seconds(0.6f);
    EXPECT_EQ(guideTests, 2);
}

TEST_F(CardTutorialTest, PickingTheCardOfType2AsksForTheNextStepDuringTheTutorialOnly) {
    struct Case {
        const char* name;
        bool tutorial;
        bool queueCard;
        int typeIndex;
        int expected;
    };
    const std::vector<Case> cases = {
        {"type 2 in the collection, tutorial running", true, false, 2, 1},
        {"another type", true, false, 3, 0},
        {"type 2 in the queue", true, true, 2, 0},
        {"tutorial over", false, false, 2, 0},
    };
    for (const Case& c : cases) {
        type(2).ISGet = 1;
        gameDataManager::BattleQueue =
            c.queueCard ? std::vector<int>{3, 1, 0, 0, 0} : std::vector<int>{2, 1, 0, 0, 0};
        open();
        gameDataManager::isGuide = c.tutorial;
        countGuideTests();
        guideTests = 0;
        cardPre* card = c.queueCard ? page->queueCard(0) : page->gridCard(c.typeIndex);
        tap(screenOf(card));
        EXPECT_EQ(guideTests, c.expected) << c.name;
        // Closing the panel again asks nothing.
        tap(screenOf(card));
        EXPECT_EQ(guideTests, c.expected) << c.name;
        closePage();
        gameDataManager::isGuide = false;
    }
}

TEST_F(CardTutorialTest, TheCardOverlaysAimAtTheCardOfType2) {
    for (bool tutorial : {true, false}) {
        gameDataManager::isGuide = tutorial;
        open();
        GameObject* card = &page->gridCard(2)->gameObject();
        EXPECT_EQ(overlayPass(2)->target.get(), tutorial ? card : nullptr);
        EXPECT_EQ(overlayPass(3)->target.get(), tutorial ? card : nullptr);
        EXPECT_TRUE(overlayPass(2)->clickEvent) << "the pick step passes clicks";
        EXPECT_EQ(overlayPass(3)->clickEvent, !tutorial) << "the drag step passes presses only";
        closePage();
    }
}

TEST_F(CardTutorialTest, DroppingTheCardAtTheDragStepCompletesIt) {
    struct Case {
        const char* name;
        int storedStep;
        bool completes;
    };
    const std::vector<Case> cases = {
        {"at the drag step", 6, true},
        {"one step early", 5, false},
        {"tutorial over", 9, false},
    };
    for (const Case& c : cases) {
        type(2).ISGet = 1;
        startTutorial(c.storedStep);
        build();
        countGuideTests();
        show();
        GameObject* dragOverlay = menu->GuideFrame->child(3);
        // As the tutorial shows it while it runs.
        dragOverlay->setActive(gameDataManager::isGuide);
        const bool overlayShown = dragOverlay->activeSelf();
        guideTests = 0;
        // Through the overlay: its pass-through hands the press to the card.
        cardPre* mage = page->gridCard(2);
        const glm::vec2 from = screenOf(mage);
        drag(from, rowPoint({cardUI::slotX(2), 0}));
        EXPECT_EQ(queue(), (std::vector<int>{2, 1, 3, 0, 0})) << c.name;
        EXPECT_EQ(manager->tapNum, c.completes ? 7 : c.storedStep) << c.name;
        EXPECT_EQ(dragOverlay->activeSelf(), overlayShown && !c.completes) << c.name;
        EXPECT_EQ(shown(page->guideHand.get()), c.completes) << c.name;
        EXPECT_EQ(guideTests, c.completes ? 1 : 0) << c.name;
        closePage();
        destroy(&manager->gameObject());
        frame();
        gameDataManager::isGuide = false;
        gameDataManager::BattleQueue = {2, 1, 0, 0, 0};
        type(2).ISGet = 0;
    }
}

TEST_F(CardTutorialTest, AWatchedLevelUpVideoPutsTheHandAway) {
    for (bool fromQueueCard : {false, true}) {
        open();
        page->guideHand->setActive(true);
        cardPre* queued = page->queueCard(0);
        if (fromQueueCard) {
            tap(onScreen(*queued->gameObject().find("videoUp")));
        } else {
            tap(screenOf(page->gridCard(queued->id)));
            t.seconds(0.25f);
            tap(onScreen(*page->down_controlBan->find("videoLevelBtn")));
        }
        EXPECT_TRUE(shown(page->guideHand.get())) << "not before the reward";
        ASSERT_TRUE(host->deliverReward());
        EXPECT_FALSE(shown(page->guideHand.get()));
        EXPECT_EQ(static_cast<int>(type(queued->id).LV), 2);
        closePage();
        type(1) = table->initData[1];
    }
}

TEST_F(CardTutorialTest, TheCardStepsPlayThroughTheMenusOwnOverlays) {
    realOverlays = true;
    type(2).ISGet = 1;
    startTutorial(5);
    open(); // the page has faded in and asked for step 5
    GameObject* pick = menu->GuideFrame->child(2);
    GameObject* move = menu->GuideFrame->child(3);
    cardPre* mage = page->gridCard(2);
    ASSERT_TRUE(pick->activeInHierarchy()) << "the pick step shows on the card page";
    t.seconds(0.3f); // its spotlight has closed in on the card
    // A tap through the overlay picks the card: the step is done, the panel
    // opens and the card asks for the drag step.
    tap(screenOf(mage));
    EXPECT_EQ(manager->tapNum, 6);
    t.seconds(0.3f);
    EXPECT_TRUE(cardUI::isOpen(page->down_controlBan.get()));
    EXPECT_TRUE(move->activeInHierarchy());
    t.seconds(0.3f);
    // The drag step lets presses through, not clicks: a tap on the card
    // neither completes it nor reaches the card.
    tap(screenOf(mage));
    t.seconds(0.3f);
    EXPECT_EQ(manager->tapNum, 6);
    EXPECT_TRUE(move->activeInHierarchy());
    EXPECT_TRUE(cardUI::isOpen(page->down_controlBan.get()));
    // A drag through the second overlay puts the card into the queue.
    drag(screenOf(mage), rowPoint({cardUI::slotX(2), 0}));
    EXPECT_EQ(queue(), (std::vector<int>{2, 1, 3, 0, 0}));
    EXPECT_EQ(manager->tapNum, 7);
    EXPECT_FALSE(move->activeSelf());
    EXPECT_TRUE(shown(page->guideHand.get()));
}

} // namespace
