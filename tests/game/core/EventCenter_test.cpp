/*
 * Exercises the event bus: subscribing, broadcasting, removing, passing by chosen values, and the
 * refusals raised as EventCenterError. Listener objects write their calls into a journal local to
 * the test, so comparing one vector checks who was called, with what payload and in what order. An
 * entry belongs to one event code; while it has handlers it fixes the payload signature, and it
 * goes when the last handler is removed. A broadcast calls the handlers present when it began, so
 * changes made by a handler show up in the next one.
 */
#include "game/core/EventCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every test starts and ends with an empty table, since the bus is class-wide.
class EventCenterTest : public ::testing::Test {
protected:
    void SetUp() override { EventCenter::Clear(); }
    // The subscribers are locals of the test body and no longer exist here, so what they left in
    // the table must go before another test broadcasts.
    void TearDown() override { EventCenter::Clear(); }
};

// Runs `operation`, which must raise an EventCenterError, and returns its message.
std::string errorOf(const std::function<void()>& operation) {
    // Only EventCenterError is caught; an exception of another type passes through and fails the
    // test on its own.
    try {
        operation();
    } catch (const EventCenterError& error) {
        return error.what();
    }
    // Records the failure without leaving the function, as the fatal assertions of GoogleTest need
    // a function that returns void. The empty string then goes to the caller's comparison.
    ADD_FAILURE() << "no EventCenterError was raised";
    return {};
}

// A subscriber that writes every call into a shared journal, tagged with its name.
class Listener {
public:
    // The journal is kept by reference: tests clear it between broadcasts and the listeners go on
    // writing into the same vector, so it has to outlive them.
    Listener(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    virtual ~Listener() = default;

    void onHit(const std::string& target, const std::string& occupation, float attack) {
        journal_.push_back(name_ + ":hit " + target + " " + occupation + " " + std::to_string(int(attack)));
    }
    // Takes its string by value where onHit takes const references; both forms subscribe under the
    // signature string.
    void onName(std::string target) { journal_.push_back(name_ + ":name " + target); }
    void onForce(int force) { journal_.push_back(name_ + ":force " + std::to_string(force)); }
    // Has the same signature as onForce, so the two handlers of one object differ in nothing but
    // the method. The tests on identity and on passing by rely on that.
    void onOtherForce(int force) { journal_.push_back(name_ + ":other " + std::to_string(force)); }
    void onNothing() { journal_.push_back(name_ + ":nothing"); }
    // Writes the sum of both values, so the pair 2 and 3.0f appears as "pair 5".
    void onPair(int a, float b) { journal_.push_back(name_ + ":pair " + std::to_string(a + int(b))); }

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

// Touches no table and so does without the fixture. The numbers are pinned one by one, so
// inserting a code in the middle of the enumeration would fail here.
TEST(EventTypeTest, CodesHaveTheirValuesAndNames) {
    static_assert(std::is_same_v<std::underlying_type_t<EventType>, int32_t>);
    const struct {
        EventType code;
        int32_t value;
        const char* name;
    } cases[] = {
        {EventType::AttackSoldier, 0, "AttackSoldier"},
        {EventType::SoldierDeath, 1, "SoldierDeath"},
        {EventType::SoldierDeath_toMain, 2, "SoldierDeath_toMain"},
        {EventType::CreateSoldier, 3, "CreateSoldier"},
        {EventType::GameOver, 4, "GameOver"},
        {EventType::GuideStart, 5, "GuideStart"},
        {EventType::GuideComplete, 6, "GuideComplete"},
        {EventType::GuideTest, 7, "GuideTest"},
        {EventType::AddCoin, 8, "AddCoin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int32_t>(c.code), c.value) << c.name;
        EXPECT_EQ(eventTypeName(c.code), c.name);
    }
    // A number that has no code is shown as its digits, so a message can still tell which value
    // was used.
    EXPECT_EQ(eventTypeName(static_cast<EventType>(42)), "42");
}

TEST_F(EventCenterTest, BroadcastWithoutSubscribersDoesNothing) {
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::GuideTest));
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::GameOver, 1));
    EXPECT_NO_THROW(
        EventCenter::Broadcast(EventType::AttackSoldier, std::string("a"), std::string("b"), 2.0f));
    // Broadcasting must not leave an entry behind, whatever payload was sent.
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GuideTest));
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GameOver));
}

TEST_F(EventCenterTest, CallsEveryHandlerInSubscriptionOrderWithThePayload) {
    Journal journal;
    Listener a("a", journal), b("b", journal), c("c", journal);
    // The order b, a, c is neither alphabetical nor the order of construction, so the expected
    // journal can come only from the order of subscribing.
    for (Listener* l : {&b, &a, &c}) {
        EventCenter::AddListener<std::string, std::string, float>(EventType::AttackSoldier, l,
                                                                  &Listener::onHit);
    }
    const std::string target = "Archer_3";
    EventCenter::Broadcast(EventType::AttackSoldier, target, std::string("rider"), 12.0f);
    EXPECT_EQ(journal,
              (Journal{"b:hit Archer_3 rider 12", "a:hit Archer_3 rider 12", "c:hit Archer_3 rider 12"}));
    EXPECT_EQ(EventCenter::ListenerCount(EventType::AttackSoldier), 3u);
}

TEST_F(EventCenterTest, EachShapeDeliversItsPayload) {
    Journal journal;
    Listener l("l", journal);
    // Without template arguments the signature is empty; otherwise they list the payload types in
    // order.
    EventCenter::AddListener(EventType::AddCoin, &l, &Listener::onNothing);
    EventCenter::AddListener<int>(EventType::GameOver, &l, &Listener::onForce);
    EventCenter::AddListener<int, float>(EventType::GuideTest, &l, &Listener::onPair);
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, &l, &Listener::onName);

    EventCenter::Broadcast(EventType::AddCoin);
    EventCenter::Broadcast(EventType::GameOver, 1);
    // The types are deduced from the arguments, so the 3.0f matters: a plain 3 would send the
    // signature int,int, which this entry does not have.
    EventCenter::Broadcast(EventType::GuideTest, 2, 3.0f);
    EventCenter::Broadcast(EventType::SoldierDeath, "Rider_7"); // a literal counts as a string
    EXPECT_EQ(journal, (Journal{"l:nothing", "l:force 1", "l:pair 5", "l:name Rider_7"}));
}

TEST_F(EventCenterTest, LambdaHandlersAreNamedByOwnerAndKey) {
    Journal journal;
    Listener owner("o", journal);
    // Two lambdas cannot be compared, so the subscriber supplies a key, and owner and key together
    // stand for the handler when it is to be removed.
    EventCenter::AddListener<int>(EventType::CreateSoldier, &owner, "create",
                                  [&](int force) { journal.push_back("lambda " + std::to_string(force)); });
    EventCenter::Broadcast(EventType::CreateSoldier, 0);
    EXPECT_EQ(journal, (Journal{"lambda 0"}));

    // Another key or another owner names another handler: nothing is removed.
    Listener stranger("s", journal);
    // The entry exists and the signature fits, so a removal that finds no equal handler passes
    // without an error.
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, &owner, "other");
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, &stranger, "create");
    EXPECT_EQ(EventCenter::ListenerCount(EventType::CreateSoldier), 1u);

    const std::string key = "create"; // same text, not the same pointer
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, &owner, key);
    EXPECT_FALSE(EventCenter::HasEntry(EventType::CreateSoldier));
}

TEST_F(EventCenterTest, HandlerIdentityIsOwnerAndOperation) {
    Journal journal;
    Listener a("a", journal), b("b", journal);
    auto noop = [](int) {};
    // The reference handler for the table below, in which each other row changes one part of the
    // identity: the object, the method, or the form of the handler.
    const CallBack<int> aForce(&a, &Listener::onForce);
    const struct {
        const char* what;
        CallBack<int> other;
        bool equal;
    } cases[] = {
        {"same object and method", CallBack<int>(&a, &Listener::onForce), true},
        {"other object", CallBack<int>(&b, &Listener::onForce), false},
        {"other method", CallBack<int>(&a, &Listener::onOtherForce), false},
        {"lambda form of the same owner", CallBack<int>(&a, "onForce", noop), false},
    };
    // In the last row the key spells the method's name, yet text and a member pointer are
    // different kinds of key and do not match.
    for (const auto& c : cases)
        EXPECT_EQ(aForce == c.other, c.equal) << c.what;

    // Keys compare by type and value; the wrapped callable plays no part.
    EXPECT_TRUE(CallBack<int>(&a, 7, noop) == CallBack<int>(&a, 7, [&](int) { journal.push_back("x"); }));
    // Equal numbers of different types, int and long, are different keys. A subscriber must
    // therefore remove with the same key type it subscribed with.
    EXPECT_FALSE(CallBack<int>(&a, 7, noop) == CallBack<int>(&a, 7L, noop));
    // Likewise a one-letter string is not the same key as that letter as a char.
    EXPECT_FALSE(CallBack<int>(&a, "k", noop) == CallBack<int>(&a, 'k', noop));
}

// An object whose listening part is not its first base: pointers to the whole
// object and to the part differ, yet both name the same subscriber.
class Other {
public:
    // The virtual destructor and the field give this base a size of its own, which moves the
    // second base of a derived class away from the start of the object.
    virtual ~Other() = default;
    int padding = 0;
};
// Other comes first on purpose: with Listener as the first base, both pointers would usually hold
// the same address and the test would show nothing.
class Composite : public Other, public Listener {
public:
    explicit Composite(Journal& journal) : Listener("composite", journal) {}
};

TEST_F(EventCenterTest, BaseAndDerivedPointersNameTheSameSubscriber) {
    Journal journal;
    Composite object(journal);
    Listener* part = &object;
    // Checks the premise: if both addresses were equal, the removal below would succeed even with
    // a bare comparison of pointers.
    ASSERT_NE(static_cast<const void*>(part), static_cast<const void*>(&object));

    // Subscribed through the whole object and removed through its part. The method belongs to
    // Listener in both calls, so the owner must come out equal whichever pointer type was passed.
    EventCenter::AddListener<int>(EventType::GameOver, &object, &Listener::onForce);
    EventCenter::RemoveListener<int>(EventType::GameOver, part, &Listener::onForce);
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GameOver));
}

// A handler declared virtual in a base and overridden.
class Hearer {
public:
    virtual ~Hearer() = default;
    // Leaves its text in a field rather than in a journal; the word "base" or "override" tells
    // which version ran.
    virtual void hear(int force) { heard = "base " + std::to_string(force); }
    std::string heard;
};
class LoudHearer : public Other, public Hearer {
public:
    void hear(int force) override { heard = "override " + std::to_string(force); }
};

TEST_F(EventCenterTest, AMemberHandlerIsCalledOnItsOwnPartAndThroughItsOverride) {
    Journal journal;
    Composite composite(journal);
    LoudHearer loud;
    // Subscribed through their second bases, which do not start where the objects do.
    Listener* part = &composite;
    // Both subscribers are handed over as pointers to their second base. Calling the method on the
    // start of the whole object instead would work on the wrong bytes.
    Hearer* hearer = &loud;
    EventCenter::AddListener<int>(EventType::GameOver, part, &Listener::onForce);
    // The member pointer names the base version, but calling a virtual method through it picks the
    // override, hence "override 3" below.
    EventCenter::AddListener<int>(EventType::GameOver, hearer, &Hearer::hear);
    EventCenter::Broadcast(EventType::GameOver, 3);
    EXPECT_EQ(journal, Journal{"composite:force 3"});
    EXPECT_EQ(loud.heard, "override 3");
}

TEST_F(EventCenterTest, RemovingTheOnlyHandlerDeletesTheEntryAndASecondRemovalFails) {
    Journal journal;
    Listener l("l", journal);
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, &l, &Listener::onName);
    ASSERT_TRUE(EventCenter::HasEntry(EventType::SoldierDeath));

    EventCenter::RemoveListener<std::string>(EventType::SoldierDeath, &l, &Listener::onName);
    EXPECT_FALSE(EventCenter::HasEntry(EventType::SoldierDeath));
    EventCenter::Broadcast(EventType::SoldierDeath, "x");
    EXPECT_TRUE(journal.empty());

    // Unlike removing an unknown handler from an existing entry, removing from a code without an
    // entry is an error, and the message names the code.
    EXPECT_EQ(errorOf([&] {
                  EventCenter::RemoveListener<std::string>(EventType::SoldierDeath, &l, &Listener::onName);
              }),
              "移除监听错误：没有事件码SoldierDeath");
    // The refused removal must not have made an entry while looking for one.
    EXPECT_FALSE(EventCenter::HasEntry(EventType::SoldierDeath));
}

TEST_F(EventCenterTest, RemovingAHandlerThatIsNotSubscribedChangesNothing) {
    Journal journal;
    Listener a("a", journal), b("b", journal);
    EventCenter::AddListener<int>(EventType::GameOver, &a, &Listener::onForce);
    // Other object, same method; the next line has the same object and another method. Neither may
    // touch the one handler that matches only by half.
    EventCenter::RemoveListener<int>(EventType::GameOver, &b, &Listener::onForce);
    EventCenter::RemoveListener<int>(EventType::GameOver, &a, &Listener::onOtherForce);
    EventCenter::Broadcast(EventType::GameOver, 0);
    EXPECT_EQ(journal, (Journal{"a:force 0"}));
}

TEST_F(EventCenterTest, ADoubleSubscriptionIsCalledTwiceAndRemovedTwice) {
    Journal journal;
    Listener l("l", journal);
    EventCenter::AddListener<int>(EventType::GameOver, &l, &Listener::onForce);
    // Subscriptions are not merged: an equal handler takes a second place of its own.
    EventCenter::AddListener<int>(EventType::GameOver, &l, &Listener::onForce);
    EventCenter::Broadcast(EventType::GameOver, 1);
    EXPECT_EQ(journal, (Journal{"l:force 1", "l:force 1"}));

    journal.clear();
    // One removal takes out one of the two equal subscriptions, so the entry stays until the
    // second removal.
    EventCenter::RemoveListener<int>(EventType::GameOver, &l, &Listener::onForce);
    EventCenter::Broadcast(EventType::GameOver, 1);
    EXPECT_EQ(journal, (Journal{"l:force 1"}));

    EventCenter::RemoveListener<int>(EventType::GameOver, &l, &Listener::onForce);
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GameOver));
}

TEST_F(EventCenterTest, APassedByHandlerMissesOnlyItsValueAndKeepsItsPlace) {
    // b passes by force 0 with one of its two handlers; every other call and
    // the order stay as they were.
    Journal journal;
    Listener a("a", journal), b("b", journal), c("c", journal);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &a, &Listener::onForce);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &b, &Listener::onForce);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &b, &Listener::onOtherForce);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &c, &Listener::onForce);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &b, &Listener::onForce); // twice
    // Applies to both places that b's onForce holds, the second and the last, but not to b's
    // onOtherForce. Of the five calls for force 0, three remain.
    EventCenter::PassBy<int>(EventType::CreateSoldier, &b, &Listener::onForce, 0);

    // Returns a copy, so each expectation sees the calls of its own broadcast only.
    auto heard = [&](int force) {
        journal.clear();
        EventCenter::Broadcast(EventType::CreateSoldier, force);
        return journal;
    };
    EXPECT_EQ(heard(0), (Journal{"a:force 0", "b:other 0", "c:force 0"}));
    EXPECT_EQ(heard(1), (Journal{"a:force 1", "b:force 1", "b:other 1", "c:force 1", "b:force 1"}));

    // A later call replaces the value.
    EventCenter::PassBy<int>(EventType::CreateSoldier, &b, &Listener::onForce, 1);
    // The value 0 is no longer passed by, so all five calls are back; a handler keeps one value to
    // pass by, not a growing set.
    EXPECT_EQ(heard(0), (Journal{"a:force 0", "b:force 0", "b:other 0", "c:force 0", "b:force 0"}));
    EXPECT_EQ(heard(1), (Journal{"a:force 1", "b:other 1", "c:force 1"}));

    // Passed by for every value for a while, then back to passing by one.
    EventCenter::PassByAll<int>(EventType::CreateSoldier, &b, &Listener::onForce, true);
    // The value to pass by is 1 at this point, so b's silence for 0 comes from PassByAll alone.
    EXPECT_EQ(heard(0), (Journal{"a:force 0", "b:other 0", "c:force 0"}));
    EventCenter::PassByAll<int>(EventType::CreateSoldier, &b, &Listener::onForce, false);
    EXPECT_EQ(heard(0), (Journal{"a:force 0", "b:force 0", "b:other 0", "c:force 0", "b:force 0"}));
    // Switching PassByAll off brings back the filter set before it: the value 1 is still passed by
    // without another PassBy call.
    EXPECT_EQ(heard(1), (Journal{"a:force 1", "b:other 1", "c:force 1"}));

    // Taken back and subscribed anew, the handler hears everything again.
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, &b, &Listener::onForce);
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, &b, &Listener::onForce);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &b, &Listener::onForce);
    // Two removals were needed for the two equal subscriptions. The new one goes to the end and
    // has no filter, so it hears 1, the value its predecessors passed by.
    EXPECT_EQ(heard(1), (Journal{"a:force 1", "b:other 1", "c:force 1", "b:force 1"}));
    EXPECT_EQ(EventCenter::ListenerCount(EventType::CreateSoldier), 4u);
}

TEST_F(EventCenterTest, PassedByHandlersKeepTheirFilterWhenMostOthersLeave) {
    // Enough leave for the list to drop their places; what passes whom by
    // must move with the handlers that stay.
    Journal journal;
    // The table refers to the listeners by address. Each lives in its own allocation, so the
    // addresses stay the same when the vector grows.
    std::vector<std::unique_ptr<Listener>> all;
    for (int i = 0; i < 10; ++i) {
        all.push_back(std::make_unique<Listener>("l" + std::to_string(i), journal));
        EventCenter::AddListener<int>(EventType::CreateSoldier, all.back().get(), &Listener::onForce);
    }
    // One filter of each kind, set on neighbours: l7 misses only the value 0, l8 misses
    // everything.
    EventCenter::PassBy<int>(EventType::CreateSoldier, all[7].get(), &Listener::onForce, 0);
    EventCenter::PassByAll<int>(EventType::CreateSoldier, all[8].get(), &Listener::onForce, true);
    // Six of the ten leave from the front. Among the four that stay, l7 moves from index 7 to 1
    // and l8 from 8 to 2, so a filter tied to the old index would hit the wrong handler or none.
    for (int i = 0; i < 6; ++i)
        EventCenter::RemoveListener<int>(EventType::CreateSoldier, all[static_cast<std::size_t>(i)].get(),
                                         &Listener::onForce);
    // l0 comes back at the end, behind l9, and must not pick up a filter left over from a handler
    // that was there before.
    EventCenter::AddListener<int>(EventType::CreateSoldier, all[0].get(), &Listener::onForce); // a newcomer

    const struct {
        int force;
        Journal heard;
    } cases[] = {
        {0, {"l6:force 0", "l9:force 0", "l0:force 0"}},
        {1, {"l6:force 1", "l7:force 1", "l9:force 1", "l0:force 1"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        EventCenter::Broadcast(EventType::CreateSoldier, c.force);
        EXPECT_EQ(journal, c.heard) << c.force;
    }
}

TEST_F(EventCenterTest, PassingByAHandlerThatIsNotSubscribedChangesNothing) {
    Journal journal;
    Listener a("a", journal), b("b", journal);
    // This call is not remembered for later: a subscribes on the next line and still hears the
    // value 0.
    EventCenter::PassBy<int>(EventType::CreateSoldier, &a, &Listener::onForce, 0); // no entry yet
    EventCenter::AddListener<int>(EventType::CreateSoldier, &a, &Listener::onForce);
    // Here the entry exists but b has no handler in it, and a's handler with the same method must
    // stay unfiltered.
    EventCenter::PassBy<int>(EventType::CreateSoldier, &b, &Listener::onForce, 0);
    EventCenter::Broadcast(EventType::CreateSoldier, 0);
    EXPECT_EQ(journal, (Journal{"a:force 0"}));
}

TEST_F(EventCenterTest, RemovalTakesTheLastEqualSubscription) {
    // Equal handlers can wrap different callables (same owner and key), which shows
    // which of the equal subscriptions went.
    Journal journal;
    Listener owner("o", journal);
    // Builds a handler that writes a fixed text. The text pointer is captured by value because the
    // parameter is gone when the handler runs.
    auto record = [&](const char* text) { return [&journal, text] { journal.push_back(text); }; };
    EventCenter::AddListener(EventType::GuideStart, &owner, "step", record("first"));
    EventCenter::AddListener(EventType::GuideStart, &owner, "frame", record("frame"));
    EventCenter::AddListener(EventType::GuideStart, &owner, "step", record("second"));

    // Equal to the first and the third subscription. The third goes, so "first" keeps its place
    // ahead of "frame"; taking the earlier one would leave "frame", "second".
    EventCenter::RemoveListener(EventType::GuideStart, &owner, "step");
    EventCenter::Broadcast(EventType::GuideStart);
    EXPECT_EQ(journal, (Journal{"first", "frame"}));
}

// Many subscribers leaving in any order, outside and inside broadcasts: the
// rest keep their order, and newcomers go to the end.
TEST_F(EventCenterTest, ManyLeavingKeepTheOthersInOrder) {
    Journal journal;
    // Held through pointers, so that growing the vector does not move a listener the table already
    // refers to.
    std::vector<std::unique_ptr<Listener>> units;
    for (int i = 0; i < 60; ++i) {
        units.push_back(std::make_unique<Listener>("u" + std::to_string(i), journal));
        EventCenter::AddListener<int>(EventType::CreateSoldier, units.back().get(), &Listener::onForce);
    }
    // Every third leaves outside a broadcast, from the back; then, inside one,
    // a handler sends every other survivor away and leaves too: the next
    // broadcast no longer calls them.
    for (int i = 57; i >= 0; i -= 3)
        EventCenter::RemoveListener<int>(EventType::CreateSoldier, units[static_cast<std::size_t>(i)].get(),
                                         &Listener::onForce);
    // Twenty units with a number divisible by three are gone and forty remain. The purger stands
    // behind them and ahead of late, so in its broadcast the units have been called before it
    // acts.
    Listener purger("purger", journal);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &purger, "purge", [&](int) {
        // Names the odd numbers not divisible by three: 30 odd numbers less 10 makes 20, all of
        // them still subscribed.
        for (int i = 1; i < 60; i += 2)
            if (i % 3 != 0)
                EventCenter::RemoveListener<int>(
                    EventType::CreateSoldier, units[static_cast<std::size_t>(i)].get(), &Listener::onForce);
        // The purger leaves during its own call; late, which comes after it, must still be
        // reached.
        EventCenter::RemoveListener<int>(EventType::CreateSoldier, &purger, "purge");
    });
    Listener late("late", journal);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &late, &Listener::onForce);
    // Calls the forty units and late, 41 lines in all. The purger itself writes nothing into the
    // journal.
    EventCenter::Broadcast(EventType::CreateSoldier, 1);
    Journal expected;
    for (int i = 0; i < 60; ++i)
        if (i % 3 != 0) expected.push_back("u" + std::to_string(i) + ":force 1");
    expected.push_back("late:force 1");
    EXPECT_EQ(journal, expected);

    journal.clear();
    EventCenter::Broadcast(EventType::CreateSoldier, 2);
    expected.clear();
    for (int i = 0; i < 60; ++i)
        if (i % 3 != 0 && i % 2 == 0) expected.push_back("u" + std::to_string(i) + ":force 2");
    expected.push_back("late:force 2");
    EXPECT_EQ(journal, expected);
    // Twenty even units not divisible by three and late make 21. The count must agree with the
    // calls made, so places of those who left may not be counted.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::CreateSoldier), expected.size());
}

TEST_F(EventCenterTest, SubscribingAnotherSignatureIsRefusedAndKeepsTheEntry) {
    Journal journal;
    Listener unit("unit", journal), other("other", journal);
    EventCenter::AddListener<std::string, std::string, float>(EventType::AttackSoldier, &unit,
                                                              &Listener::onHit);

    EXPECT_EQ(
        errorOf([&] {
            // The error is raised before the handler is added, which the count of 1 further down
            // confirms.
            EventCenter::AddListener<std::string>(EventType::AttackSoldier, &other, &Listener::onName);
        }),
        "尝试为事件AttackSoldier添加不同类型的委托，当前事件所对应的委托是CallBack<string,string,float>,"
        "要添加的委托类型为CallBack<string>");
    // A handler without payload is named CallBack with no angle brackets in the message.
    EXPECT_EQ(
        errorOf([&] { EventCenter::AddListener(EventType::AttackSoldier, &other, &Listener::onNothing); }),
        "尝试为事件AttackSoldier添加不同类型的委托，当前事件所对应的委托是CallBack<string,string,float>,"
        "要添加的委托类型为CallBack");

    EXPECT_EQ(EventCenter::ListenerCount(EventType::AttackSoldier), 1u);
    // The refused attempts must leave the entry usable: its signature is unchanged and its one
    // handler still gets the hit.
    EventCenter::Broadcast(EventType::AttackSoldier, "x", "archer", 3.0f);
    EXPECT_EQ(journal, (Journal{"unit:hit x archer 3"}));
}

TEST_F(EventCenterTest, ParameterPassingDoesNotChangeTheSignature) {
    // A const reference, a plain value and a literal all meet the signature `string`.
    Journal journal;
    Listener byRef("ref", journal), byValue("value", journal);
    // The reference and the const in the template argument do not count towards the signature, so
    // this subscription and the next share one entry.
    EventCenter::AddListener<const std::string&>(EventType::SoldierDeath, &byRef, &Listener::onName);
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, &byValue, &Listener::onName);
    const std::string name = "Caster_2";
    EventCenter::Broadcast(EventType::SoldierDeath, name);
    // With the type spelled out, the literal becomes a temporary string, which lives until the
    // broadcast has returned.
    EventCenter::Broadcast<const std::string&>(EventType::SoldierDeath, "Caster_4");
    EXPECT_EQ(journal, (Journal{"ref:name Caster_2", "value:name Caster_2", "ref:name Caster_4",
                                "value:name Caster_4"}));
}

TEST_F(EventCenterTest, UnsubscribingWithAnotherSignatureIsRefusedAndChangesNothing) {
    Journal journal;
    Listener l("l", journal);
    EventCenter::AddListener<int>(EventType::GameOver, &l, &Listener::onForce);

    EXPECT_EQ(
        errorOf(
            [&] { EventCenter::RemoveListener<std::string>(EventType::GameOver, &l, &Listener::onName); }),
        "溢出监听错误：尝试为事件GameOver移除不同类型的委托，当前委托类型为CallBack<int>，要移除的委托类型为"
        "CallBack<string>");
    // The signature is compared before anything is removed, so the handler stays.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::GameOver), 1u);
}

TEST_F(EventCenterTest, BroadcastWithAnotherSignatureIsRefusedAndCallsNobody) {
    Journal journal;
    Listener a("a", journal), b("b", journal);
    EventCenter::AddListener<int>(EventType::GameOver, &a, &Listener::onForce);
    EventCenter::AddListener<int>(EventType::GameOver, &b, &Listener::onForce);

    const std::string expected = "广播事件错误：事件GameOver对应委托具有不同的类型";
    // Too few values, another type, too many values, and text. The float shows that no conversion
    // is tried: 1.0f would fit an int in an ordinary call, but here the types must match exactly.
    const std::function<void()> mismatches[] = {
        [] { EventCenter::Broadcast(EventType::GameOver); },
        [] { EventCenter::Broadcast(EventType::GameOver, 1.0f); },
        [] { EventCenter::Broadcast(EventType::GameOver, 1, 2); },
        [] { EventCenter::Broadcast(EventType::GameOver, "1"); },
    };
    for (const auto& broadcast : mismatches)
        EXPECT_EQ(errorOf(broadcast), expected);
    // The check comes before the first call, so a refused broadcast never reaches just some of the
    // handlers.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(EventCenter::ListenerCount(EventType::GameOver), 2u);
}

TEST_F(EventCenterTest, AnEntryWithoutHandlersRefusesRemovalAndTakesAnySignature) {
    // Only a direct call of the shared check leaves an entry without handlers.
    Journal journal;
    Listener l("l", journal);
    // This step checks the signature and makes the entry but adds no handler; AddListener is what
    // puts one in. The result is an entry with a count of 0.
    EventCenter::OnListenerAdding(EventType::GuideComplete, CallBack<int>(&l, &Listener::onForce));
    ASSERT_TRUE(EventCenter::HasEntry(EventType::GuideComplete));
    EXPECT_EQ(EventCenter::ListenerCount(EventType::GuideComplete), 0u);

    // The message differs from that for a code without an entry, so the two states can be told
    // apart.
    EXPECT_EQ(
        errorOf([&] { EventCenter::RemoveListener<int>(EventType::GuideComplete, &l, &Listener::onForce); }),
        "移除监听错误：事件GuideComplete没有对应的委托");
    EXPECT_NO_THROW(EventCenter::Broadcast(EventType::GuideComplete, 3)); // nobody to call

    // The entry was made with a handler for int, yet string is accepted: without handlers there is
    // no signature to clash with.
    EventCenter::AddListener<std::string>(EventType::GuideComplete, &l, &Listener::onName);
    EventCenter::Broadcast(EventType::GuideComplete, "step");
    EXPECT_EQ(journal, (Journal{"l:name step"}));

    // The clean-up step deletes an empty entry, and only an empty one.
    EventCenter::OnListenerAdding(EventType::GuideStart, CallBack<>(&l, &Listener::onNothing));
    EventCenter::OnListenerRemoved(EventType::GuideStart);
    // GuideComplete has had a handler since the AddListener above, so this call must leave it
    // alone, while the GuideStart entry before it goes.
    EventCenter::OnListenerRemoved(EventType::GuideComplete);
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GuideStart));
    EXPECT_TRUE(EventCenter::HasEntry(EventType::GuideComplete));
}

// A unit that, when hit under its own name, dies: it announces its death and
// leaves the bus, all inside the hit broadcast.
class DyingUnit : public Listener {
public:
    using Listener::Listener;
    // Subscribes hit and not one of the inherited handlers. The removal inside hit must name the
    // same object and method to find it.
    void subscribe() {
        EventCenter::AddListener<std::string, std::string, float>(EventType::AttackSoldier, this,
                                                                  &DyingUnit::hit);
    }
    void hit(const std::string& target, const std::string&, float) {
        // Written before the name is compared, so the journal also shows units that were called
        // for somebody else's hit.
        onName(target);
        if (target != name()) return;
        // The two announcements go out one after the other, which puts "main" ahead of "death" in
        // the expected journal.
        EventCenter::Broadcast(EventType::SoldierDeath_toMain, name());
        EventCenter::Broadcast(EventType::SoldierDeath, name());
        // Comes last, after both nested broadcasts, and changes the list that the outer broadcast
        // is still working through.
        EventCenter::RemoveListener<std::string, std::string, float>(EventType::AttackSoldier, this,
                                                                     &DyingUnit::hit);
    }
};

TEST_F(EventCenterTest, AHandlerThatLeavesMidBroadcastDoesNotStopTheOthers) {
    Journal journal;
    DyingUnit first("u1", journal), victim("u2", journal), last("u3", journal);
    for (DyingUnit* u : {&first, &victim, &last})
        u->subscribe();
    Listener director("main", journal), observer("death", journal);
    EventCenter::AddListener<std::string>(EventType::SoldierDeath_toMain, &director, &Listener::onName);
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, &observer, &Listener::onName);

    EventCenter::Broadcast(EventType::AttackSoldier, "u2", "archer", 5.0f);
    // The nested broadcasts run to completion inside the victim's handler, then the
    // outer broadcast goes on to the unit after it.
    EXPECT_EQ(journal, (Journal{"u1:name u2", "u2:name u2", "main:name u2", "death:name u2", "u3:name u2"}));
    // Three units subscribed and the one in the middle has left. The next hit shows that the
    // others kept their places.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::AttackSoldier), 2u);

    journal.clear();
    EventCenter::Broadcast(EventType::AttackSoldier, "nobody", "archer", 5.0f);
    EXPECT_EQ(journal, (Journal{"u1:name nobody", "u3:name nobody"}));
}

TEST_F(EventCenterTest, ChangesDuringABroadcastApplyToLaterBroadcasts) {
    Journal journal;
    Listener early("early", journal), late("late", journal), joiner("joiner", journal);
    Listener owner("owner", journal);
    // The first handler removes the last one and subscribes a new one.
    EventCenter::AddListener<int>(EventType::CreateSoldier, &owner, "edit", [&](int) {
        // late has not had its turn yet but was present when the broadcast began, so it is still
        // called this once.
        EventCenter::RemoveListener<int>(EventType::CreateSoldier, &late, &Listener::onForce);
        // joiner is added to the end of the list now, yet the running broadcast must stop before
        // it.
        EventCenter::AddListener<int>(EventType::CreateSoldier, &joiner, &Listener::onForce);
    });
    EventCenter::AddListener<int>(EventType::CreateSoldier, &early, &Listener::onForce);
    EventCenter::AddListener<int>(EventType::CreateSoldier, &late, &Listener::onForce);

    EventCenter::Broadcast(EventType::CreateSoldier, 0);
    EXPECT_EQ(journal, (Journal{"early:force 0", "late:force 0"}));

    journal.clear();
    // Without this the next broadcast would run the edit again and subscribe joiner a second time.
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, &owner, "edit");
    EventCenter::Broadcast(EventType::CreateSoldier, 1);
    EXPECT_EQ(journal, (Journal{"early:force 1", "joiner:force 1"}));
}

TEST_F(EventCenterTest, ABroadcastSurvivesItsEntryBeingDeletedAndMade) {
    // Every handler leaves during the broadcast, so the entry is deleted while the
    // broadcast still walks it, and a fresh one is made by a new subscription.
    Journal journal;
    Listener owner("owner", journal), newcomer("new", journal);
    for (const char* key : {"a", "b", "c"}) {
        EventCenter::AddListener<int>(
            EventType::GameOver, &owner, key, [&journal, key, &owner, &newcomer](int) {
                // Each key is captured by value, since the loop variable has moved on by the time
                // the handlers run.
                journal.push_back(key);
                // The handler takes itself out and then goes on using its captures, so its
                // callable has to stay alive until the call returns, even with the entry deleted.
                EventCenter::RemoveListener<int>(EventType::GameOver, &owner, key);
                // True only for c, the last to leave, so newcomer is subscribed once and into a
                // new entry. The running broadcast still works on the old list and does not call
                // it.
                if (!EventCenter::HasEntry(EventType::GameOver)) {
                    EventCenter::AddListener<int>(EventType::GameOver, &newcomer, &Listener::onForce);
                }
            });
    }
    EventCenter::Broadcast(EventType::GameOver, 1);
    EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
    journal.clear();
    EventCenter::Broadcast(EventType::GameOver, 2);
    EXPECT_EQ(journal, (Journal{"new:force 2"}));
}

TEST_F(EventCenterTest, EveryHandlerOfOneBroadcastSeesTheSamePayload) {
    // The sender's string changes inside the broadcast; later handlers still see
    // the value that was sent.
    Journal journal;
    Listener owner("owner", journal), after("after", journal);
    std::string name = "Sheilder_1";
    // Changes the sender's own variable, not the parameter. If later handlers were given a
    // reference to that variable, they would read "renamed".
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, &owner, "rename",
                                          [&](const std::string&) { name = "renamed"; });
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, &after, &Listener::onName);
    EventCenter::Broadcast(EventType::SoldierDeath, name);
    EXPECT_EQ(journal, (Journal{"after:name Sheilder_1"}));
}

TEST_F(EventCenterTest, AnErrorInsideABroadcastReachesTheSenderAndLeavesTheBusWorking) {
    Journal journal;
    Listener owner("owner", journal), l("l", journal);
    // Fixes the signature of GameOver as int, so the broadcast without payload inside the next
    // handler is refused.
    EventCenter::AddListener<int>(EventType::GameOver, &l, &Listener::onForce);
    EventCenter::AddListener(EventType::GuideTest, &owner, "wrong",
                             [] { EventCenter::Broadcast(EventType::GameOver); });

    // The error rises out of the inner broadcast, through the handler and the outer broadcast, up
    // to the caller; the bus does not swallow it. The message names the inner code, GameOver.
    EXPECT_EQ(errorOf([] { EventCenter::Broadcast(EventType::GuideTest); }),
              "广播事件错误：事件GameOver对应委托具有不同的类型");
    // Removing and broadcasting after the error show that the interrupted broadcast left both
    // entries in working order.
    EventCenter::RemoveListener(EventType::GuideTest, &owner, "wrong");
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GuideTest));
    EventCenter::Broadcast(EventType::GameOver, 0);
    EXPECT_EQ(journal, (Journal{"l:force 0"}));
}

TEST_F(EventCenterTest, ClearEmptiesTheWholeTable) {
    Journal journal;
    Listener l("l", journal);
    EventCenter::AddListener<int>(EventType::GameOver, &l, &Listener::onForce);
    EventCenter::AddListener(EventType::AddCoin, &l, &Listener::onNothing);
    // Drops entries of different signatures at once, without a matching removal for each handler.
    EventCenter::Clear();
    EXPECT_FALSE(EventCenter::HasEntry(EventType::GameOver));
    EXPECT_FALSE(EventCenter::HasEntry(EventType::AddCoin));
    // A code can take another signature after the reset.
    EventCenter::AddListener<std::string>(EventType::GameOver, &l, &Listener::onName);
    EXPECT_EQ(EventCenter::ListenerCount(EventType::GameOver), 1u);
}

TEST_F(EventCenterTest, OtherPayloadTypesAreNamedInMessages) {
    // A type local to the test, which the bus cannot know a short name for. How such a name is
    // spelled in full depends on the compiler.
    enum class Step { one };
    Journal journal;
    Listener owner("o", journal);
    EventCenter::AddListener<double, bool>(EventType::GuideComplete, &owner, "k", [](double, bool) {});
    const std::string message =
        errorOf([&] { EventCenter::AddListener<Step>(EventType::GuideComplete, &owner, "k", [](Step) {}); });
    // The part of the message that does not depend on the compiler: double and bool have fixed
    // names, and the text stops just before the name of the enumeration.
    const std::string start =
        "尝试为事件GuideComplete添加不同类型的委托，当前事件所对应的委托是CallBack<double,bool>,"
        "要添加的委托类型为CallBack<";
    EXPECT_EQ(message.substr(0, start.size()), start);
    // The name may carry a prefix for the enclosing scope, so only its end is compared.
    EXPECT_TRUE(message.ends_with("Step>")) << message;
}

} // namespace
