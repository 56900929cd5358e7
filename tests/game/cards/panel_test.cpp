// The card page's detail panels: which parts they show for each state of a
// card, opening and closing (tapping the same card twice, the other kind of
// card, the grid rows making room), unlocking and levelling up for coins or
// by video, the max level, and the refresh when coins arrive.
#include "CardsTestSupport.h"

#include "engine/storage/Files.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using cardtest::CardPageTest;
using engine::GameObject;

// The parts of a panel whose visibility depends on the card.
const std::vector<std::string> kParts = {"price",    "coin",          ">",       "upNum",
                                         "levelBtn", "videoLevelBtn", "coinBtn", "vidoBtn",
                                         "upBtn",    "downBtn",       "lvLock",  "modelImage"};

// The result follows the order of kParts, and the comparison with a case's expected list is by
// position, so a case must name its parts in kParts order. A part the panel does not have is
// skipped in the same way as a hidden one. The check reads the part's own active flag and says
// nothing about whether the panel itself is open; callers check that separately.
std::vector<std::string> shownParts(GameObject* ban) {
    std::vector<std::string> out;
    for (const std::string& p : kParts)
        if (GameObject* o = ban->find(p); o && o->activeSelf()) out.push_back(p);
    return out;
}

// Each case sets the coins, the queue and the record first, then builds a page from them, taps one
// card and compares the whole list of visible parts. Comparing the whole list also catches a part
// that should have been hidden.
TEST_F(CardPageTest, PanelsShowWhatFitsTheCard) {
    struct Case {
        const char* name;
        int typeIndex;
        bool queueCard; // tapped in the queue row, else in the grid
        int coin;
        // Queue slots hold the type index plus one, with 0 for a free slot: {2, 1, 0, 0, 0} is
        // type 1 in slot 0 and type 0 in slot 1. typeIndex itself counts from zero.
        std::vector<int> queue;
        std::function<void(soliderAttribute&)> setUp;
        std::vector<std::string> shown;
        std::string nameText; // "" : the type's own name
    };
    const auto owned = [](soliderAttribute& r) { r.ISGet = 1; };
    // The pairs of cases sit on either side of a price. A level 1 card costs 100 to level up, so
    // 100 coins give levelBtn and 99 give videoLevelBtn; a card sold for 300 gives coinBtn at 300
    // and vidoBtn at 299. Having exactly the price is enough.
    const std::vector<Case> cases = {
        {"owned, can pay, not queued",
         2,
         false,
         100,
         {2, 1, 0, 0, 0},
         owned,
         {"price", "coin", ">", "upNum", "levelBtn", "upBtn", "modelImage"},
         ""},
        {"owned, too poor: video level-up",
         2,
         false,
         99,
         {2, 1, 0, 0, 0},
         owned,
         {"price", "coin", ">", "upNum", "videoLevelBtn", "upBtn", "modelImage"},
         ""},
        {"queued: no add button in the grid panel",
         1,
         false,
         100,
         {2, 1, 0, 0, 0},
         nullptr,
         {"price", "coin", ">", "upNum", "levelBtn", "modelImage"},
         ""},
        {"queue panel with two cards: remove button",
         1,
         true,
         0,
         {2, 1, 0, 0, 0},
         nullptr,
         {"price", "coin", ">", "upNum", "videoLevelBtn", "downBtn", "modelImage"},
         ""},
        {"queue panel with one card: no remove button",
         1,
         true,
         0,
         {2, 0, 0, 0, 0},
         nullptr,
         {"price", "coin", ">", "upNum", "videoLevelBtn", "modelImage"},
         ""},
        {"max level: nothing to level",
         0,
         false,
         100000,
         {2, 1, 0, 0, 0},
         [](soliderAttribute& r) {
             // Assigning a new record replaces every field, so the owned flag has to be set after
             // it. The 100000 coins make sure that the level buttons are missing because of the
             // level and not for lack of money.
             r = LogiTool::getNewSoliderAttribute(0, 10);
             r.ISGet = 1;
         },
         {"modelImage"},
         ""},
        {"coin-locked, 300 coins of 300",
         2,
         false,
         300,
         {2, 1, 0, 0, 0},
         [](soliderAttribute& r) { sellForCoins(r, 300); },
         {"price", "coin", "coinBtn", "modelImage"},
         ""},
        {"coin-locked, 299 coins: video instead",
         2,
         false,
         299,
         {2, 1, 0, 0, 0},
         [](soliderAttribute& r) { sellForCoins(r, 300); },
         {"price", "coin", "vidoBtn", "modelImage"},
         ""},
        {"video-locked", 3, false, 5000, {2, 1, 0, 0, 0}, nullptr, {"vidoBtn", "modelImage"}, ""},
        {"level-locked: the hint and the video",
         6,
         false,
         5000,
         {2, 1, 0, 0, 0},
         nullptr,
         {"vidoBtn", "lvLock"},
         "???"},
    };
    for (const Case& c : cases) {
        // These must be in place before open(), because the test sends no refresh afterwards: the
        // page has to pick them up while it is being built and shown.
        gameDataManager::coin = c.coin;
        gameDataManager::BattleQueue = c.queue;
        if (c.setUp) c.setUp(type(c.typeIndex));
        open();
        cardPre* card = nullptr;
        if (c.queueCard) {
            // The slot is searched by type, as slot order differs from type order: with {2, 1, 0,
            // 0, 0}, type 1 is in slot 0. If the type is not queued, card stays null and the
            // assertion below ends the test.
            for (int s = 0; s < page->queueCardCount(); ++s)
                if (page->queueCard(s)->id == c.typeIndex) card = page->queueCard(s);
        } else {
            card = page->gridCard(c.typeIndex);
        }
        ASSERT_NE(card, nullptr) << c.name;
        tap(screenOf(card));
        t.seconds(0.25f);
        // The two panels exclude each other, so the one that belongs to the tapped kind of card
        // must be open and the other closed.
        GameObject* ban = c.queueCard ? page->up_controlBan.get() : page->down_controlBan.get();
        GameObject* other = c.queueCard ? page->down_controlBan.get() : page->up_controlBan.get();
        EXPECT_TRUE(cardUI::isOpen(ban)) << c.name;
        EXPECT_FALSE(cardUI::isOpen(other)) << c.name;
        EXPECT_EQ(shownParts(ban), c.shown) << c.name;
        const soliderAttribute& r = type(c.typeIndex);
        EXPECT_EQ(textOf(ban->find("name")), c.nameText.empty() ? r.CN : c.nameText) << c.name;
        // The model of the type, and only that one.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(shown(page->modelFrame->child(static_cast<std::size_t>(i))), i == c.typeIndex)
                << c.name;
        // The hints are children of lvLock and exactly one may be visible. Child k belongs to type
        // k + 4: for type 6 the sum 6 + 1 - 5 gives child 2.
        if (cardUI::isOpen(ban) && shown(ban->find("lvLock"))) {
            GameObject* hints = ban->find("lvLock");
            for (std::size_t k = 0; k < hints->childCount(); ++k)
                EXPECT_EQ(shown(hints->child(k)), static_cast<int>(k) == c.typeIndex + 1 - 5) << c.name;
        }
        // The page goes before the next case builds its own, and the table is then put back to its
        // initial records. Without that, the owned flag or the price written by one case would
        // still be there in the next, which often uses the same type 2.
        closePage();
        for (int t = 0; t < 9; ++t)
            type(t) = table->initData[static_cast<std::size_t>(t)];
    }
}

// At level 3 the combat power is 400 and the next level costs the same 400, while upNum shows the
// power reached after the level-up, 800. The figures double with each level: 100, 200, 400, 800.
TEST_F(CardPageTest, PanelTextsInBothLanguages) {
    type(2) = LogiTool::getNewSoliderAttribute(2, 3);
    type(2).ISGet = 1;
    for (bool english : {false, true}) {
        // The page is built again for each language, so the test covers texts written during
        // opening and not a switch of language on a live page.
        gameDataManager::isEnglish = english;
        open();
        tap(screenOf(page->gridCard(2)));
        t.seconds(0.25f);
        GameObject* ban = page->down_controlBan.get();
        EXPECT_EQ(textOf(ban->find("name")), english ? "Mage" : "法师");
        EXPECT_EQ(textOf(ban->find("ceNum")), english ? "CE:400" : "战力:400");
        EXPECT_EQ(textOf(ban->find("Lv")), english ? "Lv.3" : "等级:3");
        EXPECT_EQ(textOf(ban->find("upNum")), "800");
        EXPECT_EQ(textOf(ban->find("price")), "400");
        // The label on the card is formatted apart from the one in the panel: "Lv 3" with a space
        // here, "Lv.3" with a dot there. A shared format would break one of the two checks.
        EXPECT_EQ(textOf(&page->gridCard(2)->LvLabel->gameObject()), english ? "Lv 3" : "等级 3");
        closePage();
    }
}

// The test is one continuous session: each step starts from the layout the step before it left
// behind, so the order of the taps matters. At rest row 0 is at y 200 and row 1 at y 0.
TEST_F(CardPageTest, TappingOpensAndClosesThePanelsAndMovesTheRows) {
    type(6).ISGet = 1;
    open();
    GameObject* down = page->down_controlBan.get();
    GameObject* up = page->up_controlBan.get();
    // The seventh card (position 6, row 1): row 1 to y 200, row 0 to y 400.
    tap(screenOf(page->gridCard(6)));
    t.seconds(0.25f);
    EXPECT_TRUE(cardUI::isOpen(down));
    // Both rows rise by 200, which opens a gap below the row of the tapped card. Positions 0 to 4
    // form row 0 and 5 to 8 row 1, hence the split at 5.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(pos(page->gridCard(i)).y, i < 5 ? 400.0f : 200.0f, 1e-3f) << i;
    // The panel's pointer takes the x of the tapped card. Position 6 is the second column of its
    // row, so that is -145.
    EXPECT_NEAR(down->find("point")->rectTransform().anchoredPosition.x, pos(page->gridCard(6)).x, 1e-3f);
    EXPECT_TRUE(shown(page->gridCard(6)->clickK.get()));
    // The same card again closes the panel; the rows go back.
    tap(screenOf(page->gridCard(6)));
    t.seconds(0.25f);
    EXPECT_FALSE(cardUI::isOpen(down));
    // Closing must also clear the selection. A card left in chocieCard would make the next tap on
    // it look like a second tap.
    EXPECT_EQ(page->chocieCard.get(), nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(pos(page->gridCard(i)).y, page->cardPosY(i), 1e-3f) << i;

    // A card of row 0 pushes row 1 down below the panel.
    tap(screenOf(page->gridCard(1)));
    t.seconds(0.25f);
    // Row 0 keeps its resting height here and row 1 alone moves, from 0 to -250, because the panel
    // opens between the two rows.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(pos(page->gridCard(i)).y, i < 5 ? 200.0f : -250.0f, 1e-3f) << i;
    // A queue card closes the grid panel, opens its own and moves the lower half away.
    tap(screenOf(page->queueCard(0)));
    t.seconds(0.25f);
    EXPECT_FALSE(cardUI::isOpen(down));
    EXPECT_TRUE(cardUI::isOpen(up));
    // The lower half rests at -560 and goes down by 240 to make room for the queue panel; closing
    // that panel has to restore exactly -560.
    EXPECT_NEAR(page->DownFrame->rectTransform().anchoredPosition.y, -800.0f, 1e-3f);
    EXPECT_FALSE(shown(page->gridCard(1)->clickK.get())) << "one highlight at a time";
    // The close button shuts it and brings the lower half back.
    tap(onScreen(*up->find("closeBtn")));
    t.seconds(0.25f);
    EXPECT_FALSE(cardUI::isOpen(up));
    EXPECT_NEAR(page->DownFrame->rectTransform().anchoredPosition.y, -560.0f, 1e-3f);
}

// Reads the saved soldier table back as a new run would.
soliderAttribute savedRecord(int t) {
    // If the file is missing, the stream yields an empty text. When parsing gives no table, the
    // function returns a default record, so the caller's comparison reports the failure instead of
    // this helper stopping on it.
    std::ifstream in(soliderDataManager::saveFilePath());
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = soldierAttributeData::parse(text.str());
    return parsed ? parsed->soliderList.at(static_cast<std::size_t>(t)) : soliderAttribute{};
}

// Each case checks four things after the unlock attempt: the live record, the coins, the card and
// panel on screen, and what was written to disk. The cases that must fail check that the level and
// the coins are unchanged.
TEST_F(CardPageTest, UnlockForCoinsOrVideo) {
    struct Case {
        const char* name;
        int typeIndex;
        int coin;
        bool video;        // press the video button, else the coin button
        bool rewardCalled; // the host reports the reward
        bool unlocked;
        int level;
        int coinAfter;
    };
    // The level given depends on the way of unlocking and on the type, not on the coins held. Type
    // 4 costs 800, so 900 coins leave 100, and it starts at level 3. A video costs nothing, and
    // without the reported reward the card stays locked.
    const std::vector<Case> cases = {
        {"coins: 300 of 300", 2, 300, false, false, true, 1, 0},
        {"coins: 299 of 300 does nothing", 2, 299, false, false, false, 1, 299},
        {"coins: a fresh record at level 3 for type 4", 4, 900, false, false, true, 3, 100},
        {"video watched: level 4 for type 5", 5, 0, true, true, true, 4, 0},
        {"video never watched", 5, 0, true, false, false, 1, 0},
        {"video for a level-locked card", 8, 0, true, true, true, 2, 0},
    };
    for (const Case& c : cases) {
        gameDataManager::coin = c.coin;
        // The shipped table already owns type 2, so it has to be turned into a locked card with a
        // price before the page is built.
        if (c.typeIndex == 2) sellForCoins(type(2), 300);
        if (c.typeIndex == 4) type(4).LV_lock = 0; // not level-locked for this case
        open();
        // The recording host keeps its calls from one case to the next. Clearing them makes the
        // count of one video request below belong to this case.
        host->clearCalls();
        cardPre* card = page->gridCard(c.typeIndex);
        tap(screenOf(card));
        t.seconds(0.25f);
        GameObject* ban = page->down_controlBan.get();
        GameObject* btn = ban->find(c.video ? "vidoBtn" : "coinBtn");
        // The price is read before anything is bought. With 299 coins of 300 the coin button is
        // hidden and cannot be tapped, so that case goes to the direct call; the video cases take
        // the button whatever the coins are.
        if (c.coin >= static_cast<int>(type(c.typeIndex).Coin_lock) || c.video) {
            ASSERT_TRUE(shown(btn)) << c.name;
            tap(onScreen(*btn));
        } else {
            page->buyCard(); // the button is not offered; a direct call must not pay either
        }
        if (c.video) {
            // The request for the video is expected even when no reward follows. The unlock hangs
            // on deliverReward(), not on the request.
            EXPECT_EQ(hostCalls("showRewardedVideoAd_ZUL"), 1) << c.name;
            if (c.rewardCalled) {
                EXPECT_TRUE(host->deliverReward()) << c.name;
            }
        }
        const soliderAttribute& r = type(c.typeIndex);
        EXPECT_EQ(static_cast<int>(r.ISGet), c.unlocked ? 1 : 0) << c.name;
        EXPECT_EQ(static_cast<int>(r.LV), c.level) << c.name;
        EXPECT_EQ(gameDataManager::coin, c.coinAfter) << c.name;
        if (c.unlocked) {
            // Combat power equals the level-up price of the same level, so level 3 gives 400 and
            // level 4 gives 800. Attack and defence grow by one per level above the first: level 4
            // is the initial value plus 3. This needs initData to stay untouched by the unlock.
            EXPECT_FLOAT_EQ(r.CE, static_cast<float>(LogiTool::getSoliderUpPrice(c.level))) << c.name;
            const soliderAttribute& base = table->initData[static_cast<std::size_t>(c.typeIndex)];
            EXPECT_FLOAT_EQ(r.ATK, base.ATK + static_cast<float>(c.level - 1)) << c.name;
            EXPECT_FLOAT_EQ(r.DEF, base.DEF + static_cast<float>(c.level - 1)) << c.name;
            EXPECT_FALSE(shown(card->lockF.get())) << c.name;
            EXPECT_FALSE(shown(card->lvLockF.get())) << c.name;
            EXPECT_TRUE(shown(ban, "upBtn")) << c.name << ": the panel now offers the queue";
            EXPECT_EQ(savedRecord(c.typeIndex), r) << c.name << ": the table is saved";
        }
        // Opening the store again and loading from it overwrites the live coin value, so the
        // comparison that follows reads what was saved and not what was in memory.
        openStore();
        gameDataManager::getData();
        EXPECT_EQ(gameDataManager::coin, c.coinAfter) << c.name << ": coins saved";
        closePage();
        for (int t = 0; t < 9; ++t)
            type(t) = table->initData[static_cast<std::size_t>(t)];
        // Without removing the file, a case that failed to save could still find the table written
        // by the case before it.
        std::remove(soliderDataManager::saveFilePath().c_str());
    }
}

TEST_F(CardPageTest, LevelUpFromThePanelAndFromTheQueueCard) {
    struct Case {
        const char* name;
        bool fromQueueCard;
        bool video;
        int coin;
        int coinAfter;
    };
    // The level 3 card costs 400. From 450 coins 50 remain, and exactly 400 leaves 0. With 10 or 0
    // coins the video is offered, and the level-up must leave the coins as they are.
    const std::vector<Case> cases = {
        {"panel, coins", false, false, 450, 50},
        {"panel, video", false, true, 10, 10},
        {"queue card, coins", true, false, 400, 0},
        {"queue card, video", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        type(1) = LogiTool::getNewSoliderAttribute(1, 3);
        type(1).ISGet = 1;
        gameDataManager::coin = c.coin;
        open();
        // The default queue starts with the value 2, which is type 1, so the card under test is in
        // slot 0 and also stands at grid position 1.
        cardPre* queued = page->queueCard(0); // type 1
        ASSERT_EQ(queued->id, 1);
        EXPECT_EQ(shown(queued->gameObject().find("coinUp")), !c.video) << c.name;
        EXPECT_EQ(shown(queued->gameObject().find("videoUp")), c.video) << c.name;
        if (!c.video) {
            EXPECT_EQ(textOf(queued->gameObject().find("coinUp")->child(0)), "400") << c.name;
        }
        if (c.fromQueueCard) {
            tap(onScreen(*queued->gameObject().find(c.video ? "videoUp" : "coinUp")));
        } else {
            tap(screenOf(page->gridCard(1)));
            t.seconds(0.25f);
            tap(onScreen(*page->down_controlBan->find(c.video ? "videoLevelBtn" : "levelBtn")));
        }
        if (c.video) {
            EXPECT_TRUE(host->deliverReward()) << c.name;
        }
        t.seconds(0.25f);
        const soliderAttribute& r = type(1);
        EXPECT_EQ(static_cast<int>(r.LV), 4) << c.name;
        EXPECT_FLOAT_EQ(r.CE, 800.0f) << c.name;
        EXPECT_EQ(gameDataManager::coin, c.coinAfter) << c.name;
        EXPECT_EQ(savedRecord(1), r) << c.name << ": the table is saved";
        EXPECT_EQ(textOf(&queued->LvLabel->gameObject()), "等级 4") << c.name;
        // The average covers the two queued cards: type 1 now has 800 and type 0 still has 100,
        // which gives 450.
        EXPECT_EQ(textOf(page->UpFrame->child(0)->child(0)), std::to_string((800 + 100) / 2)) << c.name;
        GameObject* ban = page->down_controlBan.get();
        // These texts must be up to date even when the level-up came from the queue card and the
        // panel was not opened in that case: 800 is the cost of level 5 and 1600 its power.
        EXPECT_EQ(textOf(ban->find("upNum")), "1600") << c.name;
        EXPECT_EQ(textOf(ban->find("price")), "800") << c.name;
        EXPECT_FLOAT_EQ(page->upLvPrice, 800.0f) << c.name;
        if (c.fromQueueCard) {
            EXPECT_FALSE(cardUI::isOpen(ban)) << c.name << ": the card's own level-up closes panels";
        }
        closePage();
        std::remove(soliderDataManager::saveFilePath().c_str());
    }
}

TEST_F(CardPageTest, LevelTenIsTheTop) {
    type(1) = LogiTool::getNewSoliderAttribute(1, 9);
    type(1).ISGet = 1;
    gameDataManager::coin = 30000;
    open();
    cardPre* queued = page->queueCard(0);
    tap(onScreen(*queued->gameObject().find("coinUp")));
    EXPECT_EQ(static_cast<int>(type(1).LV), 10);
    // The step from level 9 to 10 costs 25600, so 4400 coins remain.
    EXPECT_EQ(gameDataManager::coin, 30000 - 25600);
    EXPECT_TRUE(shown(queued->gameObject().find("lvMax")));
    EXPECT_FALSE(shown(queued->gameObject().find("coinUp")));
    EXPECT_FALSE(shown(queued->gameObject().find("videoUp")));
    // Neither a late reward nor a direct call goes past 10, nor takes coins.
    page->chocieCard = queued;
    // The selection set above gives the page's calls a card to work on. After all three calls the
    // level must still be 10 and the coins still 4400.
    page->upLevel();
    queued->buyUpLevel();
    page->buyUpLevel();
    EXPECT_EQ(static_cast<int>(type(1).LV), 10);
    EXPECT_EQ(gameDataManager::coin, 30000 - 25600);
}

TEST_F(CardPageTest, CoinsArrivingCloseThePanelsAndRefreshTheCards) {
    type(2).ISGet = 1;
    gameDataManager::coin = 0;
    open();
    cardPre* queued = page->queueCard(0);
    EXPECT_TRUE(shown(queued->gameObject().find("videoUp")));
    tap(screenOf(page->gridCard(2)));
    t.seconds(0.25f);
    ASSERT_TRUE(cardUI::isOpen(page->down_controlBan.get()));
    // The coins change before the broadcast, because listeners choose between the coin and the
    // video button by the total they find. 300 covers the level 1 price of 100, so the queue card
    // switches from videoUp to coinUp.
    gameDataManager::changeCoin(300);
    EventCenter::Broadcast(EventType::AddCoin);
    t.seconds(0.25f);
    EXPECT_FALSE(cardUI::isOpen(page->down_controlBan.get()));
    EXPECT_TRUE(shown(queued->gameObject().find("coinUp")));
    EXPECT_FALSE(shown(queued->gameObject().find("videoUp")));
    // Once the page is gone it no longer listens.
    closePage();
    // The check is on the whole event, so the page and anything built with it must have
    // unregistered. A listener left behind would be called on a destroyed object.
    EXPECT_FALSE(EventCenter::HasEntry(EventType::AddCoin));
}

} // namespace
