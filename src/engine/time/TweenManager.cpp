#include "engine/time/TweenManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/time/TweenNodes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

using namespace tweennodes;
using Impl = TweenManager::Impl;

namespace {

std::uint32_t gNextSerial = 1;

// Live managers, so that a handle finds its own manager (tests make several
// engines one after another; a handle from an old one must read as inactive).
std::vector<Impl*>& managers() {
    static std::vector<Impl*> list;
    return list;
}

// The same Euler convention as Transform: z first, then x, then y.
glm::quat fromEulerDegrees(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

// Exact at both ends: t = 0 gives a, t = 1 gives b.
template <class V> V mixed(const V& a, const V& b, float t) {
    return a * (1.0f - t) + b * t;
}

// Runs a stored callback; the callback may replace itself while it runs.
void call(std::function<void()>& slot) {
    std::function<void()> fn = std::move(slot);
    slot = nullptr;
    fn();
    if (!slot) slot = std::move(fn);
}

} // namespace

Impl* TweenAccess::bySerial(std::uint32_t serial) noexcept {
    for (Impl* m : managers())
        if (m->serial == serial) return m;
    return nullptr;
}

Impl::Impl() : serial(gNextSerial++) {
    nodes.emplace_back();
}

std::uint32_t Impl::allocate(Kind kind, ObjectId target) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(nodes.size());
        nodes.emplace_back();
    }
    // A slot comes blank: made just now, or cleared by freeTree, and nothing
    // writes to a record that is not in use.
    Node& n = nodes[index];
    n.inUse = true;
    n.kind = kind;
    n.target = target;
    if (target.index >= recordsOfSlot.size()) recordsOfSlot.resize(target.index + 1, 0);
    ++recordsOfSlot[target.index];
    pending.push_back(index);
    return index;
}

Impl::Node* Impl::find(const TweenId& id) {
    if (id.manager != serial || id.index == kNone || id.index >= nodes.size()) return nullptr;
    Node& n = nodes[id.index];
    return n.inUse && n.generation == id.generation ? &n : nullptr;
}

TweenId Impl::idOf(std::uint32_t index) const {
    return TweenId{serial, index, nodes[index].generation};
}

Impl::Node& Impl::root(Node& n) {
    Node* r = &n;
    while (r->parent != kNone)
        r = &nodes[r->parent];
    return *r;
}

bool Impl::isAlive(const Node& n) const {
    if (!n.inUse || n.dead || !Object::find(n.target)) return false;
    if (n.parent == kNone) return !n.finished;
    return isAlive(nodes[n.parent]);
}

void Impl::tick(float deltaTime, float unscaledDeltaTime) {
    ticking = true;
    // Tweens made since the last tick join now; those made during this tick wait.
    for (std::uint32_t index : pending)
        if (nodes[index].inUse && nodes[index].parent == kNone) running.push_back(index);
    pending.clear();
    // Whatever was spent is in running now, and the sweep below clears it.
    mayHoldSpent = false;
    const std::size_t count = running.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node& n = nodes[running[i]];
        if (n.dead || n.finished || n.paused) continue;
        // A tween that joined a sequence after it began to run plays only as
        // the sequence's item from then on.
        if (n.parent != kNone) continue;
        if (!Object::find(n.target)) {
            n.dead = true; // its target is gone: stop without a word
            continue;
        }
        double step = n.unscaled ? unscaledDeltaTime : deltaTime;
        if (!(step > 0.0)) continue;
        n.busy = true;
        bool go = true;
        if (!n.started) {
            if (n.delayLeft > 0.0) {
                n.delayLeft -= step;
                if (n.delayLeft > kTimeEpsilon) go = false;
                step = std::max(0.0, -n.delayLeft);
            }
            if (go) go = begin(n);
        }
        if (go && !stepInsideLoop(n, step)) advance(n, step, n, true);
        n.busy = false;
        if (n.completeAsked) {
            n.completeAsked = false;
            complete(n);
        }
        if (n.killAsked) n.dead = true;
    }
    sweep(running);
    ticking = false;
}

void Impl::kill(Node& n, bool completeFirst) {
    if (!n.inUse || n.parent != kNone || n.dead) return;
    mayHoldSpent = true;
    if (completeFirst) {
        if (n.busy) {
            // Asked from its own callback: finish once the running step is over.
            n.completeAsked = true;
            n.killAsked = true;
            return;
        }
        complete(n);
    }
    n.dead = true;
}

void Impl::complete(Node& n) {
    if (!n.inUse || n.parent != kNone || n.dead || n.finished || n.loops < 0) return;
    mayHoldSpent = true;
    if (n.busy) {
        n.completeAsked = true;
        return;
    }
    if (!Object::find(n.target)) {
        n.dead = true;
        return;
    }
    n.busy = true;
    ++completing;
    if (n.started || begin(n)) {
        const double total = n.loopDuration() * n.loops;
        advance(n, std::max(0.0, total - n.elapsed()), n, true);
    }
    --completing;
    n.busy = false;
    n.completeAsked = false;
    if (n.killAsked) n.dead = true;
}

void Impl::killAll(bool completeFirst) {
    std::vector<std::uint32_t> all;
    all.reserve(running.size() + pending.size());
    all.insert(all.end(), running.begin(), running.end());
    all.insert(all.end(), pending.begin(), pending.end());
    for (std::uint32_t index : all)
        kill(nodes[index], completeFirst);
    sweepBothIfSpent();
}

int Impl::killTweensOf(ObjectId target, bool completeFirst) {
    int count = 0;
    auto visit = [&](std::vector<std::uint32_t>& list) {
        // Tweens made by callbacks while this runs are not among those killed.
        const std::size_t size = list.size();
        for (std::size_t i = 0; i < size; ++i) {
            Node& n = nodes[list[i]];
            if (n.inUse && n.parent == kNone && !n.dead && !n.finished && n.target == target) {
                kill(n, completeFirst);
                ++count;
            }
        }
    };
    if (mayHaveRecords(target)) {
        visit(running);
        visit(pending);
    }
    sweepBothIfSpent();
    return count;
}

bool Impl::addToSequence(std::uint32_t seqIndex, std::uint32_t itemIndex, double at) {
    Node& seq = nodes[seqIndex];
    Node& item = nodes[itemIndex];
    if (seq.started || seq.parent != kNone || seq.dead || seq.finished) {
        log::write("tween: a sequence cannot change after it started or joined another");
        return false;
    }
    if (itemIndex == seqIndex || item.started || item.parent != kNone || item.dead || item.finished) {
        log::write("tween: only a tween that has not started can join a sequence, and only one");
        return false;
    }
    if (item.loops < 0) {
        log::write("tween: endless loops inside a sequence play once");
        item.loops = 1;
    }
    at = std::max(0.0, at);
    const double start = at + item.delayLeft;
    const double length = item.loopDuration() <= kTimeEpsilon ? 0.0 : item.loopDuration() * item.loops;
    item.delayLeft = 0.0;
    item.parent = seqIndex;
    mayHoldSpent = true; // the item may still sit in running or pending
    auto pos = std::upper_bound(seq.children.begin(), seq.children.end(), start,
                                [](double s, const Child& c) { return s < c.start; });
    Child child;
    child.node = itemIndex;
    child.start = start;
    child.length = length;
    seq.children.insert(pos, std::move(child));
    seq.seqDuration = std::max(seq.seqDuration, start + length);
    seq.lastStart = at;
    return true;
}

bool Impl::addCallback(std::uint32_t seqIndex, std::function<void()> fn, double at) {
    Node& seq = nodes[seqIndex];
    if (seq.started || seq.parent != kNone || seq.dead || seq.finished) {
        log::write("tween: a sequence cannot change after it started or joined another");
        return false;
    }
    at = std::max(0.0, at);
    auto pos = std::upper_bound(seq.children.begin(), seq.children.end(), at,
                                [](double s, const Child& c) { return s < c.start; });
    Child child;
    child.callback = std::move(fn);
    child.start = at;
    seq.children.insert(pos, std::move(child));
    seq.seqDuration = std::max(seq.seqDuration, at);
    seq.lastStart = at;
    return true;
}

bool Impl::begin(Node& n) {
    Object* o = Object::find(n.target);
    if (!o) {
        n.dead = true;
        return false;
    }
    n.started = true;
    n.delayLeft = 0.0;
    // A loop of no length cannot repeat: it plays once.
    if (n.loopDuration() <= kTimeEpsilon) n.loops = 1;
    if (n.kind == Kind::Sequence) return true;

    auto capture = [&n](const glm::vec4& v) {
        n.from = v;
        if (n.relative) n.to += n.from;
    };
    switch (n.property) {
    case Property::None:
        break;
    case Property::Alpha:
        capture(glm::vec4(n.getAlpha(o), 0, 0, 0));
        break;
    case Property::Color:
        capture(n.getColor(o));
        break;
    case Property::Value:
        if (n.relative) n.to += n.from; // the start value was given
        break;
    default: {
        GameObject& go = *static_cast<GameObject*>(o);
        Transform& t = go.transform();
        switch (n.property) {
        case Property::Position:
            capture(glm::vec4(t.position(), 0));
            break;
        case Property::LocalPosition:
            capture(glm::vec4(t.localPosition(), 0));
            break;
        case Property::PositionAxis:
            capture(glm::vec4(t.position()[n.axis], 0, 0, 0));
            break;
        case Property::LocalPositionAxis:
            capture(glm::vec4(t.localPosition()[n.axis], 0, 0, 0));
            break;
        case Property::AnchoredPosition:
            capture(glm::vec4(go.rectTransform().anchoredPosition, 0, 0));
            break;
        case Property::AnchoredAxis:
            capture(glm::vec4(go.rectTransform().anchoredPosition[n.axis], 0, 0, 0));
            break;
        case Property::SizeDelta:
            capture(glm::vec4(go.rectTransform().sizeDelta, 0, 0));
            break;
        case Property::LocalScale:
            capture(glm::vec4(t.localScale(), 0));
            break;
        case Property::LocalScaleAxis:
            capture(glm::vec4(t.localScale()[n.axis], 0, 0, 0));
            break;
        case Property::Rotation:
        case Property::LocalRotation: {
            const glm::quat from = n.property == Property::Rotation ? t.rotation() : t.localRotation();
            const glm::quat turn = fromEulerDegrees(glm::vec3(n.to));
            n.turn.setEnds(from, n.relative ? glm::normalize(from * turn) : turn);
            break;
        }
        case Property::LookAt:
            // The end rotation is the one Transform::lookAt would set.
            n.turn.setEnds(t.rotation(), t.lookAtRotation(glm::vec3(n.to)));
            break;
        default:
            break;
        }
    }
    }
    return true;
}

// Kept apart from the sequences' walk so that it is worked out inline in
// advance: almost every frame of almost every tween comes through here.
void Impl::showTween(Node& n, double b, bool backward) {
    const double d = n.loopDuration();
    const double at = backward ? d - b : b;
    const float progress = d <= kTimeEpsilon ? 1.0f : static_cast<float>(at / d);
    apply(n, evaluateEase(n.ease, progress));
}

bool Impl::stepInsideLoop(Node& n, double dt) {
    if (n.kind != Kind::Property) return false;
    // The same sums as advance's first round, so the values shown are the same.
    const double room = n.loopDuration() - n.loopTime;
    if (dt >= room - kTimeEpsilon) return false;
    const double b = n.loopTime + dt;
    showTween(n, b, n.loopType == LoopType::Yoyo && n.loopIndex % 2 == 1);
    if (!n.dead) n.loopTime = b;
    return true;
}

void Impl::advance(Node& n, double dt, Node& top, bool events) {
    if (!n.started && !begin(n)) return;
    const double d = n.loopDuration();
    // Far more loops than any frame can hold end the frame's work early.
    for (int guard = 0; guard < 100000; ++guard) {
        const double room = d - n.loopTime;
        const bool ends = dt >= room - kTimeEpsilon;
        const double step = ends ? room : dt;
        const double b = ends ? d : n.loopTime + step;
        const bool backward = n.loopType == LoopType::Yoyo && n.loopIndex % 2 == 1;
        if (n.kind == Kind::Property)
            showTween(n, b, backward);
        else
            spanSequence(n, b, backward, top, events);
        if (top.dead || n.dead) return;
        n.loopTime = b;
        dt -= step;
        if (!ends) return;
        const bool last = n.loops >= 0 && n.loopIndex + 1 >= n.loops;
        if (last) {
            n.finished = true;
        } else {
            ++n.loopIndex;
            n.loopTime = 0.0;
        }
        if (events && n.onStepComplete) {
            call(n.onStepComplete);
            if (top.dead || n.dead) return;
        }
        if (last) {
            if (events && n.onComplete) call(n.onComplete);
            return;
        }
        beginLoop(n);
        dt = std::max(0.0, dt);
    }
}

void Impl::spanSequence(Node& n, double b, bool backward, Node& top, bool events) {
    const double d = n.loopDuration();
    if (backward) {
        showSequenceAt(n, d - b);
        return;
    }
    // Forward: every item that is due and not yet over moves up to b, in start
    // order, so an item starts from where the one before it left off.
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        Child& c = n.children[i];
        if (c.done) continue;
        if (c.start > b + kTimeEpsilon) break;
        if (c.node == kNone) {
            c.done = true;
            if (events && c.callback) {
                call(c.callback);
                if (top.dead) return;
            }
            continue;
        }
        Node& child = nodes[c.node];
        if (child.dead) {
            c.done = true; // its target is gone: the rest of the sequence goes on
            continue;
        }
        const double local = std::clamp(b - c.start, 0.0, c.length);
        advance(child, std::max(0.0, local - child.elapsed()), top, events);
        if (top.dead) return;
        if (child.finished || child.dead) c.done = true;
    }
}

void Impl::showSequenceAt(Node& seq, double local) {
    // Items not reached yet go back to their start values, latest first, so that
    // of several items on one property the earliest one's start shows; then the
    // reached items show their state at local, in start order.
    for (std::size_t i = seq.children.size(); i-- > 0;) {
        const Child& c = seq.children[i];
        if (c.node == kNone || c.start <= local + kTimeEpsilon) continue;
        Node& child = nodes[c.node];
        if (!child.dead && child.started) showAt(child, 0.0, false);
    }
    for (const Child& c : seq.children) {
        if (c.node == kNone || c.start > local + kTimeEpsilon) continue;
        Node& child = nodes[c.node];
        if (child.dead || (!child.started && !begin(child))) continue;
        showAt(child, std::clamp(local - c.start, 0.0, c.length), true);
    }
}

void Impl::showAt(Node& n, double t, bool reached) {
    if (!n.started) return;
    const double d = n.loopDuration();
    const int loops = std::max(1, n.loops);
    double local;
    if (!reached) {
        n.loopIndex = 0;
        local = 0.0;
        n.finished = false;
    } else if (d <= kTimeEpsilon || t >= d * loops - kTimeEpsilon) {
        n.loopIndex = loops - 1;
        local = d;
        n.finished = true;
    } else {
        n.loopIndex = std::min(loops - 1, static_cast<int>(std::floor(t / d)));
        local = t - n.loopIndex * d;
        n.finished = false;
    }
    n.loopTime = local;
    const bool backward = n.loopType == LoopType::Yoyo && n.loopIndex % 2 == 1;
    const double shown = backward ? d - local : local;
    if (n.kind == Kind::Property) {
        const float progress = d <= kTimeEpsilon ? (reached ? 1.0f : 0.0f) : static_cast<float>(shown / d);
        apply(n, evaluateEase(n.ease, progress));
        return;
    }
    for (Child& c : n.children)
        c.done = false;
    if (reached) {
        showSequenceAt(n, shown);
        return;
    }
    for (std::size_t i = n.children.size(); i-- > 0;) {
        const Child& c = n.children[i];
        if (c.node == kNone) continue;
        Node& child = nodes[c.node];
        if (!child.dead && child.started) showAt(child, 0.0, false);
    }
}

void Impl::beginLoop(Node& n) {
    if (n.kind != Kind::Sequence) return;
    for (Child& c : n.children)
        c.done = false;
    if (n.loopType != LoopType::Restart) return;
    // Back to the start of the timeline, latest item first.
    for (std::size_t i = n.children.size(); i-- > 0;) {
        const Child& c = n.children[i];
        if (c.node == kNone) continue;
        Node& child = nodes[c.node];
        if (!child.dead && child.started) showAt(child, 0.0, false);
    }
}

void Impl::apply(Node& n, float e) {
    Object* o = Object::find(n.target);
    if (!o) {
        n.dead = true;
        return;
    }
    switch (n.property) {
    case Property::None:
        return;
    case Property::Alpha:
        n.setAlpha(o, mixed(n.from.x, n.to.x, e));
        return;
    case Property::Color:
        n.setColor(o, mixed(n.from, n.to, e));
        return;
    case Property::Value:
        if (n.setValue) n.setValue(mixed(n.from, n.to, e));
        return;
    default:
        break;
    }
    GameObject& go = *static_cast<GameObject*>(o);
    Transform& t = go.transform();
    const float x = mixed(n.from.x, n.to.x, e);
    switch (n.property) {
    case Property::Position:
        t.setPosition(glm::vec3(mixed(n.from, n.to, e)));
        break;
    case Property::LocalPosition:
        t.setLocalPosition(glm::vec3(mixed(n.from, n.to, e)));
        break;
    case Property::PositionAxis: {
        glm::vec3 p = t.position();
        p[n.axis] = x;
        t.setPosition(p);
        break;
    }
    case Property::LocalPositionAxis: {
        glm::vec3 p = t.localPosition();
        p[n.axis] = x;
        t.setLocalPosition(p);
        break;
    }
    case Property::AnchoredPosition:
        go.rectTransform().anchoredPosition = glm::vec2(mixed(n.from, n.to, e));
        break;
    case Property::AnchoredAxis:
        go.rectTransform().anchoredPosition[n.axis] = x;
        break;
    case Property::SizeDelta:
        go.rectTransform().sizeDelta = glm::vec2(mixed(n.from, n.to, e));
        break;
    case Property::LocalScale:
        t.setLocalScale(glm::vec3(mixed(n.from, n.to, e)));
        break;
    case Property::LocalScaleAxis: {
        glm::vec3 s = t.localScale();
        s[n.axis] = x;
        t.setLocalScale(s);
        break;
    }
    case Property::Rotation:
    case Property::LookAt:
        t.setRotation(n.turn.at(e));
        break;
    case Property::LocalRotation:
        t.setLocalRotation(n.turn.at(e));
        break;
    default:
        break;
    }
}

void Impl::freeTree(std::uint32_t index) {
    Node& n = nodes[index];
    for (const Child& c : n.children)
        if (c.node != kNone) freeTree(c.node);
    --recordsOfSlot[n.target.index];
    // A sequence's item may still sit in a list it was in before it joined.
    if (n.parent != kNone) mayHoldSpent = true;
    clear(n);
    freeSlots.push_back(index);
}

void Impl::clear(Node& n) {
    // The callbacks (and what they hold) go now, in the order the record lists
    // them; then the record is made anew in place, a generation on, so that old
    // handles no longer find it.
    n.setValue = nullptr;
    n.onComplete = nullptr;
    n.onStepComplete = nullptr;
    std::vector<Child>().swap(n.children);
    const std::uint32_t generation = n.generation + 1;
    std::destroy_at(&n);
    std::construct_at(&n);
    n.generation = generation;
}

void Impl::sweep(std::vector<std::uint32_t>& list) {
    std::size_t out = 0;
    for (std::uint32_t index : list) {
        Node& n = nodes[index];
        if (!n.inUse || n.parent != kNone) continue; // freed already, or now inside a sequence
        if (n.dead || n.finished) {
            freeTree(index);
            continue;
        }
        list[out++] = index;
    }
    list.resize(out);
}

void Impl::sweepBothIfSpent() {
    if (!canFreeNow() || !mayHoldSpent) return;
    sweep(running);
    sweep(pending);
    mayHoldSpent = false;
}

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {
    managers().push_back(impl_.get());
}

TweenManager::~TweenManager() {
    std::erase(managers(), impl_.get());
}

void TweenManager::tick(float deltaTime, float unscaledDeltaTime) {
    impl_->tick(deltaTime, unscaledDeltaTime);
}

void TweenManager::killAll(bool complete) {
    impl_->killAll(complete);
}

int TweenManager::killTweensOf(const Object* target, bool complete) {
    return target ? impl_->killTweensOf(target->id(), complete) : 0;
}

bool TweenManager::isTweening(const Object* target) const {
    if (!target) return false;
    const Impl& m = *impl_;
    auto has = [&](const std::vector<std::uint32_t>& list) {
        for (std::uint32_t index : list) {
            const Impl::Node& n = m.nodes[index];
            if (n.target == target->id() && n.parent == kNone && m.isAlive(n)) return true;
        }
        return false;
    };
    return has(m.running) || has(m.pending);
}

std::size_t TweenManager::activeCount() const {
    const Impl& m = *impl_;
    std::size_t count = 0;
    for (const auto* list : {&m.running, &m.pending})
        for (std::uint32_t index : *list)
            if (m.nodes[index].parent == kNone && m.isAlive(m.nodes[index])) ++count;
    return count;
}

} // namespace engine
