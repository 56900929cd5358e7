// The game's event bus: components that must not know each other subscribe to
// event codes and broadcast them. Class-wide, synchronous, single-threaded; every
// code carries one fixed payload signature, and a handler or broadcast with another
// signature is refused with an EventCenterError.
//
// Typical use in a component:
//
//   void unitControl::onEnable() {
//       EventCenter::AddListener<std::string, std::string, float>(
//           EventType::AttackSoldier, this, &unitControl::AttackReceived);
//   }
//   void unitControl::onDisable() {
//       EventCenter::RemoveListener<std::string, std::string, float>(
//           EventType::AttackSoldier, this, &unitControl::AttackReceived);
//   }
//   EventCenter::Broadcast(EventType::AttackSoldier, targetName, Attribute.OCC, Attribute.ATK);
//
// and, for a lambda, an owner plus a key of the owner's choosing:
//
//   EventCenter::AddListener<int>(EventType::GameOver, this, "gameOver", [this](int force) { ... });
//   EventCenter::RemoveListener<int>(EventType::GameOver, this, "gameOver");
#pragma once

#include "engine/core/GameObject.h"
#include "game/core/EventType.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <span>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

// Raised when a handler or a broadcast does not fit the signature of its code.
// Nothing in the game catches it: it reports a programming fault.
class EventCenterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The readable name of a payload type in error messages ("string", "int", ...).
// Specialise it for a type whose compiler name reads badly.
template <typename T> struct EventPayloadName { static std::string get(); };

template <> struct EventPayloadName<std::string> {
    static std::string get() { return "string"; }
};
template <> struct EventPayloadName<int> {
    static std::string get() { return "int"; }
};
template <> struct EventPayloadName<float> {
    static std::string get() { return "float"; }
};
template <> struct EventPayloadName<double> {
    static std::string get() { return "double"; }
};
template <> struct EventPayloadName<bool> {
    static std::string get() { return "bool"; }
};

namespace eventbus_detail {

// Payload types are stored as plain values: references and const are dropped, and
// character pointers (string literals) become std::string, so that a handler
// written for `const std::string&` and a broadcast of "Archer_3" both meet the
// signature `string`.
template <typename T> struct Payload {
    using type = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> ||
                                        std::is_same_v<std::decay_t<T>, char*>,
                                    std::string, std::decay_t<T>>;
};
template <typename T> using payload_t = typename Payload<T>::type;

// Keys of the lambda form are stored the same way (a literal tag becomes a string).
template <typename K> using key_t = payload_t<K>;

std::string demangledName(const std::type_info& type);

// The second half of a handler's identity: the member-function pointer or the
// owner's key, compared by type and value.
class HandlerKey {
public:
    virtual ~HandlerKey() = default;
    [[nodiscard]] virtual bool equals(const HandlerKey& other) const = 0;
};

template <typename K> class HandlerKeyOf final : public HandlerKey {
public:
    explicit HandlerKeyOf(K value) : value_(std::move(value)) {}
    [[nodiscard]] bool equals(const HandlerKey& other) const override {
        const auto* same = dynamic_cast<const HandlerKeyOf*>(&other);
        return same != nullptr && same->value_ == value_;
    }

private:
    K value_;
};

template <typename K> std::shared_ptr<const HandlerKey> makeKey(K value) {
    return std::make_shared<const HandlerKeyOf<K>>(std::move(value));
}

// The first half of a handler's identity: the address of the whole subscribing
// object, so that a derived pointer and a base pointer to the same object agree.
template <typename T> const void* ownerAddress(const T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
        return dynamic_cast<const void*>(object);
    } else {
        return static_cast<const void*>(object);
    }
}

template <typename T> struct IsMemberFunction : std::is_member_function_pointer<std::decay_t<T>> {};

// The type of a code's first payload value (void for a code without payload).
template <typename... Args> struct FirstOf { using type = void; };
template <typename First, typename... Rest> struct FirstOf<First, Rest...> { using type = First; };

template <typename First, typename... Rest> const First& firstOf(const First& first, const Rest&...) {
    return first;
}

} // namespace eventbus_detail

template <typename T> std::string EventPayloadName<T>::get() {
    return eventbus_detail::demangledName(typeid(T));
}

// A handler of the bus: a callable without result taking the payload values, plus
// its identity, the pair (subscribing object, handler operation). For a member
// function the operation is the member-function pointer; for any other callable it
// is a key chosen by the owner (a string tag, a number, ...). Two handlers are
// equal when owner and operation are equal, whatever callable they wrap, which is
// how a removal names the subscription it undoes.
//
// CallBack<> has no payload; CallBack<T>, CallBack<T,X> and CallBack<T,X,Y> carry
// one to three values, written as plain value types (CallBack<std::string>).
template <typename... Args> class CallBack {
    static_assert((std::is_same_v<Args, eventbus_detail::payload_t<Args>> && ...),
                  "payload types are plain values: CallBack<std::string>, not CallBack<const std::string&>");
    static_assert(sizeof...(Args) <= 3, "the bus carries at most three payload values");

public:
    using Function = std::function<void(const Args&...)>;

    // `method` of `object`; identity (object, method).
    template <typename Object, typename Method>
    requires std::is_member_function_pointer_v<Method> && std::invocable<Method, Object*, const Args&...>
    CallBack(Object* object, Method method)
        : owner_(eventbus_detail::ownerAddress(object)), key_(eventbus_detail::makeKey(method)),
          member_(&callMember<Object, Method>), object_(object) {
        static_assert(sizeof(Method) <= sizeof(method_) && std::is_trivially_copyable_v<Method>);
        std::memcpy(method_, &method, sizeof(Method));
    }

    // Any callable; identity (owner, key).
    template <typename Owner, typename Key, typename F>
    requires(!eventbus_detail::IsMemberFunction<Key>::value) &&
        std::equality_comparable<eventbus_detail::key_t<Key>>&& std::invocable<F&, const Args&...> CallBack(
            const Owner* owner, Key&& key, F&& function)
        : owner_(eventbus_detail::ownerAddress(owner)),
    key_(eventbus_detail::makeKey(eventbus_detail::key_t<Key>(std::forward<Key>(key)))),
    function_(std::forward<F>(function)) {}

    void operator()(const Args&... args) const {
        if (member_)
            member_(*this, args...);
        else
            function_(args...);
    }

    [[nodiscard]] const void* owner() const noexcept { return owner_; }

    // Whether this is the handler of identity (owner, key).
    [[nodiscard]] bool is(const void* owner, const eventbus_detail::HandlerKey& key) const {
        return owner_ == owner && key_->equals(key);
    }

    friend bool operator==(const CallBack& a, const CallBack& b) {
        return a.owner_ == b.owner_ && a.key_->equals(*b.key_);
    }

private:
    friend class EventCenter;

    // Identity only, for removal by (owner, key); never stored in the table.
    CallBack(const void* owner, std::shared_ptr<const eventbus_detail::HandlerKey> key)
        : owner_(owner), key_(std::move(key)) {}

    template <typename Object, typename Method>
    static void callMember(const CallBack& self, const Args&... args) {
        Method method;
        std::memcpy(&method, self.method_, sizeof(Method));
        std::invoke(method, static_cast<Object*>(const_cast<void*>(self.object_)), args...);
    }

    const void* owner_;
    std::shared_ptr<const eventbus_detail::HandlerKey> key_;
    // A member handler is kept as its object and method, called through
    // member_: a closure of both would not fit std::function's own room and
    // would sit on the heap, one more cache miss for each of the thousands of
    // units a broadcast calls. Any other callable is in function_.
    void (*member_)(const CallBack&, const Args&...) = nullptr;
    const void* object_ = nullptr;
    alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
    Function function_;
};

namespace eventbus_detail {

template <typename... Args> std::string signatureName() {
    if constexpr (sizeof...(Args) == 0) {
        return "CallBack";
    } else {
        std::string name = "CallBack<";
        bool first = true;
        ((name += first ? "" : ",", name += EventPayloadName<Args>::get(), first = false), ...);
        name += '>';
        return name;
    }
}

// One code's handlers, in subscription order, all of one signature.
class EntryBase {
public:
    virtual ~EntryBase() = default;
    [[nodiscard]] virtual std::type_index signature() const noexcept = 0;
    [[nodiscard]] virtual std::string signatureName() const = 0;
    [[nodiscard]] virtual std::size_t size() const noexcept = 0;
};

template <typename... Args> class Entry final : public EntryBase {
public:
    [[nodiscard]] std::type_index signature() const noexcept override { return typeid(CallBack<Args...>); }
    [[nodiscard]] std::string signatureName() const override {
        return eventbus_detail::signatureName<Args...>();
    }
    [[nodiscard]] std::size_t size() const noexcept override { return live_; }

    // addressee: see EventCenter::AddListenerFor (nullptr: hears everything).
    void add(const CallBack<Args...>& handler, const engine::GameObject* addressee = nullptr) {
        const std::uint64_t seq = nextSeq_++;
        slots_.push_back({handler, kNever, seq, addressee != nullptr, addressee, {}, false});
        if constexpr (kPassable) passedBy_.emplace_back();
        byOwner_[handler.owner()].push_back(seq);
        ++live_;
        if (addressee) {
            ++addressedLive_;
            if (indexed_) file(slots_.back()); // seq is the largest: its name's list stays sorted
        } else if (indexed_) {
            plainSeqs_.push_back(seq);
        }
    }

    // Takes back the last live subscription equal to the handler, if any.
    // The owner's subscriptions are found through an index, not a walk over
    // the list (a battle's thousands of units each take theirs back).
    void removeLast(const CallBack<Args...>& handler) {
        const auto owned = byOwner_.find(handler.owner());
        if (owned == byOwner_.end()) return;
        std::vector<std::uint64_t>& seqs = owned->second;
        for (std::size_t k = seqs.size(); k-- > 0;) {
            Slot& slot = slotOf(seqs[k]);
            if (!(slot.handler == handler)) continue;
            slot.removed = ++clock_;
            --live_;
            unindex(slot);
            seqs.erase(seqs.begin() + static_cast<std::ptrdiff_t>(k));
            if (seqs.empty()) byOwner_.erase(owned);
            if (running_ == 0) compact();
            return;
        }
    }

    // From now on the live subscriptions equal to the handler are passed by,
    // without a call, by every broadcast whose first value is `value`, or by
    // every broadcast at all while `all` is set; see EventCenter::PassBy and
    // PassByAll.
    template <typename Value>
    requires(sizeof...(Args) > 0) void passBy(const void* owner, const HandlerKey& key, const Value& value) {
        static_assert(kPassable, "only a code whose first payload value is a number can pass handlers by");
        forEachLive(owner, key, [&](Slot&, std::size_t i) { passedBy_[i].value = value; });
    }
    void passByAll(const void* owner, const HandlerKey& key, bool all) {
        static_assert(kPassable, "only a code whose first payload value is a number can pass handlers by");
        forEachLive(owner, key, [&](Slot&, std::size_t i) { passedBy_[i].all = all; });
    }

    // From now on the live subscriptions equal to the handler hear only the
    // broadcasts naming `addressee`, or none while it is nullptr; see
    // EventCenter::AddressTo.
    void addressTo(const void* owner, const HandlerKey& key, const engine::GameObject* addressee) {
        static_assert(kAddressable, "only a code whose first payload value is a name can address handlers");
        forEachLive(owner, key, [&](Slot& slot, std::size_t) {
            if (!slot.addressed) {
                ++addressedLive_;
                if (indexed_) dropFromPlain(slot.seq);
                slot.addressed = true;
            } else {
                unfile(slot);
            }
            slot.addressee = addressee;
            if (indexed_) file(slot);
        });
    }

    // Calls the handlers subscribed when it begins, in order, including those
    // taken back while it runs whose turn has not come yet. Handlers taken
    // back stay in place, marked, until no broadcast runs, so that a removal
    // costs no copy of the list (a battle's deaths take back thousands of
    // handlers from inside hit broadcasts).
    void broadcast(const Args&... args) {
        const std::uint64_t start = ++clock_;
        const std::size_t count = slots_.size();
        ++running_;
        struct Finish {
            Entry& entry;
            ~Finish() {
                if (--entry.running_ == 0) entry.compact();
            }
        } finish{*this};
        if constexpr (kAddressable) {
            if (addressedLive_ > 0) {
                broadcastAddressed(start, args...);
                return;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            if constexpr (kPassable) {
                if (passedBy_[i].passes(eventbus_detail::firstOf(args...))) continue;
            }
            const Slot& slot = slots_[i]; // a deque: later subscriptions move nothing
            if (slot.removed < start) continue;
            slot.handler(args...);
        }
    }

private:
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    // Codes whose first payload value is a name can address their handlers.
    static constexpr bool kAddressable = [] {
        if constexpr (sizeof...(Args) == 0) {
            return false;
        } else {
            return std::is_same_v<std::tuple_element_t<0, std::tuple<Args...>>, std::string>;
        }
    }();
    // Codes whose first payload value is a number can pass handlers by.
    using First = typename FirstOf<Args...>::type;
    static constexpr bool kPassable = std::is_integral_v<First>;
    struct PassedByValue {
        std::optional<First> value; // broadcasts of this first value pass it by
        bool all = false;           // every broadcast passes it by
        [[nodiscard]] bool passes(const First& v) const { return all || value == v; }
    };
    struct NoValue {};
    using PassedBy = std::conditional_t<kPassable, PassedByValue, NoValue>;

    // The live subscriptions of handler identity (owner, key), found through
    // the index by owner.
    template <typename Change> void forEachLive(const void* owner, const HandlerKey& key, Change change) {
        const auto owned = byOwner_.find(owner);
        if (owned == byOwner_.end()) return;
        for (const std::uint64_t seq : owned->second) {
            const std::size_t i = indexOf(seq);
            if (slots_[i].handler.is(owner, key)) change(slots_[i], i);
        }
    }
    struct Slot {
        CallBack<Args...> handler;
        std::uint64_t removed; // the clock when taken back, or kNever
        std::uint64_t seq;     // order of subscription: slots stay sorted by it
        bool addressed;        // hears only broadcasts naming its addressee
        // The addressee; a destroyed one, or none, is named by no broadcast.
        engine::Ref<const engine::GameObject> addressee;
        std::string indexedAs; // the addressee's name in byName_, while filed
        bool filed;            // whether byName_ holds it under indexedAs
    };

    // Those handlers present now that a broadcast of this name reaches:
    // every plain one and the ones addressed to an object of that name, in
    // subscription order. The index by name is brought up to date first when
    // any object was renamed since it was last looked at.
    template <typename First, typename... Rest>
    void broadcastAddressed(std::uint64_t start, const First& name, const Rest&... rest) {
        if (!indexed_)
            rebuildIndex();
        else if (renamesSeen_ != engine::GameObject::renameCount())
            reindexRenamed();
        // The order is copied, since handlers may (un)subscribe meanwhile. It
        // is mostly a handful of handlers (a unit and the two leaders): kept
        // on the stack then, so that a hit costs no allocation.
        const auto named = byName_.find(name);
        const std::vector<std::uint64_t>* hearers = named == byName_.end() ? nullptr : &named->second;
        const std::size_t count = plainSeqs_.size() + (hearers ? hearers->size() : 0);
        std::array<std::uint64_t, 16> onStack;
        std::vector<std::uint64_t> onHeap;
        std::uint64_t* order = onStack.data();
        if (count > onStack.size()) {
            onHeap.resize(count);
            order = onHeap.data();
        }
        if (hearers)
            std::merge(plainSeqs_.begin(), plainSeqs_.end(), hearers->begin(), hearers->end(), order);
        else
            std::copy(plainSeqs_.begin(), plainSeqs_.end(), order);
        for (std::size_t k = 0; k < count; ++k) {
            const Slot& slot = slotOf(order[k]);
            if (slot.removed < start || (slot.addressed && !slot.addressee)) continue;
            slot.handler(name, rest...);
        }
    }

    void rebuildIndex() {
        byName_.clear();
        byAddressee_.clear();
        plainSeqs_.clear();
        for (Slot& slot : slots_) {
            if (slot.removed != kNever) continue;
            if (slot.addressed) {
                slot.filed = false;
                file(slot);
            } else {
                plainSeqs_.push_back(slot.seq);
            }
        }
        indexed_ = true;
        renamesSeen_ = engine::GameObject::renameCount();
    }

    // Files an addressed subscription under its addressee's present name
    // (an addressee that is gone or missing files it nowhere).
    void file(Slot& slot) {
        const engine::GameObject* addressee = slot.addressee.get();
        if (!addressee) return;
        slot.indexedAs = addressee->name();
        slot.filed = true;
        std::vector<std::uint64_t>& seqs = byName_[slot.indexedAs];
        seqs.insert(std::lower_bound(seqs.begin(), seqs.end(), slot.seq), slot.seq);
        byAddressee_[slot.addressee.id()].push_back(slot.seq);
    }

    // Takes an addressed subscription out of the index by name, if it is filed there.
    void unfile(Slot& slot) {
        if (!slot.filed) return;
        dropFromName(slot.indexedAs, slot.seq);
        if (const auto it = byAddressee_.find(slot.addressee.id()); it != byAddressee_.end()) {
            std::erase(it->second, slot.seq);
            if (it->second.empty()) byAddressee_.erase(it);
        }
        slot.filed = false;
    }

    // Moves the addressed subscriptions whose object now bears another name
    // than the one they are filed under. Any renaming anywhere brings this
    // here (every unit the director makes is named right after it
    // subscribed), but few of the subscriptions ever move, so they are
    // compared in place rather than the whole index made again.
    void reindexRenamed() {
        // Usually only the few objects renamed since the last look are
        // looked at; the whole list only when the record of renamings no
        // longer reaches back that far.
        std::span<const engine::ObjectId> renamed;
        if (engine::GameObject::renamedSince(renamesSeen_, renamed)) {
            for (const engine::ObjectId& id : renamed) {
                const auto it = byAddressee_.find(id);
                if (it == byAddressee_.end()) continue;
                moving_ = it->second; // refiling changes that list
                for (const std::uint64_t seq : moving_) {
                    Slot& slot = slotOf(seq);
                    const engine::GameObject* addressee = slot.addressee.get();
                    if (addressee && addressee->name() == slot.indexedAs) continue;
                    unfile(slot);
                    file(slot);
                }
            }
            renamesSeen_ = engine::GameObject::renameCount();
            return;
        }
        for (Slot& slot : slots_) {
            if (slot.removed != kNever || !slot.addressed) continue;
            const engine::GameObject* addressee = slot.addressee.get();
            if (slot.filed && addressee && addressee->name() == slot.indexedAs) continue;
            if (!slot.filed && !addressee) continue;
            unfile(slot);
            file(slot);
        }
        renamesSeen_ = engine::GameObject::renameCount();
    }

    void unindex(Slot& slot) {
        if (slot.addressed) --addressedLive_;
        if (!indexed_) return;
        if (!slot.addressed)
            dropFromPlain(slot.seq);
        else
            unfile(slot);
    }

    void dropFromPlain(std::uint64_t seq) {
        const auto at = std::lower_bound(plainSeqs_.begin(), plainSeqs_.end(), seq);
        if (at != plainSeqs_.end() && *at == seq) plainSeqs_.erase(at);
    }

    // A name nobody bears any more leaves the index, which otherwise would
    // keep every fallen unit's name of a long battle.
    void dropFromName(const std::string& name, std::uint64_t seq) {
        const auto it = byName_.find(name);
        if (it == byName_.end()) return;
        std::vector<std::uint64_t>& seqs = it->second;
        const auto at = std::lower_bound(seqs.begin(), seqs.end(), seq);
        if (at != seqs.end() && *at == seq) seqs.erase(at);
        if (seqs.empty()) byName_.erase(it);
    }

    std::size_t indexOf(std::uint64_t seq) const {
        const auto it = std::lower_bound(slots_.begin(), slots_.end(), seq,
                                         [](const Slot& slot, std::uint64_t s) { return slot.seq < s; });
        return static_cast<std::size_t>(it - slots_.begin()); // every indexed subscription is in the list
    }
    Slot& slotOf(std::uint64_t seq) { return slots_[indexOf(seq)]; }

    // Drops the marked slots once they are as many as the live ones, so that
    // taking handlers back costs no walk over the list each time.
    void compact() {
        if (slots_.size() - live_ <= live_) return;
        if constexpr (kPassable) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < slots_.size(); ++i)
                if (slots_[i].removed == kNever) passedBy_[kept++] = passedBy_[i];
            passedBy_.resize(kept);
        }
        std::erase_if(slots_, [](const Slot& slot) { return slot.removed != kNever; });
    }

    std::deque<Slot> slots_;
    // Beside each slot, which broadcasts pass it by: a broadcast that passes
    // most of thousands of handlers by reads this small array, not the slots.
    std::vector<PassedBy> passedBy_;
    std::unordered_map<const void*, std::vector<std::uint64_t>> byOwner_; // live subscriptions' seq
    std::uint64_t nextSeq_ = 0;
    std::size_t live_ = 0;
    int running_ = 0; // broadcasts of this entry under way (they may nest)
    std::uint64_t clock_ = 0;
    // Addressed subscriptions and the index that finds them by name.
    std::size_t addressedLive_ = 0;
    bool indexed_ = false;
    std::uint64_t renamesSeen_ = 0;
    std::unordered_map<std::string, std::vector<std::uint64_t>> byName_; // live addressed seqs by name
    // The same filed seqs by addressee, for the objects renamed since the last look.
    std::unordered_map<engine::ObjectId, std::vector<std::uint64_t>> byAddressee_;
    std::vector<std::uint64_t> moving_;
    std::vector<std::uint64_t> plainSeqs_;                               // live plain seqs
};

} // namespace eventbus_detail

// The bus. All state is class-wide; there is no instance.
//
// Broadcasts call the handlers present when they begin, first subscribed first.
// Handlers that subscribe or unsubscribe while a broadcast runs change only later
// broadcasts: a handler removed during a broadcast is still called by that
// broadcast if its turn has not come yet. The bus does not own subscribers, so an
// object that unsubscribes must stay alive until the broadcasts running at that
// moment have returned; components meet this by unsubscribing when they are
// disabled or destroyed, while the engine frees their memory only at a safe point
// of the frame, never inside an event delivery.
//
// Broadcasts may nest. Payload values are copied once per broadcast, and each
// handler reads those copies, so nothing a handler does can change the values
// the later handlers of the same broadcast receive.
class EventCenter {
public:
    EventCenter() = delete;

    // Subscribe: the handler goes to the end of the code's list. The same handler
    // may be subscribed more than once; it is then called once per subscription.
    template <typename... Args> static void AddListener(EventType code, const CallBack<Args...>& handler) {
        OnListenerAdding(code, handler);
        entryOf<Args...>(code).add(handler);
    }

    // Subscribe `method` of `object` for the broadcasts of the code that name
    // `addressee`: those whose first payload value is the addressee's name at
    // the moment of the broadcast. The others pass it by without a call, which
    // is the same as a handler that returns at once unless it is named (a
    // unit's hit handler among a battle's thousands), found through an index
    // instead of a walk. Order and removal are those of AddListener.
    template <typename... Args, typename Object, typename Method>
    requires std::is_member_function_pointer_v<Method>
    static void AddListenerFor(EventType code, const engine::GameObject& addressee, Object* object,
                               Method method) {
        using Handler = CallBack<eventbus_detail::payload_t<Args>...>;
        static_assert(
            sizeof...(Args) > 0 &&
                std::is_same_v<std::tuple_element_t<0, std::tuple<eventbus_detail::payload_t<Args>...>>,
                               std::string>,
            "an addressed code carries a name first");
        const Handler handler(object, method);
        OnListenerAdding(code, handler);
        entryOf<eventbus_detail::payload_t<Args>...>(code).add(handler, &addressee);
    }

    // Subscribe `method` of `object`, e.g.
    // AddListener<std::string>(EventType::SoldierDeath, this, &unitControl::onSoldierDeath).
    template <typename... Args, typename Object, typename Method>
    requires std::is_member_function_pointer_v<Method>
    static void AddListener(EventType code, Object* object, Method method) {
        AddListener(code, CallBack<eventbus_detail::payload_t<Args>...>(object, method));
    }

    // Subscribe a callable under (owner, key).
    template <typename... Args, typename Owner, typename Key, typename F>
    static void AddListener(EventType code, const Owner* owner, Key&& key, F&& function) {
        AddListener(code, CallBack<eventbus_detail::payload_t<Args>...>(owner, std::forward<Key>(key),
                                                                        std::forward<F>(function)));
    }

    // Unsubscribe: removes the last subscription equal to the handler (nothing when
    // there is none) and deletes the code's entry once it holds no handler.
    template <typename... Args> static void RemoveListener(EventType code, const CallBack<Args...>& handler) {
        OnListenerRemoving(code, handler);
        entryOf<Args...>(code).removeLast(handler);
        OnListenerRemoved(code);
    }

    template <typename... Args, typename Object, typename Method>
    requires std::is_member_function_pointer_v<Method>
    static void RemoveListener(EventType code, Object* object, Method method) {
        using Handler = CallBack<eventbus_detail::payload_t<Args>...>;
        RemoveListener(code,
                       Handler(eventbus_detail::ownerAddress(object), eventbus_detail::makeKey(method)));
    }

    template <typename... Args, typename Owner, typename Key>
    requires(!eventbus_detail::IsMemberFunction<Key>::value) static void RemoveListener(EventType code,
                                                                                        const Owner* owner,
                                                                                        Key&& key) {
        using Handler = CallBack<eventbus_detail::payload_t<Args>...>;
        RemoveListener(
            code, Handler(eventbus_detail::ownerAddress(owner),
                          eventbus_detail::makeKey(eventbus_detail::key_t<Key>(std::forward<Key>(key)))));
    }

    // From now on, broadcasts of the code whose first payload value is `value`
    // pass the subscriptions of `method` of `object` by without a call; they
    // keep their place in the order for all other broadcasts. This is for a
    // handler that, from some moment on, returns at once for that value (a
    // soldier, once it knows its side, ignores its own side's announcements):
    // the thousands of calls that would do nothing are then not made. A later
    // call replaces the value. Only for codes whose first value is a number;
    // nothing happens when the handler is not subscribed.
    template <typename... Args, typename Object, typename Method, typename Value>
    requires std::is_member_function_pointer_v<Method>
    static void PassBy(EventType code, Object* object, Method method, const Value& value) {
        if (auto* entry = existingEntry<eventbus_detail::payload_t<Args>...>(code))
            entry->passBy(eventbus_detail::ownerAddress(object),
                          eventbus_detail::HandlerKeyOf<Method>(method), value);
    }

    // While `all` is set, every broadcast of the code passes the subscriptions
    // of `method` of `object` by without a call, for a handler that does
    // nothing at all for a while (a soldier fighting another soldier ignores
    // every announcement of a new enemy). Their place in the order stays.
    template <typename... Args, typename Object, typename Method>
    requires std::is_member_function_pointer_v<Method>
    static void PassByAll(EventType code, Object* object, Method method, bool all) {
        // The identity is made on the stack: soldiers call this at every
        // change of goal, hundreds of times a frame.
        if (auto* entry = existingEntry<eventbus_detail::payload_t<Args>...>(code))
            entry->passByAll(eventbus_detail::ownerAddress(object),
                             eventbus_detail::HandlerKeyOf<Method>(method), all);
    }

    // From now on the subscriptions of `method` of `object` hear only the
    // broadcasts of the code that name `addressee`, as if subscribed with
    // AddListenerFor, or none at all while addressee is nullptr; their place
    // in the order stays, and a later call replaces the addressee. This is
    // for a handler that, from some moment on, returns at once unless one
    // object is named (a unit, told of every death, reacts only to its
    // goal's). An addressee destroyed meanwhile is named by no broadcast.
    // Only for codes whose first value is a name; nothing happens when the
    // handler is not subscribed.
    template <typename... Args, typename Object, typename Method>
    requires std::is_member_function_pointer_v<Method>
    static void AddressTo(EventType code, Object* object, Method method,
                          const engine::GameObject* addressee) {
        if (auto* entry = existingEntry<eventbus_detail::payload_t<Args>...>(code))
            entry->addressTo(eventbus_detail::ownerAddress(object),
                             eventbus_detail::HandlerKeyOf<Method>(method), addressee);
    }

    // Calls every handler of the code with the payload values. A code nobody
    // subscribed is not an error; a payload that does not fit the code's signature
    // is, and then no handler is called. The signature is taken from the values
    // (a string literal counts as a string); spell the types out when the values
    // would give another one: Broadcast<float>(EventType::X, 10).
    template <typename... Args> static void Broadcast(EventType code, const Args&... args) {
        broadcastAs<eventbus_detail::payload_t<Args>...>(code, args...);
    }

    // The checks shared by the subscribe and unsubscribe forms above; only they
    // call these.
    template <typename... Args>
    static void OnListenerAdding(EventType code, const CallBack<Args...>& /*handler*/) {
        auto& table = m_EventTable();
        auto& slot = table[code];
        const std::type_index wanted = typeid(CallBack<Args...>);
        if (slot && slot->signature() != wanted && slot->size() > 0) {
            throwAddMismatch(code, slot->signatureName(), eventbus_detail::signatureName<Args...>());
        }
        // A missing entry, or one left without handlers, takes the new signature.
        if (!slot || slot->signature() != wanted) slot = std::make_shared<eventbus_detail::Entry<Args...>>();
    }

    template <typename... Args>
    static void OnListenerRemoving(EventType code, const CallBack<Args...>& /*handler*/) {
        auto& table = m_EventTable();
        const auto it = table.find(code);
        if (it == table.end()) throwNoEntry(code);
        const auto& entry = *it->second;
        if (entry.size() == 0) throwEmptyEntry(code);
        if (entry.signature() != std::type_index(typeid(CallBack<Args...>))) {
            throwRemoveMismatch(code, entry.signatureName(), eventbus_detail::signatureName<Args...>());
        }
    }

    // Deletes the code's entry when it holds no handler.
    static void OnListenerRemoved(EventType code);

    // Empties the whole table. For tests and for starting over without a scene;
    // the game itself never calls it.
    static void Clear();

    // Whether the table holds an entry for the code, and how many handlers it has.
    [[nodiscard]] static bool HasEntry(EventType code);
    [[nodiscard]] static std::size_t ListenerCount(EventType code);

private:
    // Shared: a running broadcast keeps its entry alive even when the entry
    // is dropped from the table or replaced meanwhile.
    using Table = std::unordered_map<EventType, std::shared_ptr<eventbus_detail::EntryBase>>;

    // The class-wide map from event code to its entry. Made empty on first use and
    // never destroyed, so that objects that unsubscribe while the process shuts
    // down still find it.
    static Table& m_EventTable();

    template <typename... Args> static eventbus_detail::Entry<Args...>& entryOf(EventType code) {
        return static_cast<eventbus_detail::Entry<Args...>&>(*m_EventTable().at(code));
    }

    // The code's entry when it has one of this signature, else nullptr.
    template <typename... Args> static eventbus_detail::Entry<Args...>* existingEntry(EventType code) {
        auto& table = m_EventTable();
        const auto it = table.find(code);
        if (it == table.end() || it->second->signature() != std::type_index(typeid(CallBack<Args...>)))
            return nullptr;
        return static_cast<eventbus_detail::Entry<Args...>*>(it->second.get());
    }

    template <typename... Args> static void broadcastAs(EventType code, Args... args) {
        std::shared_ptr<eventbus_detail::EntryBase> entry;
        {
            auto& table = m_EventTable();
            const auto it = table.find(code);
            if (it == table.end() || it->second->size() == 0) return;
            if (it->second->signature() != std::type_index(typeid(CallBack<Args...>))) {
                throwBroadcastMismatch(code);
            }
            entry = it->second;
        }
        static_cast<eventbus_detail::Entry<Args...>&>(*entry).broadcast(std::as_const(args)...);
    }

    [[noreturn]] static void throwAddMismatch(EventType code, const std::string& stored,
                                              const std::string& offered);
    [[noreturn]] static void throwNoEntry(EventType code);
    [[noreturn]] static void throwEmptyEntry(EventType code);
    [[noreturn]] static void throwRemoveMismatch(EventType code, const std::string& stored,
                                                 const std::string& offered);
    [[noreturn]] static void throwBroadcastMismatch(EventType code);
};
