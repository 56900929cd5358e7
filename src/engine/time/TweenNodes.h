// Inside the tween manager: the pool of tween records and the operations the
// handles and the tick share. Only TweenManager.cpp and Tween.cpp include this.
#pragma once

#include "engine/core/Object.h"
#include "engine/time/Ease.h"
#include "engine/time/Tween.h"
#include "engine/time/TweenManager.h"

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

namespace tweennodes {

// Times within this of a boundary count as on it. Frame deltas are floats
// (0.02f is a hair under 0.02), so a 0.5 s tween would otherwise end one frame late.
inline constexpr double kTimeEpsilon = 1e-5;
inline constexpr std::uint32_t kNone = 0;

enum class Kind : std::uint8_t { Property, Sequence };

enum class Property : std::uint8_t {
    None,
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    AnchoredPosition,
    AnchoredAxis,
    SizeDelta,
    LocalScale,
    LocalScaleAxis,
    Rotation,
    LocalRotation,
    LookAt,
    Alpha,
    Color,
    Value,
};

// A turn between two rotations the shortest way, as glm::slerp makes it, with
// what stays the same all through the tween (the angle between the ends and its
// sine, and which sign of the end is nearer) worked out once at the start. A
// battle turns every soldier toward each new goal, so these run by the
// hundred; the values on the way are glm::slerp's, bit for bit.
struct Turn {
    glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};

    void setEnds(const glm::quat& a, const glm::quat& b) noexcept {
        from = a;
        to = b;
        near = b;
        float cosAngle = glm::dot(a, b);
        if (cosAngle < 0.0f) {
            near = -b;
            cosAngle = -cosAngle;
        }
        // Too close to a straight line for the sines: glm mixes linearly there.
        straight = cosAngle > 1.0f - glm::epsilon<float>();
        if (straight) return;
        angle = glm::acos(cosAngle);
        sinAngle = glm::sin(angle);
    }

    // Exact at both ends: t = 0 gives from, t = 1 gives to.
    [[nodiscard]] glm::quat at(float t) const noexcept {
        if (t == 0.0f) return from;
        if (t == 1.0f) return to;
        // Overshooting curves extrapolate, as glm::slerp does.
        if (straight)
            return glm::quat(glm::mix(from.w, near.w, t), glm::mix(from.x, near.x, t),
                             glm::mix(from.y, near.y, t), glm::mix(from.z, near.z, t));
        return (glm::sin((1.0f - t) * angle) * from + glm::sin(t * angle) * near) / sinAngle;
    }

private:
    glm::quat near{1.0f, 0.0f, 0.0f, 0.0f}; // to, or -to when that is the shorter way
    float angle = 0.0f;
    float sinAngle = 0.0f;
    bool straight = true;
};

// One item on a sequence's timeline: a tween or sequence (node), or a callback.
struct Child {
    std::uint32_t node = kNone;
    std::function<void()> callback;
    double start = 0.0;
    double length = 0.0;
    bool done = false; // handled in the current loop of the sequence
};

struct Node {
    std::uint32_t generation = 1;
    bool inUse = false;
    Kind kind = Kind::Property;
    Property property = Property::None;
    std::uint8_t axis = 0;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool relative = false;
    bool paused = false;
    bool started = false;  // start values read
    bool finished = false; // played to its end
    bool dead = false;     // killed, or its target was destroyed
    bool busy = false;     // its tick or completion is running
    bool completeAsked = false;
    bool killAsked = false;
    int loops = 1;
    float duration = 0.0f;
    double delayLeft = 0.0;
    int loopIndex = 0;     // loops played so far
    double loopTime = 0.0; // time into the current loop
    std::uint32_t parent = kNone;
    ObjectId target;

    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    Turn turn; // rotations and look-at only
    tween::detail::AlphaGet getAlpha = nullptr;
    tween::detail::AlphaSet setAlpha = nullptr;
    tween::detail::ColorGet getColor = nullptr;
    tween::detail::ColorSet setColor = nullptr;
    std::function<void(const glm::vec4&)> setValue;

    std::function<void()> onComplete;
    std::function<void()> onStepComplete;

    // Sequences only.
    std::vector<Child> children; // by start time; equal starts in the order added
    double seqDuration = 0.0;
    double lastStart = 0.0;

    [[nodiscard]] double loopDuration() const noexcept {
        return kind == Kind::Sequence ? seqDuration : static_cast<double>(duration);
    }
    [[nodiscard]] double elapsed() const noexcept {
        const double d = loopDuration();
        return finished ? d * loops : loopIndex * d + loopTime;
    }
};

// The records, in blocks that never move: a record keeps its address while
// the pool grows (callbacks make tweens while records are in use). Finding a
// record is a shift and a mask, which the tick does for every tween it runs.
class RecordPool {
public:
    [[nodiscard]] Node& operator[](std::size_t index) noexcept {
        return blocks_[index >> kShift][index & kMask];
    }
    [[nodiscard]] const Node& operator[](std::size_t index) const noexcept {
        return blocks_[index >> kShift][index & kMask];
    }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    // Adds a blank record at the end.
    void emplace_back() {
        if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<Node[]>(kBlock));
        ++size_;
    }

private:
    static constexpr std::size_t kShift = 6;
    static constexpr std::size_t kBlock = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kBlock - 1;
    std::vector<std::unique_ptr<Node[]>> blocks_;
    std::size_t size_ = 0;
};

} // namespace tweennodes

struct TweenManager::Impl {
    using Node = tweennodes::Node;

    std::uint32_t serial = 0;
    tweennodes::RecordPool nodes; // slot 0 is never used
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> running; // top-level tweens being ticked
    std::vector<std::uint32_t> pending; // made since the current or last tick began
    bool ticking = false;
    int completing = 0; // depth of complete() calls made outside a tick
    // How many records in use have a target in each object slot (by the
    // target's slot index, whatever its generation). A slot at 0 means the
    // target has no tweens, so killTweensOf can skip its walk: units and
    // bullets ask it at every shot, mostly in vain.
    std::vector<std::uint32_t> recordsOfSlot;
    [[nodiscard]] bool mayHaveRecords(ObjectId target) const noexcept {
        return target.index < recordsOfSlot.size() && recordsOfSlot[target.index] > 0;
    }
    // False while every entry of running and pending is a live top-level
    // record, so that a sweep would change nothing and can be left out. Set by
    // whatever can leave a spent entry behind outside the tick's own sweep:
    // kills, completions, joining a sequence, freeing a sequence's items.
    bool mayHoldSpent = false;

    Impl();

    std::uint32_t allocate(tweennodes::Kind kind, ObjectId target);
    [[nodiscard]] Node* find(const TweenId& id);
    [[nodiscard]] TweenId idOf(std::uint32_t index) const;
    [[nodiscard]] Node& root(Node& n);
    [[nodiscard]] bool isAlive(const Node& n) const;

    void tick(float deltaTime, float unscaledDeltaTime);
    void kill(Node& n, bool complete);
    void complete(Node& n);
    void killAll(bool complete);
    int killTweensOf(ObjectId target, bool complete);

    // Puts item on the sequence's timeline at the given time (its own delay comes on top).
    bool addToSequence(std::uint32_t seqIndex, std::uint32_t itemIndex, double at);
    bool addCallback(std::uint32_t seqIndex, std::function<void()> fn, double at);

    // Reads start values; false (and the node dead) when its target is gone.
    bool begin(Node& n);
    // Moves n forward by dt seconds, running its callbacks when events.
    void advance(Node& n, double dt, Node& top, bool events);
    // Most frames of a running tween move it within its current loop, with no
    // callback due: this shows such a step without advance's loop round. False,
    // having done nothing, for a sequence or a step that reaches the loop's end.
    // n has started.
    bool stepInsideLoop(Node& n, double dt);
    // Shows n at time b of its current loop (counted backwards on a yoyo's way
    // back): a tween's value, or a sequence's items up to b.
    void showTween(Node& n, double b, bool backward);
    void spanSequence(Node& seq, double b, bool backward, Node& top, bool events);
    // Shows n at elapsed time t (within all its loops) without callbacks; an
    // item not reached yet shows its start even when it takes no time.
    void showAt(Node& n, double t, bool reached);
    void showSequenceAt(Node& seq, double local);
    void beginLoop(Node& n);
    void apply(Node& n, float eased);

    void freeTree(std::uint32_t index);
    // Makes a freed record blank for its next use.
    void clear(Node& n);
    void sweep(std::vector<std::uint32_t>& list);
    // Frees what is spent in both lists, unless a tick or completion is under
    // way or nothing can be spent.
    void sweepBothIfSpent();
    [[nodiscard]] bool canFreeNow() const noexcept { return !ticking && completing == 0; }
};

// How handles and the tween functions reach the manager's pool.
struct TweenAccess {
    static TweenManager::Impl& impl(TweenManager& m) noexcept { return *m.impl_; }
    // The live manager with this serial, or nullptr.
    static TweenManager::Impl* bySerial(std::uint32_t serial) noexcept;
};

} // namespace engine
