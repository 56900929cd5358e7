// An animator controller: the shared description of how an animated object
// moves between its clips. It holds named parameters (bools, triggers, floats,
// integers), states (a clip played at a speed), the default state and the
// transitions between states. Every Animator that uses a controller keeps its
// own parameter values and playback. Build it completely before handing it to
// animators (a later change is picked up at their next step). Built by code:
//
//   auto c = std::make_shared<AnimatorController>();
//   c->addBool("move").addTrigger("attack").addBool("dide");
//   c->addState("idle", idleClip).addState("walk", walkClip).addState("attack", attackClip)
//    .addState("death", deathClip);                      // the first state is the default
//   c->addTransition("idle", "walk").when("move").duration(0.1f);
//   c->addTransition("walk", "idle").whenNot("move").duration(0.1f);
//   c->addAnyStateTransition("attack").when("attack").canTransitionToSelf().duration(0.05f);
//   c->addTransition("attack", "idle").exitTime(1.0f).duration(0.1f);
//   c->addAnyStateTransition("death").when("dide");
//
// Transition rules, checked every step of an animator: transitions from "any
// state" first, then those of the state being played (the target state while
// a cross-fade runs), each list in the order added. A transition is taken when
// all its conditions hold and, if it has an exit time, once the state's
// normalised time (1 = the end of the first play) has reached it. Taking a
// transition resets the triggers its conditions test; a trigger nothing tests
// stays set. A transition from any state never leads to the state already
// playing unless canTransitionToSelf. While a cross-fade runs, a transition
// from any state or from the target state may interrupt it.
#pragma once

#include "engine/anim/AnimationClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine::anim {

enum class ParameterType : std::uint8_t { Bool, Trigger, Float, Int };

struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultFloat = 0.0f; // Float
    int defaultInt = 0;        // Int
    bool defaultBool = false;  // Bool
    std::uint32_t nameId = 0;  // parameterNameId(name), set by the controller
};

// One number for each parameter name, the same in every controller and never
// 0, so that a parameter is matched by name without comparing the strings.
[[nodiscard]] std::uint32_t parameterNameId(std::string_view name);

enum class ConditionMode : std::uint8_t {
    If,       // bool true, trigger set
    IfNot,    // bool false
    Greater,  // float or int above the threshold
    Less,     // float or int below the threshold
    Equals,   // int equal to the threshold
    NotEqual, // int not equal to the threshold
};

struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; // may be empty: a 1 s state without pose or events
    float speed = 1.0f;
};

struct Transition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; // state index, or kAnyState
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // normalised time of the state being left
    float duration = 0.0f;            // cross-fade in seconds; 0 switches at once
    float offset = 0.0f;              // normalised time the target state starts at
    bool canTransitionToSelf = false; // any-state transitions only
};

class AnimatorController {
public:
    AnimatorController() = default;
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    // Parameters; adding a name twice replaces the first.
    AnimatorController& addBool(std::string name, bool defaultValue = false);
    AnimatorController& addTrigger(std::string name);
    AnimatorController& addFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& addInt(std::string name, int defaultValue = 0);

    // States; the first one added is the default until setDefaultState.
    // A name added twice replaces the state's clip and speed.
    AnimatorController& addState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                 float speed = 1.0f);
    AnimatorController& setDefaultState(std::string_view name);

    // Fills in one transition. Made with an unknown state name it is dropped
    // (and logged), and its settings go nowhere.
    class TransitionBuilder {
    public:
        TransitionBuilder& when(std::string parameter);    // bool true, or trigger set
        TransitionBuilder& whenNot(std::string parameter); // bool false
        TransitionBuilder& whenGreater(std::string parameter, float threshold);
        TransitionBuilder& whenLess(std::string parameter, float threshold);
        TransitionBuilder& whenEquals(std::string parameter, int value);
        TransitionBuilder& whenNotEquals(std::string parameter, int value);
        TransitionBuilder& exitTime(float normalizedTime);
        TransitionBuilder& duration(float seconds);
        TransitionBuilder& offset(float normalizedTime);
        TransitionBuilder& canTransitionToSelf(bool allow = true);

    private:
        friend class AnimatorController;
        TransitionBuilder(AnimatorController* c, std::size_t index) : controller_(c), index_(index) {}
        Transition* get() const;
        TransitionBuilder& add(std::string parameter, ConditionMode mode, float threshold);
        AnimatorController* controller_;
        std::size_t index_;
    };
    TransitionBuilder addTransition(std::string_view from, std::string_view to);
    TransitionBuilder addAnyStateTransition(std::string_view to);

    [[nodiscard]] const std::vector<Parameter>& parameters() const noexcept { return parameters_; }
    [[nodiscard]] const std::vector<AnimatorState>& states() const noexcept { return states_; }
    [[nodiscard]] const std::vector<Transition>& transitions() const noexcept { return transitions_; }
    [[nodiscard]] int defaultState() const noexcept { return states_.empty() ? -1 : defaultState_; }
    [[nodiscard]] int parameterIndex(std::string_view name) const noexcept;
    [[nodiscard]] int stateIndex(std::string_view name) const noexcept;
    // The clip with this name among the states' clips, or nullptr.
    [[nodiscard]] const AnimationClip* findClip(std::string_view name) const noexcept;
    // Its length in seconds, or 0 when no state plays a clip of that name.
    [[nodiscard]] float clipLength(std::string_view name) const noexcept;

    // What animators derive from the controller, worked out once on first use
    // and again after a change: the child paths that any clip animates (the
    // "bones"), which channels of each bone are animated, where each state's
    // tracks write, and the transition lists in the order they are checked.
    struct Layout {
        std::uint64_t stamp = 0; // differs between layouts, so animators see a change
        std::vector<std::string> bonePaths;
        std::vector<std::uint8_t> boneChannels;
        std::vector<std::vector<int>> trackBone; // per state, per track of its clip
        // How a step that plays one state, without a fade, poses each bone:
        // which of its channels the state's clip keys, and in which track
        // (a clip has one track per path, so no bone has two); the bone's
        // other channels show the rest pose. Worked out from the clip as it
        // was then, so it holds only while the state's clip has the tracks
        // stamp it had (AnimationClip::tracksStamp, 0 without a clip).
        struct BoneSource {
            int track = -1;
            std::uint8_t keyed = 0; // channels of the bone taken from the track
        };
        struct StatePose {
            std::uint64_t tracksStamp = 0;
            std::vector<BoneSource> bones;
        };
        std::vector<StatePose> statePoses; // per state
        // Each transition's conditions as the step tests them, one list for
        // all: those of transition t run from conditionStart[t] to
        // conditionStart[t + 1].
        struct ConditionTest {
            int parameter = -1; // -1: unknown, never holds
            ParameterType type = ParameterType::Bool;
            ConditionMode mode = ConditionMode::If;
            float threshold = 0.0f;
        };
        std::vector<ConditionTest> conditionTests;
        std::vector<std::uint32_t> conditionStart; // one more than there are transitions
        std::vector<int> anyStateTransitions;
        std::vector<std::vector<int>> stateTransitions; // per state
        // The rest pose of the bones that the animator bound last with this
        // layout took. One whose bones rest at the very same values (as every
        // unit of one kind does) shares it instead of keeping a copy, so a
        // step reads one copy, warm in the caches, for them all.
        mutable std::weak_ptr<const std::vector<LocalPose>> sharedRest;
    };
    // Animators hold on to the layout they use, so a change never pulls it
    // from under them.
    [[nodiscard]] std::shared_ptr<const Layout> layout() const;
    // Whether layout is the one in use now; cheaper than layout() for the
    // animators that ask every step.
    [[nodiscard]] bool isCurrentLayout(const Layout* layout) const noexcept {
        return layout && layout_.get() == layout;
    }

    // Writes line to the log the first time key is reported for this controller,
    // so a content mistake shows once rather than every frame for every unit.
    void reportOnce(const std::string& key, std::string_view line) const;

private:
    void changed() noexcept { layout_.reset(); }
    void addParameter(Parameter p);

    std::vector<Parameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<Transition> transitions_;
    int defaultState_ = 0;
    mutable std::shared_ptr<const Layout> layout_;
    mutable std::unordered_set<std::string> reported_;
};

} // namespace engine::anim
