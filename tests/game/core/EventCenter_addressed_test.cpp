// Handlers addressed to one object by name: a broadcast reaches the plain
// handlers and those whose object bears the broadcast's first value, in
// subscription order, exactly as if every handler were called and the
// others returned at once.
#include "game/core/EventCenter.h"

#include "engine/core/GameObject.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Writes each call as tag<target,by,attack> into a journal shared by several hearers, so that one
// vector shows who was called, with which values and in what order. The journal is held by
// reference and must outlive the hearer.
class Hearer {
public:
    Hearer(std::string tag, Journal& journal) : tag_(std::move(tag)), journal_(journal) {}
    void onHit(const std::string& target, const std::string& by, float attack) {
        // The cast drops the fraction, so an attack of 7.0f is written as 7 and not as 7.000000.
        journal_.push_back(tag_ + "<" + target + "," + by + "," + std::to_string(static_cast<int>(attack)) +
                           ">");
    }

private:
    std::string tag_;
    Journal& journal_;
};

// The hearers are locals of a test body and are gone by the time TearDown runs, so Clear has to
// take out whatever a test left subscribed. The members are public because the Killer struct
// further down uses them through a pointer to the fixture.
class AddressedListenerTest : public ::testing::Test {
public:
    void SetUp() override { EventCenter::Clear(); }
    void TearDown() override { EventCenter::Clear(); }

    // h is the subscriber and o is the object whose name is compared with the first value of the
    // broadcast. The two are separate, so a subscriber need not be a GameObject itself.
    void addressed(Hearer& h, engine::GameObject& o) {
        EventCenter::AddListenerFor<std::string, std::string, float>(EventType::AttackSoldier, o, &h,
                                                                     &Hearer::onHit);
    }
    void plain(Hearer& h) {
        EventCenter::AddListener<std::string, std::string, float>(EventType::AttackSoldier, &h,
                                                                  &Hearer::onHit);
    }
    // Takes out plain and addressed handlers alike: subscriber and method identify the handler,
    // and the object it was addressed to is not asked for.
    void remove(Hearer& h) {
        EventCenter::RemoveListener<std::string, std::string, float>(EventType::AttackSoldier, &h,
                                                                     &Hearer::onHit);
    }
    // Clears the journal first, so the result holds the calls of this one broadcast, and returns a
    // copy that a later hit cannot change.
    Journal hit(const std::string& name) {
        journal.clear();
        EventCenter::Broadcast(EventType::AttackSoldier, name, std::string("archer"), 7.0f);
        return journal;
    }

    testsupport::TestEngine te;
    Journal journal;
};

TEST_F(AddressedListenerTest, OnlyTheNamedObjectAndThePlainHandlersHearInSubscriptionOrder) {
    engine::GameObject* a = engine::GameObject::create("Archer_1");
    engine::GameObject* b = engine::GameObject::create("Archer_2");
    // Bears the same name as a, since names need not be unique: a hit on Archer_1 has to reach the
    // handlers of both objects.
    engine::GameObject* twin = engine::GameObject::create("Archer_1");
    Hearer ha("a", journal), leader("leader", journal), hb("b", journal), ht("twin", journal);
    addressed(ha, *a);
    plain(leader);
    addressed(hb, *b);
    addressed(ht, *twin);

    // The places are a, leader, b, twin. Archer_1 reaches places 1, 2 and 4, so the plain leader
    // must be merged in between two addressed handlers; Archer_2 reaches 2 and 3; a name that no
    // object bears leaves the plain handler alone.
    const struct {
        const char* name;
        Journal heard;
    } cases[] = {
        {"Archer_1", {"a<Archer_1,archer,7>", "leader<Archer_1,archer,7>", "twin<Archer_1,archer,7>"}},
        {"Archer_2", {"leader<Archer_2,archer,7>", "b<Archer_2,archer,7>"}},
        {"nobody", {"leader<nobody,archer,7>"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hit(c.name), c.heard) << c.name;
    // Three addressed handlers and one plain one count alike, whether or not a broadcast reached
    // them.
    EXPECT_EQ(EventCenter::ListenerCount(EventType::AttackSoldier), 4u);
}

TEST_F(AddressedListenerTest, AnObjectRenamedAfterSubscribingAnswersToItsNewName) {
    // A unit subscribes while it still has its template's name, then is named.
    engine::GameObject* unit = engine::GameObject::create("Archer");
    engine::GameObject* other = engine::GameObject::create("Archer");
    Hearer h("unit", journal), o("other", journal);
    addressed(h, *unit);
    EXPECT_EQ(hit("Archer"), Journal{"unit<Archer,archer,7>"});
    unit->setName("Archer_5");
    addressed(o, *other); // a subscription made while the index is out of date
    // The renamed unit must not be found under its old name any more, although it was the first to
    // subscribe under it.
    EXPECT_EQ(hit("Archer"), Journal{"other<Archer,archer,7>"});
    EXPECT_EQ(hit("Archer_5"), Journal{"unit<Archer_5,archer,7>"});
}

TEST_F(AddressedListenerTest, RenamingsOneAfterAnotherKeepEveryNameWithItsHearersInOrder) {
    // Objects take each other's names and give them back, between hits that
    // look the index up; each hit must reach exactly the handlers whose
    // object bears its name at that moment, first subscribed first.
    engine::GameObject* a = engine::GameObject::create("A");
    engine::GameObject* b = engine::GameObject::create("B");
    engine::GameObject* c = engine::GameObject::create("C");
    Hearer ha("a", journal), hb("b", journal), hc("c", journal);
    addressed(ha, *a);
    addressed(hb, *b);
    addressed(hc, *c);
    // Joins the tags of those who heard the hit: the lines a<B,archer,7> and c<B,archer,7> become
    // "ac", so one short string shows both who heard and in what order.
    auto heard = [&](const char* name) {
        std::string tags;
        for (const std::string& line : hit(name))
            tags += line.substr(0, line.find('<'));
        return tags;
    };
    EXPECT_EQ(heard("B"), "b"); // the index is made here

    // The steps build on each other, and onA, onB and onC are what hits on A, B and C must yield
    // after each. After the second step all three objects are called B, giving "", "abc" and "": a
    // stands first because it subscribed first, though it took the name last.
    const struct {
        const char* step;
        std::function<void()> change;
        const char *onA, *onB, *onC;
    } steps[] = {
        {"C takes B's name", [&] { c->setName("B"); }, "a", "bc", ""},
        {"A takes it too: ahead of the others", [&] { a->setName("B"); }, "", "abc", ""},
        {"b leaves", [&] { remove(hb); }, "", "ac", ""},
        {"A gives it back", [&] { a->setName("A"); }, "a", "c", ""},
        {"C is C again, twice renamed between two hits",
         [&] {
             // D is borne only between two hits. The index must end with c under C, and the check
             // for D after each step shows that no trace of the passing name is left.
             c->setName("D");
             c->setName("C");
         },
         "a", "", "c"},
        // More renamings between two hits than the record of renamings
        // keeps: the index is brought up to date all the same.
        {"C takes A's name amid a flood of others' renamings",
         [&] {
             // c is renamed before the flood, so its renaming is older than the 3 * kRenamesKept
             // that follow and can no longer be among the latest kept.
             c->setName("A");
             engine::GameObject* busy = engine::GameObject::create("busy");
             // Neighbouring values of i differ modulo 7, so each call really gives busy a new
             // name: busy0 to busy6, then busy0 again.
             for (std::size_t i = 0; i < 3 * engine::GameObject::kRenamesKept; ++i)
                 busy->setName("busy" + std::to_string(i % 7));
         },
         "ac", "", ""},
        {"A becomes B amid the flood", [&] {
             engine::GameObject* busy = engine::GameObject::create("busy");
             for (std::size_t i = 0; i < 3 * engine::GameObject::kRenamesKept; ++i)
                 busy->setName("busy" + std::to_string(i % 7));
             // Here the renaming that matters comes after the flood, the opposite order to the
             // step before. A hit on A must then reach c alone, and one on B must reach a.
             a->setName("B");
         },
         "c", "a", ""},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(heard("A"), s.onA) << s.step;
        EXPECT_EQ(heard("B"), s.onB) << s.step;
        EXPECT_EQ(heard("C"), s.onC) << s.step;
        EXPECT_EQ(heard("D"), "") << s.step;
    }
}

TEST_F(AddressedListenerTest, TakenBackHandlersHearNoMoreAndOthersKeepTheirOrder) {
    engine::GameObject* a = engine::GameObject::create("Knight_1");
    Hearer first("first", journal), second("second", journal), third("third", journal);
    addressed(first, *a);
    addressed(second, *a);
    plain(third);
    remove(first);
    EXPECT_EQ(hit("Knight_1"), (Journal{"second<Knight_1,archer,7>", "third<Knight_1,archer,7>"}));
    remove(second);
    remove(third);
    // Addressed handlers keep the entry alive just as plain ones do, so it goes when the last of
    // either kind has left.
    EXPECT_FALSE(EventCenter::HasEntry(EventType::AttackSoldier));
}

TEST_F(AddressedListenerTest, AHandlerTakenBackDuringTheBroadcastIsStillCalledWhenItsTurnComes) {
    // The same rule as for plain handlers: a broadcast calls those present
    // when it began; one subscribed meanwhile waits for the next.
    engine::GameObject* a = engine::GameObject::create("Mage_1");
    Hearer victim("victim", journal), late("late", journal);
    // Subscribed ahead of victim, it takes victim out and brings late in while the hit is still
    // being delivered. It owns none of the objects it points to.
    struct Killer {
        AddressedListenerTest* test;
        Hearer* victim;
        Hearer* late;
        engine::GameObject* object;
        // Limits the change to the first hit, so that late is subscribed once.
        bool done = false;
        void onHit(const std::string&, const std::string&, float) {
            test->journal.push_back("killer");
            if (done) return;
            done = true;
            test->remove(*victim);
            test->addressed(*late, *object);
        }
    } killer{this, &victim, &late, a};
    EventCenter::AddListenerFor<std::string, std::string, float>(EventType::AttackSoldier, *a, &killer,
                                                                 &Killer::onHit);
    addressed(victim, *a);
    EXPECT_EQ(hit("Mage_1"), (Journal{"killer", "victim<Mage_1,archer,7>"}));
    // The second hit shows the change of the first: victim is gone and late now has its place
    // behind killer.
    EXPECT_EQ(hit("Mage_1"), (Journal{"killer", "late<Mage_1,archer,7>"}));
}

// Handlers that follow one object at a time: a death is heard only by those
// now addressed to the object of that name, among the plain ones, first
// subscribed first.
class Follower {
public:
    Follower(std::string tag, Journal& journal) : tag_(std::move(tag)), journal_(journal) {}
    void onDeath(const std::string& name) { journal_.push_back(tag_ + "<" + name + ">"); }
    void subscribe() {
        EventCenter::AddListener<std::string>(EventType::SoldierDeath, this, &Follower::onDeath);
    }
    // Narrows a subscription made before with subscribe, without moving its place in the order. A
    // null object makes the handler hear no name at all, which differs from never having followed
    // anything.
    void follow(const engine::GameObject* o) {
        EventCenter::AddressTo<std::string>(EventType::SoldierDeath, this, &Follower::onDeath, o);
    }

private:
    std::string tag_;
    Journal& journal_;
};

class FollowingTest : public ::testing::Test {
public:
    void SetUp() override { EventCenter::Clear(); }
    void TearDown() override { EventCenter::Clear(); }
    // Returns the joined tags of those who heard the death. A line without '<', such as the one
    // Turner writes below, is taken whole, since find then gives npos.
    std::string died(const std::string& name) {
        journal.clear();
        EventCenter::Broadcast(EventType::SoldierDeath, name);
        std::string tags;
        for (const std::string& line : journal)
            tags += line.substr(0, line.find('<'));
        return tags;
    }

    testsupport::TestEngine te;
    Journal journal;
};

TEST_F(FollowingTest, AHandlerHearsOnlyTheObjectItFollowsAndKeepsItsPlace) {
    engine::GameObject* x = engine::GameObject::create("X");
    engine::GameObject* y = engine::GameObject::create("Y");
    Follower a("a", journal), b("b", journal), c("c", journal);
    a.subscribe();
    b.subscribe();
    c.subscribe();
    EXPECT_EQ(died("X"), "abc"); // none follows anything yet: all hear

    // Each step starts from the state the one before left. Once c follows X, a death of Y reaches
    // only a and b, which are still plain. When y takes the name X, its follower a joins c in
    // "ac", and deaths of Y reach nobody.
    const struct {
        const char* step;
        std::function<void()> change;
        const char *onX, *onY;
    } steps[] = {
        {"c follows X", [&] { c.follow(x); }, "abc", "ab"},
        {"a follows X: still first", [&] { a.follow(x); }, "abc", "b"},
        {"b follows nobody", [&] { b.follow(nullptr); }, "ac", ""},
        {"a turns to Y", [&] { a.follow(y); }, "c", "a"},
        {"Y is renamed X", [&] { y->setName("X"); }, "ac", ""},
        {"b follows Y too", [&] { b.follow(y); }, "abc", ""},
        {"the follower of X leaves",
         [&] { EventCenter::RemoveListener<std::string>(EventType::SoldierDeath, &c, &Follower::onDeath); },
         "ab", ""},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(died("X"), s.onX) << s.step;
        EXPECT_EQ(died("Y"), s.onY) << s.step;
    }
}

TEST_F(FollowingTest, AFollowedObjectThatIsDestroyedIsNamedByNoBroadcast) {
    engine::GameObject* x = engine::GameObject::create("X");
    Follower a("a", journal), b("b", journal);
    a.subscribe();
    b.subscribe();
    a.follow(x);
    b.follow(x);
    EXPECT_EQ(died("X"), "ab");
    engine::destroy(x);
    // Lets the engine take a step after the destruction before the next death is sent.
    te.steps(1);
    // Losing the object does not turn a and b back into plain handlers, or the result would be
    // "ab" again.
    EXPECT_EQ(died("X"), "");
    engine::GameObject* again = engine::GameObject::create("X");
    EXPECT_EQ(died("X"), "") << "a new object of the same name is not the one followed";
    // Only b is pointed at the new object; a still follows the destroyed one and stays silent.
    b.follow(again);
    EXPECT_EQ(died("X"), "b");
}

TEST_F(FollowingTest, FollowingAnotherDuringTheBroadcastChangesOnlyLaterOnes) {
    engine::GameObject* x = engine::GameObject::create("X");
    engine::GameObject* y = engine::GameObject::create("Y");
    Follower late("late", journal);
    // Makes late follow another object just before late's own turn in the same broadcast.
    struct Turner {
        Journal& journal;
        Follower& late;
        engine::GameObject* to;
        void onDeath(const std::string&) {
            journal.push_back("turner");
            late.follow(to);
        }
    } turner{journal, late, y};
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, &turner, &Turner::onDeath);
    late.subscribe();
    late.follow(x);
    // Turner keeps the first place it got when subscribing, so its change comes before late is
    // called.
    EventCenter::AddressTo<std::string>(EventType::SoldierDeath, &turner, &Turner::onDeath, x);
    EXPECT_EQ(died("X"), "turnerlate") << "present, and following X, when the broadcast began";
    EXPECT_EQ(died("X"), "turner");
    // Turner follows X and is not called here; late hears Y because of the turn made during the
    // first broadcast.
    EXPECT_EQ(died("Y"), "late");
}

} // namespace
