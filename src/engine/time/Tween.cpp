/*
 * Turns the public tween calls into nodes owned by a TweenManager and edits those nodes afterwards
 * through ids. The factories at the end fill a fresh node with its property, end value and
 * duration, and return a handle holding only the id. Each handle method looks its node up again,
 * so a stale handle finds nothing and the call has no effect. Whether an option still applies
 * depends on two node fields: started, and parent, which is kNone while the node stands outside
 * any sequence.
 */
#include "engine/time/Tween.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/TweenManager.h"
#include "engine/time/TweenNodes.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace tweennodes;
using Impl = TweenManager::Impl;

namespace {

// The result of one lookup, meant for use within a single call; handles store the id and never
// these pointers.
struct Found {
    Impl* manager = nullptr;
    Node* node = nullptr;
    explicit operator bool() const noexcept { return node != nullptr; }
};

// Goes to the manager the id names, not to the current engine's, so a handle keeps addressing the
// manager that made it. An unknown manager and an unknown node give the same empty result, so
// callers need one test.
Found lookup(const TweenId& id) {
    Impl* m = TweenAccess::bySerial(id.manager);
    if (!m) return {};
    Node* n = m->find(id);
    return n ? Found{m, n} : Found{};
}

// Options that shape the timeline can change only before the tween starts and
// while it is on its own (inside a sequence, the sequence has placed it).
Node* unplaced(const TweenId& id) {
    Found f = lookup(id);
    return f && !f.node->started && f.node->parent == kNone ? f.node : nullptr;
}

// Used only to make new nodes; existing ones are reached through lookup.
Impl& currentManager() {
    return TweenAccess::impl(Engine::current().tweens());
}

// Common path of all single tweens. The end value travels as a vec4 whatever its real shape, with
// unused components at 0. For the one-axis properties the number sits in x and axis says which
// component it is for. The node gets the target's id, not its pointer.
Tween make(Object* target, Property property, const glm::vec4& to, float duration, std::uint8_t axis = 0) {
    if (!target) {
        log::write("tween: no target, nothing tweened");
        return Tween();
    }
    Impl& m = currentManager();
    const std::uint32_t index = m.allocate(Kind::Property, target->id());
    Node& n = m.nodes[index];
    n.property = property;
    n.to = to;
    n.axis = axis;
    // A negative duration becomes 0.
    n.duration = std::max(0.0f, duration);
    return Tween(m.idOf(index));
}

// Unlike the other tweens, the start value is known now and is stored at once. The node is looked
// up again because make returns only a handle, which is empty when the owner was null.
Tween makeValue(Object* owner, const glm::vec4& from, const glm::vec4& to, float duration,
                std::function<void(const glm::vec4&)> set) {
    Tween t = make(owner, Property::Value, to, duration);
    if (Found f = lookup(t.id())) {
        f.node->from = from;
        f.node->setValue = std::move(set);
    }
    return t;
}

} // namespace

bool TweenHandle::isActive() const {
    Found f = lookup(id_);
    return f && f.manager->isAlive(*f.node);
}

// Reads the pause flag from the root node, since pause and play write it only there: a tween
// inside a paused sequence reads as not playing.
bool TweenHandle::isPlaying() const {
    Found f = lookup(id_);
    return f && f.manager->isAlive(*f.node) && !f.manager->root(*f.node).paused;
}

void TweenHandle::kill(bool complete) const {
    if (Found f = lookup(id_)) f.manager->kill(*f.node, complete);
}

void TweenHandle::complete() const {
    if (Found f = lookup(id_)) f.manager->complete(*f.node);
}

// Does nothing to a tween inside a sequence; only a node without a parent takes the flag.
void TweenHandle::pause() const {
    if (Found f = lookup(id_); f && f.node->parent == kNone) f.node->paused = true;
}

void TweenHandle::play() const {
    if (Found f = lookup(id_); f && f.node->parent == kNone) f.node->paused = false;
}

// Gives 0 for a handle whose node is gone, the same as for a tween of no length.
float TweenHandle::duration() const {
    Found f = lookup(id_);
    return f ? static_cast<float>(f.node->loopDuration()) : 0.0f;
}

// Has to be called before the tween joins a sequence; afterwards unplaced returns null and the
// delay stays as it was.
void TweenHandle::setDelay(float seconds) const {
    if (Node* n = unplaced(id_)) n->delayLeft = std::max(0.0f, seconds);
}

void TweenHandle::setLoops(int count, LoopType type) const {
    if (Node* n = unplaced(id_)) {
        // Any negative count means endless and 0 counts as one play: -5 gives -1, 0 gives 1, 3
        // stays 3.
        n->loops = count < 0 ? -1 : std::max(1, count);
        n->loopType = type;
    }
}

void TweenHandle::setUnscaled(bool unscaled) const {
    if (Node* n = unplaced(id_)) n->unscaled = unscaled;
}

// Not bound to the time before the start: the function can be set while the tween runs, and it
// replaces the one set earlier.
void TweenHandle::setOnComplete(std::function<void()> fn) const {
    if (Found f = lookup(id_)) f.node->onComplete = std::move(fn);
}

void TweenHandle::setOnStepComplete(std::function<void()> fn) const {
    if (Found f = lookup(id_)) f.node->onStepComplete = std::move(fn);
}

// Can still change inside a sequence, unlike delay and loops, because the curve does not alter how
// long the tween takes. Once started, the curve is fixed.
Tween& Tween::ease(Ease curve) {
    if (Found f = lookup(id_); f && !f.node->started) f.node->ease = curve;
    return *this;
}

Tween& Tween::relative(bool yes) {
    if (Found f = lookup(id_); f && !f.node->started) f.node->relative = yes;
    return *this;
}

namespace {

// Adds item to the sequence seq at the time at(seq node) returns.
template <class At> void addItem(const TweenId& seq, const TweenHandle& item, At at) {
    Found s = lookup(seq);
    if (!s || s.node->kind != Kind::Sequence) return;
    // Searched in the sequence's own manager, because the two nodes are linked by index alone and
    // an index means nothing in another manager.
    Node* it = s.manager->find(item.id());
    if (!it) {
        log::write("tween: only a live tween of the same engine can join a sequence");
        return;
    }
    s.manager->addToSequence(seq.index, item.id().index, at(*s.node));
}

} // namespace

// seqDuration is the end of what has been added so far, so the new item begins there.
Sequence& Sequence::append(const TweenHandle& item) {
    addItem(id_, item, [](const Node& s) { return s.seqDuration; });
    return *this;
}

// Relies on lastStart, which an interval moves too: a join right after appendInterval begins
// together with the pause, not after it.
Sequence& Sequence::join(const TweenHandle& item) {
    addItem(id_, item, [](const Node& s) { return s.lastStart; });
    return *this;
}

Sequence& Sequence::insert(float at, const TweenHandle& item) {
    addItem(id_, item, [at](const Node&) { return static_cast<double>(at); });
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    Found s = lookup(id_);
    if (!s || s.node->kind != Kind::Sequence) return *this;
    if (s.node->started || s.node->parent != kNone) {
        log::write("tween: a sequence cannot change after it started or joined another");
        return *this;
    }
    // The order matters: lastStart must take the old end before the pause is added. With a
    // duration of 0.8, an interval of 0.2 leaves lastStart at 0.8 and seqDuration at 1.0, so a
    // following append begins at 1.0.
    s.node->lastStart = s.node->seqDuration;
    s.node->seqDuration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
    Found s = lookup(id_);
    if (!s || s.node->kind != Kind::Sequence) return *this;
    if (s.node->started || s.node->parent != kNone) {
        log::write("tween: a sequence cannot change after it started or joined another");
        return *this;
    }
    // Children, total length and lastStart all move by the same amount. Children at 0 and 0.4 in a
    // sequence of 0.8 s, shifted by 0.5, start at 0.5 and 0.9 and the length becomes 1.3. If
    // lastStart stayed behind, the next join would miss the item it belongs with.
    const double shift = std::max(0.0f, seconds);
    for (Child& c : s.node->children)
        c.start += shift;
    s.node->seqDuration += shift;
    s.node->lastStart += shift;
    return *this;
}

// The time is fixed at the present end, so items appended later do not push the callback back.
Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (Found s = lookup(id_); s && s.node->kind == Kind::Sequence)
        s.manager->addCallback(id_.index, std::move(fn), s.node->seqDuration);
    return *this;
}

Sequence& Sequence::insertCallback(float at, std::function<void()> fn) {
    if (Found s = lookup(id_); s && s.node->kind == Kind::Sequence)
        s.manager->addCallback(id_.index, std::move(fn), at);
    return *this;
}

namespace tween {

Tween move(GameObject* target, const glm::vec3& to, float duration) {
    return make(target, Property::Position, glm::vec4(to, 0), duration);
}
Tween moveLocal(GameObject* target, const glm::vec3& to, float duration) {
    return make(target, Property::LocalPosition, glm::vec4(to, 0), duration);
}
Tween moveX(GameObject* target, float to, float duration) {
    return make(target, Property::PositionAxis, glm::vec4(to, 0, 0, 0), duration, 0);
}
// moveY(obj, 3, d) stores (3, 0, 0, 0) with axis 1: the number is in x although it is meant for y.
Tween moveY(GameObject* target, float to, float duration) {
    return make(target, Property::PositionAxis, glm::vec4(to, 0, 0, 0), duration, 1);
}
Tween moveZ(GameObject* target, float to, float duration) {
    return make(target, Property::PositionAxis, glm::vec4(to, 0, 0, 0), duration, 2);
}
Tween moveLocalX(GameObject* target, float to, float duration) {
    return make(target, Property::LocalPositionAxis, glm::vec4(to, 0, 0, 0), duration, 0);
}
Tween moveLocalY(GameObject* target, float to, float duration) {
    return make(target, Property::LocalPositionAxis, glm::vec4(to, 0, 0, 0), duration, 1);
}
Tween moveLocalZ(GameObject* target, float to, float duration) {
    return make(target, Property::LocalPositionAxis, glm::vec4(to, 0, 0, 0), duration, 2);
}

Tween anchorMove(GameObject* target, const glm::vec2& to, float duration) {
    return make(target, Property::AnchoredPosition, glm::vec4(to, 0, 0), duration);
}
Tween anchorMoveX(GameObject* target, float to, float duration) {
    return make(target, Property::AnchoredAxis, glm::vec4(to, 0, 0, 0), duration, 0);
}
Tween anchorMoveY(GameObject* target, float to, float duration) {
    return make(target, Property::AnchoredAxis, glm::vec4(to, 0, 0, 0), duration, 1);
}
Tween size(GameObject* target, const glm::vec2& to, float duration) {
    return make(target, Property::SizeDelta, glm::vec4(to, 0, 0), duration);
}

Tween scale(GameObject* target, const glm::vec3& to, float duration) {
    return make(target, Property::LocalScale, glm::vec4(to, 0), duration);
}
// Fills all three axes with the same number and then uses the same property as the vec3 form.
Tween scale(GameObject* target, float to, float duration) {
    return make(target, Property::LocalScale, glm::vec4(to, to, to, 0), duration);
}
Tween scaleX(GameObject* target, float to, float duration) {
    return make(target, Property::LocalScaleAxis, glm::vec4(to, 0, 0, 0), duration, 0);
}
Tween scaleY(GameObject* target, float to, float duration) {
    return make(target, Property::LocalScaleAxis, glm::vec4(to, 0, 0, 0), duration, 1);
}
Tween scaleZ(GameObject* target, float to, float duration) {
    return make(target, Property::LocalScaleAxis, glm::vec4(to, 0, 0, 0), duration, 2);
}

// The angles are stored as given, in degrees; no rotation is worked out at this point.
Tween rotate(GameObject* target, const glm::vec3& eulerDegrees, float duration) {
    return make(target, Property::Rotation, glm::vec4(eulerDegrees, 0), duration);
}
Tween rotateLocal(GameObject* target, const glm::vec3& eulerDegrees, float duration) {
    return make(target, Property::LocalRotation, glm::vec4(eulerDegrees, 0), duration);
}
// Stores the world point itself, not a rotation toward it.
Tween lookAt(GameObject* target, const glm::vec3& worldPoint, float duration) {
    return make(target, Property::LookAt, glm::vec4(worldPoint, 0), duration);
}

namespace detail {

// The accessors are plain function pointers taking an Object, which lets one node type serve any
// fadable component. They must match the target's real type, since the fade template casts inside
// them. With a null target there is no node to receive them.
Tween makeFade(Object* target, AlphaGet get, AlphaSet set, float to, float duration) {
    Tween t = make(target, Property::Alpha, glm::vec4(to, 0, 0, 0), duration);
    if (Found f = lookup(t.id())) {
        f.node->getAlpha = get;
        f.node->setAlpha = set;
    }
    return t;
}

// Same arrangement as makeFade, with all four components of the end value in use.
Tween makeColor(Object* target, ColorGet get, ColorSet set, const glm::vec4& to, float duration) {
    Tween t = make(target, Property::Color, to, duration);
    if (Found f = lookup(t.id())) {
        f.node->getColor = get;
        f.node->setColor = set;
    }
    return t;
}

} // namespace detail

// The overloads below differ only in how they pack their type into a vec4 and unpack it again;
// this one uses x alone.
Tween value(Object* owner, float from, float to, float duration, std::function<void(float)> set) {
    return makeValue(owner, glm::vec4(from, 0, 0, 0), glm::vec4(to, 0, 0, 0), duration,
                     [set = std::move(set)](const glm::vec4& v) {
                         // Calling an empty std::function throws, so a missing setter is skipped
                         // and the tween simply runs its time.
                         if (set) set(v.x);
                     });
}

Tween value(Object* owner, int from, int to, float duration, std::function<void(int)> set) {
    return makeValue(owner, glm::vec4(static_cast<float>(from), 0, 0, 0),
                     glm::vec4(static_cast<float>(to), 0, 0, 0), duration,
                     [set = std::move(set)](const glm::vec4& v) {
                         // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. A plain
                         // cast would cut toward zero, so a value a hair under 250 would show as
                         // 249.
                         if (set) set(static_cast<int>(std::lround(v.x)));
                     });
}

Tween value(Object* owner, const glm::vec2& from, const glm::vec2& to, float duration,
            std::function<void(const glm::vec2&)> set) {
    return makeValue(owner, glm::vec4(from, 0, 0), glm::vec4(to, 0, 0), duration,
                     [set = std::move(set)](const glm::vec4& v) {
                         if (set) set(glm::vec2(v));
                     });
}

Tween value(Object* owner, const glm::vec3& from, const glm::vec3& to, float duration,
            std::function<void(const glm::vec3&)> set) {
    return makeValue(owner, glm::vec4(from, 0), glm::vec4(to, 0), duration,
                     [set = std::move(set)](const glm::vec4& v) {
                         if (set) set(glm::vec3(v));
                     });
}

Tween value(Object* owner, const glm::vec4& from, const glm::vec4& to, float duration,
            std::function<void(const glm::vec4&)> set) {
    return makeValue(owner, from, to, duration, [set = std::move(set)](const glm::vec4& v) {
        if (set) set(v);
    });
}

// Does not go through make, since a sequence has no property or end value of its own. The owner's
// id takes the place of the target, so the sequence is tied to the owner's life, not to that of
// the objects its items change.
Sequence sequence(Object* owner) {
    if (!owner) {
        log::write("tween: a sequence needs an owner, nothing made");
        return Sequence();
    }
    Impl& m = currentManager();
    return Sequence(m.idOf(m.allocate(Kind::Sequence, owner->id())));
}

// Reaches only the current engine's manager, as do killAll and isTweening, whereas a handle finds
// its own manager.
int killTweensOf(const Object* target, bool complete) {
    return Engine::current().tweens().killTweensOf(target, complete);
}

void killAll(bool complete) {
    Engine::current().tweens().killAll(complete);
}

bool isTweening(const Object* target) {
    return Engine::current().tweens().isTweening(target);
}

} // namespace tween
} // namespace engine
