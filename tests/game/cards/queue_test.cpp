// The card page's layout and its battle queue: where grid and queue cards
// stand, the queue operations (add, replace, remove, copy drags, move drags)
// keeping the queue packed and free of duplicates, each change saved, and
// the owned counter and average combat power.
#include "CardsTestSupport.h"

namespace {

using cardtest::CardPageTest;
using engine::GameObject;

// This pins the layout numbers that the other tests of the page build on: the slot spacing, the
// two grid rows and the offset of one between a type index and its value in the queue.
TEST_F(CardPageTest, DefaultProgressShowsTwoQueueCardsAndNineGridCards) {
    open();
    EXPECT_EQ(queue(), (std::vector<int>{2, 1, 0, 0, 0}));
    expectQueueInvariant("default");
    // Queue slots along one row at y 0.
    for (int s = 0; s < 2; ++s) {
        // The five slots are centred on x 0 with 145 between them: slot 0 is at -290, slot 2 at 0
        // and slot 4 at 290.
        EXPECT_FLOAT_EQ(pos(page->queueCard(s)).x, s * 145.0f - 290.0f);
        EXPECT_FLOAT_EQ(pos(page->queueCard(s)).y, 0.0f);
    }
    EXPECT_EQ(page->queueCard(0)->id, 1);
    EXPECT_EQ(page->queueCard(1)->id, 0);
    // Grid: five per row, row 0 at y 200, row 1 at y 0.
    const std::vector<glm::vec2> grid = {{-290, 200}, {-145, 200}, {0, 200}, {145, 200}, {290, 200},
                                         {-290, 0},   {-145, 0},   {0, 0},   {145, 0}};
    ASSERT_EQ(page->allCardF->childCount(), grid.size());
    for (int i = 0; i < 9; ++i) {
        cardPre* c = page->gridCard(i);
        EXPECT_EQ(c->id, i);
        EXPECT_EQ(c->index, i);
        EXPECT_EQ(c->frameType, "down");
        EXPECT_NEAR(pos(c).x, grid[static_cast<std::size_t>(i)].x, 1e-3f) << i;
        EXPECT_NEAR(pos(c).y, grid[static_cast<std::size_t>(i)].y, 1e-3f) << i;
        // The queue marker on the queued types only.
        EXPECT_EQ(shown(c->chocieK.get()), i == 0 || i == 1) << i;
    }
    // Swordsman, Archer and the Mage the tutorial moves into the queue are owned at the start.
    EXPECT_EQ(textOf(page->DownFrame->child(0)->child(0)), "3/9");
    // Both queued cards have a power of 100. The average is taken over the two filled slots;
    // dividing by all five would give 40.
    EXPECT_EQ(textOf(page->UpFrame->child(0)->child(0)), "100");
}

TEST_F(CardPageTest, OwnedCounterAndAveragePowerFollowTheTable) {
    struct Case {
        std::vector<int> owned;  // type indexes owned besides 0 and 1
        std::vector<int> levels; // levels of types 0, 1, 2
        std::vector<int> queue;
        std::string counter;
        int power;
    };
    // The power is an integer division over the queued cards: (400 + 100 + 200) / 3 gives 233. In
    // the last case the queue holds type 2 without owning it, so its power is left out and the
    // result is 0 instead of a division by an empty count.
    const std::vector<Case> cases = {
        {{2}, {1, 1, 1}, {2, 1, 0, 0, 0}, "3/9", 100},
        {{2}, {3, 1, 2}, {1, 2, 3, 0, 0}, "3/9", (400 + 100 + 200) / 3},
        {{}, {1, 1, 1}, {3, 0, 0, 0, 0}, "2/9", 0}, // a queued type that is not owned counts for nothing
    };
    for (const Case& c : cases) {
        for (int t : c.owned)
            type(t).ISGet = 1;
        for (int t = 0; t < 3; ++t) {
            // The new record replaces the owned flag along with everything else, so the flag is
            // kept aside and written back. Otherwise the counter would depend on what a new record
            // happens to contain.
            const float owned = type(t).ISGet;
            type(t) = LogiTool::getNewSoliderAttribute(t, c.levels[static_cast<std::size_t>(t)]);
            type(t).ISGet = owned;
        }
        gameDataManager::BattleQueue = c.queue;
        // The power is computed from the table and the queue alone and can be checked before a
        // page exists. The label read further down must then show the same number.
        EXPECT_EQ(soliderDataManager::queueCombatPower(), c.power);
        open();
        EXPECT_EQ(textOf(page->DownFrame->child(0)->child(0)), c.counter);
        EXPECT_EQ(textOf(page->UpFrame->child(0)->child(0)), std::to_string(c.power));
        closePage();
        // The last case relies on this reset: it names no extra owned types and expects "2/9",
        // while the shipped table owns type 2 as well.
        for (int t = 2; t < 9; ++t)
            type(t).ISGet = 0;
    }
}

// One queue operation, driven through the page's own operations: the
// queue before and after, checked against the invariant and the store.
TEST_F(CardPageTest, QueueOperationsKeepTheQueuePackedAndSaveIt) {
    // Add and AddQueued run the same calls, and so do DropAt and ReplaceNear. The separate names
    // tell which outcome a case is about.
    enum class Op { Add, AddQueued, Remove, DropAt, ReplaceNear, MoveDownTo };
    struct Case {
        const char* name;
        std::vector<int> before;
        Op op;
        int card;     // grid position (add, copy) or queue slot (remove, move)
        glm::vec2 at; // drop point in the row's coordinates (copies, moves)
        std::vector<int> after;
    };
    // With a full queue the copy replaces a card close to it sideways: 70 from a slot still
    // replaces, while 72.5, the midpoint between two slots, and 80 do not. Downwards 90 is
    // accepted and 91 is not; upwards even 300 is. With a free slot the copy joins from y -120
    // upwards and takes the first free slot whatever its x: dropped at x 200 it still goes to slot
    // 2.
    const std::vector<Case> cases = {
        {"add to the first free slot", {2, 1, 0, 0, 0}, Op::Add, 4, {}, {2, 1, 5, 0, 0}},
        {"add to a full queue adds nothing", {1, 2, 3, 4, 6}, Op::Add, 4, {}, {1, 2, 3, 4, 6}},
        {"add a queued type does nothing", {2, 1, 0, 0, 0}, Op::AddQueued, 1, {}, {2, 1, 0, 0, 0}},
        {"remove the middle card", {1, 2, 3, 0, 0}, Op::Remove, 1, {}, {1, 3, 0, 0, 0}},
        {"remove the last card of a full queue", {1, 2, 3, 4, 5}, Op::Remove, 4, {}, {1, 2, 3, 4, 0}},
        {"copy dropped at y -120 joins", {2, 1, 0, 0, 0}, Op::DropAt, 2, {40, -120}, {2, 1, 3, 0, 0}},
        {"copy dropped at y -121 is dropped", {2, 1, 0, 0, 0}, Op::DropAt, 2, {40, -121}, {2, 1, 0, 0, 0}},
        {"copy dropped high above joins", {2, 1, 0, 0, 0}, Op::DropAt, 2, {200, 150}, {2, 1, 3, 0, 0}},
        {"copy of a queued type makes nothing", {2, 1, 0, 0, 0}, Op::DropAt, 1, {0, 0}, {2, 1, 0, 0, 0}},
        {"full queue: 60 left of slot 3, 90 below",
         {1, 2, 4, 5, 6},
         Op::ReplaceNear,
         2,
         {145 - 60, -90},
         {1, 2, 4, 3, 6}},
        {"full queue: 70 right of slot 0, above it",
         {1, 2, 4, 5, 6},
         Op::ReplaceNear,
         2,
         {-290 + 70, 300},
         {3, 2, 4, 5, 6}},
        {"full queue: 80 right of the last card",
         {1, 2, 4, 5, 6},
         Op::ReplaceNear,
         2,
         {290 + 80, 0},
         {1, 2, 4, 5, 6}},
        {"full queue: halfway between two cards",
         {1, 2, 4, 5, 6},
         Op::ReplaceNear,
         2,
         {-217.5f, 0},
         {1, 2, 4, 5, 6}},
        {"full queue: 91 below slot 2", {1, 2, 4, 5, 6}, Op::ReplaceNear, 2, {0, -91}, {1, 2, 4, 5, 6}},
        {"move the middle card down to -150",
         {1, 2, 3, 0, 0},
         Op::MoveDownTo,
         1,
         {-145, -150},
         {1, 3, 0, 0, 0}},
        {"move it only to -119: it snaps back",
         {1, 2, 3, 0, 0},
         Op::MoveDownTo,
         1,
         {-145, -119},
         {1, 2, 3, 0, 0}},
        {"the last card cannot be dragged out",
         {2, 0, 0, 0, 0},
         Op::MoveDownTo,
         0,
         {-290, -400},
         {2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Types 0 to 6 cover every type the cases queue or copy, so no operation is refused
        // because a card is locked.
        for (int t = 0; t < 7; ++t)
            type(t).ISGet = 1;
        gameDataManager::BattleQueue = c.before;
        open();
        switch (c.op) {
        case Op::Add:
        case Op::AddQueued:
            // The operations work on the selected card, which a tap would normally set. Setting it
            // directly leaves pointer handling and panels out of this test.
            page->chocieCard = page->gridCard(c.card);
            page->addBattleCard();
            break;
        case Op::Remove:
            page->chocieCard = page->queueCard(c.card);
            page->removeBattleCard();
            break;
        case Op::DropAt:
        case Op::ReplaceNear:
            page->chocieCard = page->gridCard(c.card);
            // A type that is already queued gives no copy, so newMoveCard stays empty. The
            // position is therefore set only if there is a copy, and the put-down call must accept
            // that there is none.
            page->copyBattleCard();
            if (cardPre* copy = page->newMoveCard.get())
                copy->gameObject().rectTransform().anchoredPosition = c.at;
            page->putDwonCopyCard();
            break;
        case Op::MoveDownTo:
            page->chocieCard = page->queueCard(c.card);
            // A real drag would have filled moveCard. It is set by hand, and the card is placed
            // before the put-down call, because that call decides by the card's position.
            page->moveCard = page->chocieCard;
            page->moveCard->gameObject().rectTransform().anchoredPosition = c.at;
            page->puDownMoveCard();
            break;
        }
        // Whatever the outcome, no drag may stay pending: a pointer left here would let the next
        // pointer movement carry on with a finished drag.
        EXPECT_EQ(page->newMoveCard.get(), nullptr) << c.name;
        EXPECT_EQ(page->moveCard.get(), nullptr) << c.name;
        // The wait comes before the invariant is checked, because a removed card that is still a
        // child of the row would make the card count differ from the queue.
        t.seconds(0.3f); // removed cards go, slides end
        EXPECT_EQ(queue(), c.after) << c.name;
        expectQueueInvariant(c.name);
        for (int s = 0; s < page->queueCardCount(); ++s)
            EXPECT_NEAR(pos(page->queueCard(s)).x, cardUI::slotX(s), 1e-3f) << c.name << " slot " << s;
        // The queue markers of the grid follow the queue.
        for (int i = 0; i < 9; ++i) {
            // Grid position i holds type i, which the queue stores as i + 1. The expected queue is
            // used here, not the live one, so a wrong queue cannot hide a wrong marker.
            const bool queued = std::find(c.after.begin(), c.after.end(), i + 1) != c.after.end();
            EXPECT_EQ(shown(page->gridCard(i)->chocieK.get()), queued) << c.name << " grid " << i;
        }
        // The helper loads the stored queue over the live one and then restores it, so the page
        // still matches its queue when it is closed.
        EXPECT_EQ(storedQueue(), c.after) << c.name << ": saved";
        closePage();
    }
}

TEST_F(CardPageTest, CopyDragThroughThePointerJoinsTheQueueUnderThePointer) {
    type(2).ISGet = 1;
    open();
    cardPre* mage = page->gridCard(2);
    // The drop point is over slot 3, but slot 2 is the first free one. The card must end in slot
    // 2, which shows that the queue stays packed and does not keep the place of the drop.
    const glm::vec2 target = rowPoint({cardUI::slotX(3), -40});
    press(screenOf(mage));
    moveTo(screenOf(mage) + glm::vec2(0, 20));
    cardPre* copy = page->newMoveCard.get();
    ASSERT_NE(copy, nullptr) << "the first movement makes the copy";
    // The copy is a child of the queue row, so its anchored position is in the row's coordinates,
    // the same ones the drop limits are measured in.
    EXPECT_EQ(copy->gameObject().parent(), page->battleF.get());
    for (int i = 1; i <= 5; ++i)
        moveTo(screenOf(mage) + (target - screenOf(mage)) * (i / 5.0f));
    // The copy follows the pointer.
    EXPECT_NEAR(screenOf(copy).x, target.x, 1.0f);
    EXPECT_NEAR(screenOf(copy).y, target.y, 1.0f);
    release(target);
    EXPECT_EQ(queue(), (std::vector<int>{2, 1, 3, 0, 0}));
    expectQueueInvariant("after the drop");
    EXPECT_NEAR(pos(page->queueCard(2)).x, cardUI::slotX(2), 1e-3f);
    EXPECT_FALSE(cardUI::isOpen(page->down_controlBan.get())) << "a drop is not a click";
    EXPECT_EQ(storedQueue(), (std::vector<int>{2, 1, 3, 0, 0}));
}

TEST_F(CardPageTest, LockedCardsCannotBeDraggedButOpenTheirPanel) {
    // Type 2 is owned in the shipped table and has to be locked first. The queue has three free
    // slots and the drop point is well within reach, so the lock is what stops the drag.
    sellForCoins(type(2), 300);
    open();
    cardPre* locked = page->gridCard(2);
    ASSERT_TRUE(shown(locked->lockF.get()));
    drag(screenOf(locked), rowPoint({0, 0}));
    EXPECT_EQ(page->newMoveCard.get(), nullptr);
    EXPECT_EQ(queue(), (std::vector<int>{2, 1, 0, 0, 0}));
    // The drag and the tap are separate gestures: refusing the first must not stop the second from
    // opening the panel, where the card can be unlocked.
    tap(screenOf(locked));
    t.seconds(0.25f);
    EXPECT_TRUE(cardUI::isOpen(page->down_controlBan.get()));
}

TEST_F(CardPageTest, MoveDragOfAQueueCardRemovesItAndSlidesTheRest) {
    for (int t = 0; t < 3; ++t)
        type(t).ISGet = 1;
    gameDataManager::BattleQueue = {1, 2, 3, 0, 0};
    open();
    cardPre* second = page->queueCard(1);
    cardPre* third = page->queueCard(2);
    const glm::vec2 from = screenOf(second);
    // The card goes straight down from its slot to y -150, below the limit of -120, and that takes
    // it out of the queue.
    drag(from, rowPoint({cardUI::slotX(1), -150}));
    EXPECT_EQ(queue(), (std::vector<int>{1, 3, 0, 0, 0}));
    t.seconds(0.25f);
    expectQueueInvariant("after the removal");
    // The pointer taken before the drag must now be found in slot 1: the remaining card is moved
    // up and not built anew. The removed card's pointer is not used again after the drag.
    EXPECT_EQ(page->queueCard(1), third);
    EXPECT_NEAR(pos(third).x, cardUI::slotX(1), 1e-3f);
    EXPECT_FALSE(cardUI::isOpen(page->up_controlBan.get())) << "a drag is not a click";

    // A short drag puts the card back in its place.
    cardPre* first = page->queueCard(0);
    // A drop 30 to the side and 60 down is above the limit of -120. The position is checked
    // without waiting, so the card has to be back in its slot as soon as the drag is released.
    drag(screenOf(first), rowPoint({cardUI::slotX(0) + 30, -60}));
    EXPECT_EQ(queue(), (std::vector<int>{1, 3, 0, 0, 0}));
    EXPECT_NEAR(pos(first).x, cardUI::slotX(0), 1e-3f);
    EXPECT_NEAR(pos(first).y, 0.0f, 1e-3f);
}

TEST_F(CardPageTest, APressWithoutMovementKeepsTheCopyArmedUntilTheNextHeldMovement) {
    type(3).ISGet = 1;
    open();
    // A tap arms the copy but makes none, since the copy is created by the first movement.
    // isCopyCard stays set after the release.
    tap(screenOf(page->gridCard(3)));
    EXPECT_TRUE(page->isCopyCard);
    EXPECT_EQ(page->newMoveCard.get(), nullptr);
    // The next press elsewhere (here on the open panel) that moves takes
    // the armed copy along: it starts at the card and follows the pointer's
    // movement, up into the queue's third place.
    const glm::vec2 start = onScreen(*page->down_controlBan);
    // The copy starts at its card and not under the pointer, so the drag has to cover the distance
    // from the card to slot 2. That distance is added to the start point on the panel. Type 3 then
    // joins as the value 4.
    drag(start, start + (rowPoint({cardUI::slotX(2), 0}) - screenOf(page->gridCard(3))));
    EXPECT_FALSE(page->isCopyCard);
    EXPECT_EQ(queue(), (std::vector<int>{2, 1, 4, 0, 0}));
}

TEST_F(CardPageTest, RemoveButtonOfTheQueuePanelTakesTheCardOut) {
    type(2).ISGet = 1;
    gameDataManager::BattleQueue = {2, 1, 3, 0, 0};
    open();
    // Slot 0 holds type 1, stored as 2. Taking out the first card makes both others move up, from
    // {2, 1, 3} to {1, 3}.
    tap(screenOf(page->queueCard(0)));
    t.seconds(0.25f);
    GameObject* ban = page->up_controlBan.get();
    ASSERT_TRUE(cardUI::isOpen(ban));
    ASSERT_TRUE(shown(ban, "downBtn"));
    tap(onScreen(*ban->find("downBtn")));
    t.seconds(0.3f);
    EXPECT_EQ(queue(), (std::vector<int>{1, 3, 0, 0, 0}));
    expectQueueInvariant("after the remove button");
    // The panel belongs to the card that has just left the queue, so it must close together with
    // the removal.
    EXPECT_FALSE(cardUI::isOpen(ban));
    EXPECT_EQ(storedQueue(), (std::vector<int>{1, 3, 0, 0, 0}));
}

TEST_F(CardPageTest, AddButtonOfTheCollectionPanelQueuesTheCard) {
    // The add button is offered for a card that is owned and not queued, so type 5 has to be owned
    // before the page opens. It joins as the value 6 in slot 2, the first free one.
    type(5).ISGet = 1;
    open();
    tap(screenOf(page->gridCard(5)));
    t.seconds(0.25f);
    GameObject* ban = page->down_controlBan.get();
    ASSERT_TRUE(shown(ban, "upBtn"));
    tap(onScreen(*ban->find("upBtn")));
    t.seconds(0.25f);
    EXPECT_EQ(queue(), (std::vector<int>{2, 1, 6, 0, 0}));
    expectQueueInvariant("after the add button");
    EXPECT_FALSE(cardUI::isOpen(ban));
    EXPECT_EQ(storedQueue(), (std::vector<int>{2, 1, 6, 0, 0}));
}

} // namespace

namespace {

using cardtest::CardPageTest;

TEST_F(CardPageTest, ADragOnAnotherPageLeavesTheQueueAlone) {
    type(3).ISGet = 1;
    open();
    cardPre* knight = page->gridCard(3);
    tap(screenOf(knight)); // arms a copy, as any press on a free card does
    ASSERT_TRUE(page->isCopyCard);
    // The page is left while a copy is still armed. The armed state alone must not be enough to
    // start a drag once another page is showing.
    menu->changePage(1);
    t.seconds(0.5f);
    // A swipe over where the queue row lies, on the stage page.
    const glm::vec2 start = onScreen(*page->down_controlBan);
    // On the card page the same movement would carry the copy to slot 2 and give {2, 1, 4, 0, 0}.
    // Here no copy may appear and the queue must keep its two cards.
    drag(start, start + (rowPoint({cardUI::slotX(2), 0}) - screenOf(knight)));
    EXPECT_EQ(page->newMoveCard.get(), nullptr);
    EXPECT_EQ(queue(), (std::vector<int>{2, 1, 0, 0, 0}));
    expectQueueInvariant("after a drag on the stage page");
}

} // namespace
