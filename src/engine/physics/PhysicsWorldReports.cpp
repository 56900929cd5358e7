// The delivery of a step's reports: ended pairs, then started, then the
// stays, each told to both objects' components.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

#include <cstddef>

namespace engine {
namespace {

// How many runs of stays ahead the delivery asks for their hearers' memory.
constexpr std::size_t kStayRunsAhead = 4;
// Up to how many colliders that hear stays are looked up in a run of stays,
// rather than the run read through.
constexpr std::size_t kFewStayHearers = 8;

} // namespace

std::uint8_t PhysicsWorld::ignoreBit(Report report) noexcept {
    switch (report) {
    case Report::Enter:
        return Component::kIgnoresEnter;
    case Report::Stay:
        return Component::kIgnoresStay;
    case Report::Exit:
        break;
    }
    return Component::kIgnoresExit;
}

bool PhysicsWorld::calm() const noexcept {
    return Collider::switchOffCount() == switchOffsAtStart_;
}

void PhysicsWorld::deliver() {
    reportingEngine_ = engine_ ? engine_ : Engine::currentIfAny();
    receivers_.clear();
    for (const Ended& e : exits_)
        deliverEnded(e);
    for (const Enter& e : enters_)
        if (deliverCurrent(e.pair, e.first, Report::Enter)) pairs_[e.pair].enter();
    // The stays of one trigger come in one run (pairs are ordered by their
    // first collider): where only one component hears the run, it may take
    // it at once. Whether anyone on the other side hears stays is looked up
    // per proxy, so every proxy's receivers are noted before the first run.
    if (!stayRuns_.empty()) noteAllReceivers();
    std::size_t from = 0;
    for (std::size_t r = 0; r < stayRuns_.size(); ++r) {
        const StayRun& run = stayRuns_[r];
        // The components that hear a run lie all over memory, and each run
        // asks them whether its stays matter: ask for those of a run a few
        // ahead early.
        if (r + kStayRunsAhead < stayRuns_.size()) {
            const Proxy& ahead = proxies_[stayRuns_[r + kStayRunsAhead].first];
            for (std::uint32_t i = ahead.receivers, e = i + ahead.receiverCount; i < e; ++i) {
                const char* c = reinterpret_cast<const char*>(receivers_[i]);
                __builtin_prefetch(c);
                __builtin_prefetch(c + 64);
            }
        }
        if (!deliverStayRun(run.first, from, run.stretchesEnd))
            eachStay(from, run.stretchesEnd, [&](std::uint32_t p) {
                deliverCurrent(p, run.first, Report::Stay);
                return true;
            });
        from = run.stretchesEnd;
    }
}

bool PhysicsWorld::deliverStayRun(std::uint32_t first, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t k = from; k < to; ++k)
        count += stretches_[k].end - stretches_[k].begin;
    if (count < 2 || (reportingEngine_ && reportingEngine_->constructing())) return false;
    Proxy& a = proxies_[first];
    const bool calmNow = calm();
    // Not calm: a handler switched something off this step; the trigger's
    // reports go out only while it still takes part (as one by one).
    if (!calmNow && !(a.collider->isAlive() && a.collider->simulated())) return true;
    Component* hearer = nullptr;
    for (std::uint32_t i = a.receivers, e = i + a.receiverCount; i < e; ++i) {
        Component* c = receivers_[i];
        if (c->ignoredReports() & Component::kIgnoresStay) continue;
        if (hearer || (c->ignoredReports() & Component::kNoStayBatches)) return false;
        hearer = c;
    }
    const bool listen = hearer && hearer->isAlive() && hearer->enabled() && hearer->staysMayMatter();
    // Nobody on the other side may hear these stays, or the order of who
    // hears what would change.
    if (othersHearStays(from, to)) return false;
    if (!listen) return true; // nobody to tell
    const std::uint32_t unheard = hearer->staysUnheardTag();
    if (calmNow) { // the usual case: every other is told of, read from the pairs as they are
        physics::StayList list(stretches_.data() + from, stretches_.data() + to, pairs_.data(), stayOthers_.data(),
                               unheard);
        return list.empty() || hearer->onTriggerStays(list); // false: none was told yet
    }
    // The others, only those still taking part when something was switched off.
    const StayOther* const others = stayOthers_.data();
    keptStays_.clear();
    eachStay(from, to, [&](std::uint32_t p) {
        const StayOther& other = others[pairs_[p].second()];
        if (other.collider->isAlive() && other.collider->simulated()) keptStays_.push_back(pairs_[p]);
        return true;
    });
    const Stretch all{0, static_cast<std::uint32_t>(keptStays_.size())};
    physics::StayList list(&all, &all + 1, keptStays_.data(), others, unheard);
    return list.empty() || hearer->onTriggerStays(list);
}

bool PhysicsWorld::othersHearStays(std::size_t from, std::size_t to) {
    const Pair* const pairs = pairs_.data();
    const Stretch* const stretches = stretches_.data();
    if (stayHearers_.size() > kFewStayHearers)
        return !eachStay(from, to, [&](std::uint32_t p) {
            const std::uint32_t b = pairs[p].second();
            return !(hearsStay_[b] && stillHearsStays(b));
        });
    // Few can hear stays at all (a crowd's units soon learn that they do
    // not): look each of them up in the run, whose pairs are in the order
    // of the others' creation, instead of reading every pair.
    const std::uint32_t lowest = pairs[stretches[from].begin].serial;
    const std::uint32_t highest = pairs[stretches[to - 1].end - 1].serial;
    bool hears = false;
    for (const std::uint32_t h : stayHearers_) {
        const std::uint32_t serial = proxies_[h].serial;
        if (!hearsStay_[h] || serial < lowest || serial > highest) continue;
        for (std::size_t k = from; k < to; ++k) {
            // The last pair of the stretch whose other was made no later,
            // halving without a branch to guess wrong.
            const Pair* at = pairs + stretches[k].begin;
            for (std::size_t n = stretches[k].end - stretches[k].begin; n > 1;) {
                const std::size_t half = n / 2;
                at = at[half].serial <= serial ? at + half : at;
                n -= half;
            }
            if (at->serial != serial) continue;
            hears = stillHearsStays(h) || hears;
            break;
        }
    }
    return hears;
}

bool PhysicsWorld::stillHearsStays(std::uint32_t index) {
    // A new unit's components learn at their first stays that they ignore
    // them: from then on its stays need not go one by one any more.
    const Proxy& p = proxies_[index];
    bool hears = false;
    for (std::uint32_t i = p.receivers, e = i + p.receiverCount; i < e && !hears; ++i) {
        const Component* c = receivers_[i];
        hears = c->isAlive() && !(c->ignoredReports() & Component::kIgnoresStay);
    }
    hearsStay_[index] = hears;
    return hears;
}

// Memory of anything seen alive during this step stays valid until the end of
// the frame, so within the step an object's own alive flag can be read; across
// steps only ids are trusted. Destruction switches a collider off first, so
// while no collider was switched off at all (calm) the colliders of this
// step's pairs are all still there and taking part, and their objects active.

inline void PhysicsWorld::call(Component& c, Collider& other, Report report) {
    if (c.ignoredReports() & ignoreBit(report)) return;
    switch (report) {
    case Report::Enter:
        c.onTriggerEnter(other);
        break;
    case Report::Stay:
        c.onTriggerStay(other);
        break;
    case Report::Exit:
        c.onTriggerExit(other);
        break;
    }
}

bool PhysicsWorld::deliverCurrent(std::uint32_t k, std::uint32_t first, Report report) {
    Proxy& a = proxies_[first];
    Proxy& b = proxies_[pairs_[k].second()];
    // Reported only while both still take part (a handler may have switched
    // one off or destroyed it earlier in this step).
    if (!calm() && !(a.collider->isAlive() && b.collider->isAlive() && a.collider->simulated() &&
                     b.collider->simulated()))
        return false;
    tellCurrent(a, b, report);
    if (calm() || (a.collider->isAlive() && b.collider->isAlive())) tellCurrent(b, a, report);
    return true;
}

void PhysicsWorld::noteReceivers(Proxy& receiver) {
    // The receiving object's components, noted once per step (components added
    // by a handler during the step hear from the next step on). The collider
    // itself is not told.
    // The collider keeps the list from its last step while nothing it was
    // made from changed: looking at every component of thousands of objects
    // each step costs more than the reports themselves.
    Collider::Receivers& kept = receiver.collider->receivers_;
    const std::uint32_t version = receiver.object->componentsVersion();
    if (!kept.valid || kept.componentsVersion != version) {
        kept.list.clear();
        kept.hearsStay = false;
        for (const auto& c : receiver.object->components()) {
            const std::uint8_t ignored = c->ignoredReports();
            if (c.get() == receiver.collider || (ignored & Component::kIgnoresAll) == Component::kIgnoresAll)
                continue;
            kept.list.push_back(c.get());
            if (!(ignored & Component::kIgnoresStay)) kept.hearsStay = true;
        }
        kept.componentsVersion = version;
        kept.valid = true;
    }
    receiver.receivers = static_cast<std::uint32_t>(receivers_.size());
    // One or two each: pushed one by one, which inlines, where a range insert
    // is a call costing more than the copying.
    for (Component* c : kept.list)
        receivers_.push_back(c);
    receiver.receiverCount = static_cast<std::uint32_t>(kept.list.size());
    hearsStay_[static_cast<std::size_t>(&receiver - proxies_.data())] = kept.hearsStay;
}

void PhysicsWorld::noteAllReceivers() {
    // Each note reads the collider's kept list, the list itself and its
    // object's version, all over memory: ask for them a few proxies ahead,
    // the list once its collider has come in.
    const std::size_t n = proxies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kCollidersAhead < n) {
            const Proxy& ahead = proxies_[i + kCollidersAhead];
            __builtin_prefetch(&ahead.collider->receivers_);
            __builtin_prefetch(&ahead.object->componentsVersion_);
        }
        if (i + kCollidersAhead / 2 < n)
            __builtin_prefetch(proxies_[i + kCollidersAhead / 2].collider->receivers_.list.data());
        if (proxies_[i].receivers == kUnknown) noteReceivers(proxies_[i]);
    }
    // Only triggers that meet other triggers can be the other of a stay.
    stayHearers_.clear();
    for (std::uint32_t i = 0; i < proxies_.size(); ++i)
        if (hearsStay_[i] && (triggersMeet_ || !proxies_[i].trigger)) stayHearers_.push_back(i);
}

inline void PhysicsWorld::tellCurrent(Proxy& receiver, const Proxy& other, Report report) {
    if (receiver.receivers == kUnknown) noteReceivers(receiver);
    // An enabled component on an active object is active, unless a
    // construction is open (it may not be awake yet).
    const bool constructing = reportingEngine_ && reportingEngine_->constructing();
    for (std::uint32_t i = receiver.receivers, e = i + receiver.receiverCount; i < e; ++i) {
        Component* c = receivers_[i];
        if (calm() && !constructing) {
            if (c->isAlive() && c->enabled()) call(*c, *other.collider, report);
            continue;
        }
        if (!other.collider->isAlive() || !receiver.collider->isAlive()) return;
        if (!c->isAlive()) continue;
        const bool active =
            receiver.collider->simulated() && !constructing ? c->enabled() : c->isActiveAndEnabled();
        if (active) call(*c, *other.collider, report);
    }
}

void PhysicsWorld::deliverEnded(const Ended& e) {
    // The colliders may be long gone: check by id first.
    if (Object::find(e.firstId) != e.first || Object::find(e.secondId) != e.second) return;
    tellEnded(*e.first, *e.second);
    if (e.first->isAlive() && e.second->isAlive()) tellEnded(*e.second, *e.first);
}

void PhysicsWorld::tellEnded(Collider& receiver, Collider& other) {
    // Who may hear it: the receivers noted at the collider's last step while
    // its object's components are still the same (the others ignore every
    // report), else every component but the collider.
    scratch_.clear();
    const Collider::Receivers& kept = receiver.receivers_;
    if (kept.valid && kept.componentsVersion == receiver.gameObject().componentsVersion()) {
        scratch_.assign(kept.list.begin(), kept.list.end());
    } else {
        for (const auto& c : receiver.gameObject().components())
            if (c.get() != &receiver) scratch_.push_back(c.get());
    }
    for (Component* c : scratch_) {
        if (!other.isAlive() || !receiver.isAlive()) return;
        if (c->isAlive() && c->isActiveAndEnabled()) call(*c, other, Report::Exit);
    }
}

} // namespace engine
