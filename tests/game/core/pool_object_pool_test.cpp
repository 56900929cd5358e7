#include "game/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A pool of ints whose factory numbers its items 0, 1, 2, ... in creation
// order, so an item is also its position in the pool.
struct NumberedPool {
    int made = 0;
    ObjectPool<int> pool{[this] { return made++; }, 0};

    explicit NumberedPool(int size) { pool.Warm(size); }

    std::vector<int> take(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(pool.GetItem());
        return out;
    }
};

TEST(ObjectPoolTest, WarmingMakesItemsAtOnceAndHandsNoneOut) {
    int made = 0;
    ObjectPool<int> pool([&made] { return made++; }, 10);
    EXPECT_EQ(made, 10);
    EXPECT_EQ(pool.Count(), 10);
    EXPECT_EQ(pool.CountUsedItems(), 0);
    pool.Warm(3);
    EXPECT_EQ(pool.Count(), 13);
    EXPECT_EQ(made, 13);
}

TEST(ObjectPoolTest, FreshPoolHandsOutFromIndexOneAroundToZeroThenGrows) {
    NumberedPool p(10);
    EXPECT_EQ(p.take(10), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(p.pool.Count(), 10);
    EXPECT_EQ(p.pool.CountUsedItems(), 10);

    EXPECT_EQ(p.pool.GetItem(), 10); // the 11th request makes an 11th item
    EXPECT_EQ(p.pool.Count(), 11);
    EXPECT_EQ(p.pool.CountUsedItems(), 11);
    EXPECT_EQ(p.pool.GetItem(), 11); // and so on while all are in use
    EXPECT_EQ(p.made, 12);
}

TEST(ObjectPoolTest, SmallPoolsHandOutTheirOnlyItemOrGrowFromNothing) {
    NumberedPool one(1);
    EXPECT_EQ(one.pool.GetItem(), 0);
    EXPECT_EQ(one.pool.Count(), 1);

    NumberedPool empty(0);
    EXPECT_EQ(empty.pool.GetItem(), 0);
    EXPECT_EQ(empty.pool.Count(), 1);
    EXPECT_EQ(empty.pool.CountUsedItems(), 1);
}

TEST(ObjectPoolTest, SearchStartsAfterTheLastPositionAndWrapsOnce) {
    // Scripts run on a full pool of 10 (its search position back at 0):
    // {'-', n} hands item n back, {'+', n} asks for an item and expects item n.
    struct Case {
        const char* name;
        std::vector<std::pair<char, int>> script;
    };
    const Case cases[] = {
        {"an item handed back comes straight back", {{'-', 3}, {'+', 3}, {'+', 10}}},
        {"the search goes on after the last position, then wraps",
         {{'-', 3}, {'+', 3}, {'-', 1}, {'-', 5}, {'+', 5}, {'+', 1}, {'+', 10}}},
        {"handed back in hand-out order, found in that order",
         {{'-', 1}, {'-', 2}, {'-', 3}, {'+', 1}, {'+', 2}, {'+', 3}, {'+', 10}}},
        {"the last item before the wrap, then item zero",
         {{'-', 0}, {'-', 9}, {'+', 9}, {'+', 0}, {'+', 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumberedPool p(10);
        p.take(10);
        for (const auto& [op, item] : c.script) {
            if (op == '-')
                p.pool.ReleaseItem(item);
            else
                EXPECT_EQ(p.pool.GetItem(), item);
        }
    }
}

TEST(ObjectPoolTest, SearchResumesFromWhereItStopped) {
    NumberedPool p(5);
    EXPECT_EQ(p.take(2), (std::vector<int>{1, 2}));
    p.pool.ReleaseItem(1);
    // Search goes on after 2: 3 and 4 come first, then around to 0 and 1.
    EXPECT_EQ(p.take(4), (std::vector<int>{3, 4, 0, 1}));
    // After growing, the position stays where the full pass ended (at 1).
    EXPECT_EQ(p.pool.GetItem(), 5);
    p.pool.ReleaseItem(0);
    p.pool.ReleaseItem(2);
    EXPECT_EQ(p.pool.GetItem(), 2);
}

TEST(ObjectPoolTest, ReleaseTakesBackOnlyHandedOutItems) {
    NumberedPool p(3);
    const int a = p.pool.GetItem();
    const int b = p.pool.GetItem();
    EXPECT_EQ(p.pool.CountUsedItems(), 2);

    p.pool.ReleaseItem(a);
    EXPECT_EQ(p.pool.CountUsedItems(), 1);
    p.pool.ReleaseItem(a);  // already back
    p.pool.ReleaseItem(42); // never made
    p.pool.ReleaseItem(0);  // made, never handed out
    EXPECT_EQ(p.pool.CountUsedItems(), 1);
    EXPECT_EQ(p.pool.Count(), 3);

    p.pool.ReleaseItem(b);
    EXPECT_EQ(p.pool.CountUsedItems(), 0);
}

TEST(ObjectPoolTest, ReleaseWhereTakesBackTheMatchingHandedOutItemsOnly) {
    NumberedPool p(6);
    p.take(4); // 1, 2, 3, 4 handed out; 0 and 5 stay free
    std::vector<int> released = p.pool.ReleaseWhere([](int item) { return item % 2 == 0; });
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{2, 4})); // 0 is even but was never handed out
    EXPECT_EQ(p.pool.CountUsedItems(), 2);
    EXPECT_EQ(p.pool.Count(), 6);
    EXPECT_TRUE(p.pool.ReleaseWhere([](int) { return false; }).empty());
    // The slots taken back are free again: 5, then around to 0 and 2.
    EXPECT_EQ(p.take(3), (std::vector<int>{5, 0, 2}));
}

TEST(ObjectPoolTest, UntypedReleaseWorksForTheItemTypeAndRefusesOthers) {
    NumberedPool p(2);
    const int item = p.pool.GetItem();
    EXPECT_THROW(p.pool.ReleaseItem(std::any(std::string("1"))), std::bad_any_cast);
    EXPECT_THROW(p.pool.ReleaseItem(std::any()), std::bad_any_cast);
    EXPECT_EQ(p.pool.CountUsedItems(), 1);

    const std::any untyped = item;
    p.pool.ReleaseItem(untyped);
    EXPECT_EQ(p.pool.CountUsedItems(), 0);
    EXPECT_EQ(p.pool.GetItem(), 0); // search goes on after the released item's position
    EXPECT_EQ(p.pool.GetItem(), item);
}

TEST(ObjectPoolTest, ItemsAreKeyedByIdentityNotByValue) {
    // Two distinct boxes with equal contents are two items.
    struct Box {
        int value = 7;
    };
    std::vector<std::unique_ptr<Box>> boxes;
    ObjectPool<Box*> pool(
        [&boxes] {
            boxes.push_back(std::make_unique<Box>());
            return boxes.back().get();
        },
        2);
    Box* first = pool.GetItem();
    Box* second = pool.GetItem();
    ASSERT_NE(first, second);
    EXPECT_EQ(pool.CountUsedItems(), 2);
    pool.ReleaseItem(first);
    EXPECT_EQ(pool.CountUsedItems(), 1);
    EXPECT_EQ(pool.GetItem(), first);
}

TEST(ObjectPoolTest, ReplacingAHandedOutItemKeepsItsSlotAndTheCounts) {
    NumberedPool p(3);
    EXPECT_EQ(p.pool.GetItem(), 1);
    const int fresh = p.pool.ReplaceItem(1);
    EXPECT_EQ(fresh, 3); // a new item from the factory
    EXPECT_EQ(p.pool.Count(), 3);
    EXPECT_EQ(p.pool.CountUsedItems(), 1);

    p.pool.ReleaseItem(1); // the old item is no longer the pool's
    EXPECT_EQ(p.pool.CountUsedItems(), 1);
    p.pool.ReleaseItem(fresh);
    EXPECT_EQ(p.pool.CountUsedItems(), 0);
    // The fresh item sits where the old one was: after 2 and 0, it comes round.
    EXPECT_EQ(p.take(3), (std::vector<int>{2, 0, 3}));

    // An item that is not handed out: simply another item is handed out.
    NumberedPool q(2);
    EXPECT_EQ(q.pool.ReplaceItem(0), 1);
    EXPECT_EQ(q.pool.CountUsedItems(), 1);
}

} // namespace
