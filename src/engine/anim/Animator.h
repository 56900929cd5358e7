// The animator component: plays an AnimatorController on its object. It keeps
// the parameter values, the state being played and any cross-fade, fires the
// clips' events at their times, and poses the object's children that the clips
// animate. It runs on game time (a time scale of 0 freezes it, 0.5 halves its
// pace) unless set to unscaled time, and it runs the same in headless builds.
// The AnimationSystem steps every active animator once per frame, after the
// components' update.
//
// Events: each time a playing clip passes an event's time, the event goes to
// the components of this object that implement AnimationEventReceiver. An event
// fires once for every time its moment is passed: several in one long frame, once
// per loop of a looping clip, none while the animator is disabled or its object
// inactive. During a cross-fade both the state being left and the target state
// play on and fire their events.
//
// Pose: the child paths that the controller's clips name are found once (when
// the animator first runs with its controller) and held by reference. Each bone's
// local values at that moment are its rest pose: a state that does not animate a
// channel the controller animates elsewhere shows the rest value, so leaving a
// state returns the parts it moved. A cross-fade blends the two states' poses by
// the fraction of the fade that has passed; a fade interrupted by another
// transition blends from the pose shown at that moment. The animation system
// can turn posing off for runs no one watches (AnimationSystem::setPosing);
// everything but the writing of the pose goes on as ever.
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine::anim {

// A parameter's name that remembers where it was found last, for callers that
// set the same parameter every step: the setters taking it check that one
// place by the name's number (parameterNameId) before searching the
// controller's whole list. Any animator and controller may be given the same
// key; the results are those of the setters by name. The name must outlive
// the key (a literal, as a rule).
class ParameterKey {
public:
    constexpr explicit ParameterKey(std::string_view name) noexcept : name_(name) {}
    [[nodiscard]] constexpr std::string_view name() const noexcept { return name_; }

private:
    friend class Animator;
    std::string_view name_;
    std::uint32_t nameId_ = 0; // 0 until first used
    std::size_t place_ = 0;    // index in the controller it was last found in
};

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    // Starts over with this controller: parameters at their defaults, in the
    // default state from the next step.
    void setController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] const std::shared_ptr<const AnimatorController>& controller() const noexcept {
        return controller_;
    }

    // Parameters by name. A name the controller lacks (or of another kind) is
    // logged once and otherwise ignored; getters then return false or 0.
    void setBool(std::string_view name, bool value);
    [[nodiscard]] bool getBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken, or reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    [[nodiscard]] bool isTriggerSet(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    [[nodiscard]] float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    [[nodiscard]] int getInteger(std::string_view name) const;
    // The same setters with a key that finds its parameter without a search
    // while the controller stays the same.
    void setBool(ParameterKey& key, bool value);
    void setTrigger(ParameterKey& key);
    void resetTrigger(ParameterKey& key);
    void setFloat(ParameterKey& key, float value);
    void setInteger(ParameterKey& key, int value);

    // Jumps to a state at once (no fade), at a normalised time.
    void play(std::string_view state, float normalizedTime = 0.0f);
    // Fades into a state over seconds.
    void crossFade(std::string_view state, float seconds, float normalizedTime = 0.0f);
    // Back to the default state with every parameter at its default.
    void reset();

    // The state being played; during a cross-fade the state being left.
    // Empty before the first step and without a controller.
    [[nodiscard]] std::string_view currentStateName() const noexcept;
    // Normalised time of the current state: 1 at the end of its first play,
    // 2.5 halfway through the third loop.
    [[nodiscard]] float normalizedTime() const noexcept;
    [[nodiscard]] bool isInTransition() const noexcept { return fading_; }
    // The target state of a running cross-fade, else empty.
    [[nodiscard]] std::string_view nextStateName() const noexcept;
    [[nodiscard]] float nextNormalizedTime() const noexcept;
    // Weight of the target state in the blended pose: from 0 to 1 over the fade.
    [[nodiscard]] float transitionWeight() const noexcept;

    // Length in seconds of the controller's clip with this name, 0 when none.
    [[nodiscard]] float clipLength(std::string_view clipName) const noexcept;

    // Playback rate on top of the clock (1 normal, 0 holds); never negative.
    [[nodiscard]] float speed() const noexcept { return speed_; }
    void setSpeed(float speed) noexcept { speed_ = speed > 0.0f ? speed : 0.0f; }
    // Runs on real time instead of game time (interface animations that must
    // play while the game is paused).
    [[nodiscard]] bool unscaledTime() const noexcept { return unscaledTime_; }
    void setUnscaledTime(bool unscaled) noexcept { unscaledTime_ = unscaled; }

    // Finds the animated children again and takes their current local values
    // as the rest pose (for content that rebuilt the object's tree).
    void rebind();

    // Advances by seconds of the animator's clock (the frame's game or real
    // delta): takes transitions, fires events, poses the bones (unless the
    // animation system has posing turned off). The animation
    // system calls it every frame; it does nothing while the animator is not
    // active and enabled.
    void advance(float seconds);

    // The pose the animator's playback shows now, one entry for each bone of
    // the controller's layout (for tests and tools); empty before the first
    // step. Worked out on each call, the same whether posing is on or off.
    [[nodiscard]] std::vector<LocalPose> pose() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;

    struct Playback {
        int state = -1;
        double time = 0.0; // seconds of clip time since the state began
    };
    struct Value {
        float number = 0.0f;
        int integer = 0;
        bool flag = false;
    };
    // The parameters' values, one for each of the controller's parameters in
    // its order. The first few sit in the animator itself: every step and
    // the units' every-step setters read them, and units' controllers have
    // no more, so they cost no cache line of their own. Any beyond live on
    // the heap.
    class Values {
    public:
        [[nodiscard]] std::size_t size() const noexcept { return size_; }
        Value& operator[](std::size_t i) noexcept { return i < kNear ? near_[i] : far_[i - kNear]; }
        const Value& operator[](std::size_t i) const noexcept {
            return i < kNear ? near_[i] : far_[i - kNear];
        }
        void push_back(const Value& v) {
            if (size_ < kNear)
                near_[size_] = v;
            else
                far_.push_back(v);
            ++size_;
        }
        void clear() noexcept {
            far_.clear();
            size_ = 0;
        }

    private:
        static constexpr std::size_t kNear = 4;
        std::array<Value, kNear> near_{};
        std::vector<Value> far_;
        std::size_t size_ = 0;
    };
    // What every step reads of a bone, kept small and together; its path is
    // that of the layout the bones were bound with (boneLayout_), its rest
    // pose is in rest_ at the same place.
    struct Bone {
        Ref<GameObject> target;
        // Where the bone's local position and scale lay when it was bound,
        // for prefetchBoneTransforms alone: a prefetch cannot fault, so an
        // address the bone may since have left does no harm and spares the
        // look-up through the Ref. Nothing is ever read through them.
        const void* positionAt = nullptr;
        const void* scaleAt = nullptr;
        std::uint8_t channels = 0;
    };
    using RestPose = std::vector<LocalPose>;

    [[nodiscard]] Value* parameter(std::string_view name, ParameterType type, bool forWriting);
    [[nodiscard]] const Value* parameter(std::string_view name, ParameterType type) const;
    [[nodiscard]] Value* parameter(ParameterKey& key, ParameterType type);
    // The value of the controller's parameter i (-1 when none) under this
    // name, or nullptr (logged once) when it is missing or of another kind.
    [[nodiscard]] const Value* valueAt(int i, std::string_view name, ParameterType type) const;
    void resetParameters();
    void syncParameters();
    void syncLayout();
    [[nodiscard]] const AnimatorState* stateAt(int index) const noexcept;
    [[nodiscard]] double stateLength(int index) const noexcept;
    [[nodiscard]] double stateSpeed(int index) const noexcept;
    [[nodiscard]] const Playback& activePlayback() const noexcept { return fading_ ? next_ : current_; }
    // The transition may be taken now as far as its conditions and the
    // self-transition rule go (its exit time aside).
    [[nodiscard]] bool eligible(int transition, int activeState) const;
    [[nodiscard]] bool holds(const AnimatorController::Layout::ConditionTest& test) const noexcept;
    // The transitions checked while state is active, in the order checked:
    // those from any state, then the state's own.
    [[nodiscard]] std::size_t checkCount(int state) const noexcept;
    [[nodiscard]] int checkedAt(int state, std::size_t place) const noexcept;
    // Tests which transitions of the state's check list are eligible now,
    // for eligibleBits_ and eligibleBeyond_.
    void workOutEligible(int state);
    // The parameters or the controller may have changed: eligibility is
    // worked out anew at the next check.
    void forgetEligible() noexcept { eligibleState_ = kNotWorkedOut; }
    // Stores a parameter's value; one that differs from the value before
    // changes which transitions are eligible.
    template <typename T> void store(T& field, T value) noexcept {
        if (field != value) forgetEligible();
        field = value;
    }
    // The transition to take next. One that is ready (its conditions hold
    // and its exit time, if any, has come) sets now and is taken at once;
    // else the one whose exit time comes first within span, with span cut
    // to the wait for it; -1 when none.
    [[nodiscard]] int findTransition(double& span, bool& now);
    // The same among the eligible transitions, when there are any.
    [[nodiscard]] int timeEligible(double& span, bool& now) const;
    void startTransition(int transition);
    void jump(int state, float normalizedTime, float fadeSeconds);
    [[nodiscard]] bool advancePlaybacks(double seconds, std::uint64_t epoch);
    [[nodiscard]] bool advancePlayback(Playback& p, double seconds, std::uint64_t epoch);
    // Fires the events of the state's clip whose moments fall in [from, to)
    // of its play; false when a handler ended the step.
    [[nodiscard]] bool fireEvents(Playback& p, const AnimatorState& state, double from, double to,
                                  std::uint64_t epoch);
    [[nodiscard]] bool dispatch(const AnimatorController& controller, const AnimationClip& clip,
                                const AnimationEvent& event, std::uint64_t epoch);
    void sample(const Playback& p, std::vector<LocalPose>& out) const;
    // The pose shown now into out, which must not be one of the shared
    // working poses that a cross-fade samples its two states into.
    void evaluate(std::vector<LocalPose>& out) const;
    // Hints for the animation system, which calls them a few animators ahead
    // of the one it steps.
    void prefetchRecords() const;
    void prefetchBoneTransforms() const;
    // One state's pose as a step reads it, without building it: each bone's
    // channel comes from the clip's sampled track or from the rest pose.
    struct StateValues {
        const LocalPose* sampled = nullptr;
        const AnimatorController::Layout::BoneSource* sources = nullptr;
        const LocalPose* rest = nullptr;
        [[nodiscard]] const LocalPose& of(std::size_t bone, std::uint8_t channel) const noexcept {
            return sources[bone].keyed & channel ? sampled[sources[bone].track] : rest[bone];
        }
    };
    // Fills values for the playback's state when the layout's record of it
    // still holds (see Layout::statePoses); false when the pose must be
    // worked out the long way (sample).
    [[nodiscard]] bool stateValues(const Playback& p, StateValues& values) const;
    void applyPose();
    // Writes a pose, one entry per bone, into the bones' transforms.
    void writePose(const std::vector<LocalPose>& shown);

    std::shared_ptr<const AnimatorController> controller_;
    Values values_;
    std::shared_ptr<const AnimatorController::Layout> layout_;
    std::vector<Bone> bones_;
    std::shared_ptr<const RestPose> rest_; // often shared with other animators (Layout::sharedRest)
    std::shared_ptr<const AnimatorController::Layout> boneLayout_;
    bool bound_ = false;
    Playback current_;
    Playback next_;
    bool fading_ = false;
    bool frozenSource_ = false; // the fade starts from frozen_ instead of current_
    double fadeElapsed_ = 0.0;
    double fadeDuration_ = 0.0;
    float speed_ = 1.0f;
    bool unscaledTime_ = false;
    bool advancing_ = false;
    // Bumped by anything that replaces the playback from outside a step (play,
    // reset, a new controller), so a step interrupted by an event handler stops.
    std::uint64_t epoch_ = 0;
    // Which transitions of eligibleState_'s check list are eligible, one bit
    // each. Eligibility reads only the parameters, the active state and the
    // controller, so the bits stand until a parameter takes another value,
    // a transition is taken (it may reset triggers), the active state changes
    // or the animator binds a new layout; most steps then only time the
    // exits of the few eligible ones, or of none at all. Event handlers need
    // nothing of their own: they set parameters through the setters, and in
    // a step the span that fires events ends the step or ends in a transition.
    static constexpr std::size_t kEligibleBits = 64; // places of the list the bits stand for
    static constexpr int kNotWorkedOut = -2;         // no state, not even none (-1)
    std::uint64_t eligibleBits_ = 0;
    int eligibleState_ = kNotWorkedOut;
    bool eligibleBeyond_ = false; // the list goes on past the bits
    std::vector<LocalPose> frozen_;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t slot_ = kNoSlot; // place in the animation system's list
};

} // namespace engine::anim
