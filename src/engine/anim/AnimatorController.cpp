/*
 * Builds a controller's parameters, states and transitions through chained calls, then compiles
 * them into a Layout that refers to everything by index. States must be added before the calls
 * that name them, because transitions and the default state are resolved to indices at once; a
 * condition's parameter is looked up only when the layout is built, so it may be added later.
 * Adding a parameter or state under a name already present replaces it in place, which keeps
 * earlier indices valid. layout() does its work on first use and hands the same shared result out
 * from then on while layout_ stays set.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <map>

namespace engine::anim {
namespace {
// Each layout built takes the next number, so two builds can be told apart even when they come
// from the same controller.
std::uint64_t gNextStamp = 1;
}

// The table is shared by all controllers, so a name has the same number in each of them for the
// whole run.
std::uint32_t parameterNameId(std::string_view name) {
    // Names are few (a handful per kind of controller) and looked up once per
    // parameter added and once per key, never in a step.
    static std::map<std::string, std::uint32_t, std::less<>> ids;
    if (auto it = ids.find(name); it != ids.end()) return it->second;
    // Numbering starts at 1: the first name finds an empty map and gets 0 + 1. That leaves 0 free
    // for a ParameterKey that has not been used yet.
    const auto id = static_cast<std::uint32_t>(ids.size() + 1);
    ids.emplace(std::string(name), id);
    return id;
}

void AnimatorController::addParameter(Parameter p) {
    p.nameId = parameterNameId(p.name);
    for (Parameter& existing : parameters_)
        if (existing.name == p.name) {
            // Overwriting keeps the parameter's index, and with it the place of its value in an
            // animator. The new type and default replace the old ones.
            existing = std::move(p);
            changed();
            return;
        }
    parameters_.push_back(std::move(p));
    changed();
}

AnimatorController& AnimatorController::addBool(std::string name, bool defaultValue) {
    Parameter p;
    p.name = std::move(name);
    p.type = ParameterType::Bool;
    p.defaultBool = defaultValue;
    addParameter(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    Parameter p;
    p.name = std::move(name);
    p.type = ParameterType::Trigger;
    addParameter(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string name, float defaultValue) {
    Parameter p;
    p.name = std::move(name);
    p.type = ParameterType::Float;
    p.defaultFloat = defaultValue;
    addParameter(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addInt(std::string name, int defaultValue) {
    Parameter p;
    p.name = std::move(name);
    p.type = ParameterType::Int;
    p.defaultInt = defaultValue;
    addParameter(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
    // A negative speed becomes 0, so a state can hold still but not play backwards.
    speed = std::max(speed, 0.0f);
    for (AnimatorState& s : states_)
        if (s.name == name) {
            // The index stays the same, so transitions and a default state that point here now use
            // the new clip and speed.
            s.clip = std::move(clip);
            s.speed = speed;
            changed();
            return *this;
        }
    states_.push_back(AnimatorState{std::move(name), std::move(clip), speed});
    changed();
    return *this;
}

AnimatorController& AnimatorController::setDefaultState(std::string_view name) {
    const int i = stateIndex(name);
    // An unknown name is logged and the earlier default stays in force.
    if (i < 0)
        log::write("animator controller: no state \"" + std::string(name) + "\" to start in");
    else
        defaultState_ = i;
    return *this;
}

AnimatorController::TransitionBuilder AnimatorController::addTransition(std::string_view from,
                                                                        std::string_view to) {
    const int a = stateIndex(from);
    const int b = stateIndex(to);
    if (a < 0 || b < 0) {
        log::write("animator controller: transition \"" + std::string(from) + "\" -> \"" + std::string(to) +
                   "\" names an unknown state");
        // A builder without a controller lets the rest of the chain run with no effect, so callers
        // need not test the result.
        return TransitionBuilder(nullptr, 0);
    }
    Transition t;
    t.from = a;
    t.to = b;
    transitions_.push_back(std::move(t));
    changed();
    // The builder holds an index rather than a pointer, since adding further transitions may move
    // the vector's elements.
    return TransitionBuilder(this, transitions_.size() - 1);
}

AnimatorController::TransitionBuilder AnimatorController::addAnyStateTransition(std::string_view to) {
    const int b = stateIndex(to);
    if (b < 0) {
        log::write("animator controller: transition from any state to \"" + std::string(to) +
                   "\" names an unknown state");
        return TransitionBuilder(nullptr, 0);
    }
    Transition t;
    t.from = Transition::kAnyState;
    t.to = b;
    transitions_.push_back(std::move(t));
    changed();
    return TransitionBuilder(this, transitions_.size() - 1);
}

Transition* AnimatorController::TransitionBuilder::get() const {
    if (!controller_) return nullptr;
    // Every setter of the builder comes through here. The layout holds its own copy of the
    // conditions, so an edit has to be announced through changed() each time, not only when the
    // transition is added.
    controller_->changed();
    return &controller_->transitions_[index_];
}

AnimatorController::TransitionBuilder&
AnimatorController::TransitionBuilder::add(std::string parameter, ConditionMode mode, float threshold) {
    if (Transition* t = get()) t->conditions.push_back(Condition{std::move(parameter), mode, threshold});
    return *this;
}

using TB = AnimatorController::TransitionBuilder;
TB& TB::when(std::string parameter) {
    return add(std::move(parameter), ConditionMode::If, 0.0f);
}
TB& TB::whenNot(std::string parameter) {
    return add(std::move(parameter), ConditionMode::IfNot, 0.0f);
}
TB& TB::whenGreater(std::string parameter, float threshold) {
    return add(std::move(parameter), ConditionMode::Greater, threshold);
}
TB& TB::whenLess(std::string parameter, float threshold) {
    return add(std::move(parameter), ConditionMode::Less, threshold);
}
TB& TB::whenEquals(std::string parameter, int value) {
    // The value shares the float threshold of the other modes, which is exact for whole numbers up
    // to 16,777,216 either side of zero.
    return add(std::move(parameter), ConditionMode::Equals, static_cast<float>(value));
}
TB& TB::whenNotEquals(std::string parameter, int value) {
    return add(std::move(parameter), ConditionMode::NotEqual, static_cast<float>(value));
}

TB& TB::exitTime(float normalizedTime) {
    if (Transition* t = get()) {
        // A separate flag is needed because 0 is a valid exit time: exitTime(-0.5) still sets the
        // flag and stores 0.
        t->hasExitTime = true;
        t->exitTime = std::max(normalizedTime, 0.0f);
    }
    return *this;
}

TB& TB::duration(float seconds) {
    if (Transition* t = get()) t->duration = std::max(seconds, 0.0f);
    return *this;
}

TB& TB::offset(float normalizedTime) {
    if (Transition* t = get()) t->offset = std::max(normalizedTime, 0.0f);
    return *this;
}

TB& TB::canTransitionToSelf(bool allow) {
    if (Transition* t = get()) t->canTransitionToSelf = allow;
    return *this;
}

int AnimatorController::parameterIndex(std::string_view name) const noexcept {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view name) const noexcept {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* AnimatorController::findClip(std::string_view name) const noexcept {
    // The search goes by the clip's own name, not the state's; the first state holding such a clip
    // wins. The pointer stays owned by the clip's shared pointers, so it must not be kept beyond
    // them.
    for (const AnimatorState& s : states_)
        if (s.clip && s.clip->name() == name) return s.clip.get();
    return nullptr;
}

float AnimatorController::clipLength(std::string_view name) const noexcept {
    const AnimationClip* clip = findClip(name);
    return clip ? clip->length() : 0.0f;
}

std::shared_ptr<const AnimatorController::Layout> AnimatorController::layout() const {
    if (layout_) return layout_;
    auto l = std::make_shared<Layout>();
    l->stamp = gNextStamp++;
    // Gives each distinct path one bone index and gathers the channels that any state animates on
    // it: a path keyed with channels 1 in one clip and 2 in another ends with 3.
    auto boneOf = [&](const std::string& path, std::uint8_t channels) {
        for (std::size_t i = 0; i < l->bonePaths.size(); ++i)
            if (l->bonePaths[i] == path) {
                l->boneChannels[i] |= channels;
                return static_cast<int>(i);
            }
        l->bonePaths.push_back(path);
        l->boneChannels.push_back(channels);
        return static_cast<int>(l->bonePaths.size() - 1);
    };
    l->trackBone.resize(states_.size());
    for (std::size_t s = 0; s < states_.size(); ++s) {
        if (!states_[s].clip) continue;
        for (const PoseTrack& track : states_[s].clip->tracks()) {
            const std::uint8_t channels = track.channels();
            // A track without channels still gets an entry, -1, so that place k in trackBone
            // always means track k of the clip.
            l->trackBone[s].push_back(channels ? boneOf(track.path, channels) : -1);
        }
    }
    // This needs a second pass: every state's list is as long as bonePaths, which is complete only
    // after all clips have been walked. If state 0 keys Hip and Arm and state 1 only Arm, state 1
    // still has two entries, and the one for Hip keeps its default source.
    l->statePoses.resize(states_.size());
    for (std::size_t s = 0; s < states_.size(); ++s) {
        Layout::StatePose& pose = l->statePoses[s];
        // Records which tracks the indices below were taken from; 0 is stored for a state without
        // a clip.
        pose.tracksStamp = states_[s].clip ? states_[s].clip->tracksStamp() : 0;
        pose.bones.resize(l->bonePaths.size());
        for (std::size_t k = 0; k < l->trackBone[s].size(); ++k)
            if (const int b = l->trackBone[s][k]; b >= 0) {
                Layout::BoneSource& source = pose.bones[static_cast<std::size_t>(b)];
                source.track = static_cast<int>(k);
                source.keyed = states_[s].clip->tracks()[k].channels();
            }
    }
    l->stateTransitions.resize(states_.size());
    for (std::size_t t = 0; t < transitions_.size(); ++t) {
        const Transition& tr = transitions_[t];
        // Transition t owns the tests from conditionStart[t] up to conditionStart[t + 1].
        // Transitions with 2, 0 and 1 conditions give the starts 0, 2, 2 and, with the closing
        // entry, 3.
        l->conditionStart.push_back(static_cast<std::uint32_t>(l->conditionTests.size()));
        for (const Condition& c : tr.conditions) {
            Layout::ConditionTest test;
            // An unknown parameter leaves a negative index, and the test is still stored; dropping
            // it would leave the transition with one condition fewer to meet.
            test.parameter = parameterIndex(c.parameter);
            if (test.parameter < 0)
                reportOnce("condition:" + c.parameter,
                           "animator controller: a transition tests the unknown parameter \"" + c.parameter +
                               "\"; it never holds");
            else
                test.type = parameters_[static_cast<std::size_t>(test.parameter)].type;
            test.mode = c.mode;
            test.threshold = c.threshold;
            l->conditionTests.push_back(test);
        }
        // Both lists keep the order in which the transitions were added.
        if (tr.from == Transition::kAnyState)
            l->anyStateTransitions.push_back(static_cast<int>(t));
        else
            l->stateTransitions[static_cast<std::size_t>(tr.from)].push_back(static_cast<int>(t));
    }
    // The closing entry gives the last transition an end, so readers need no special case for it.
    l->conditionStart.push_back(static_cast<std::uint32_t>(l->conditionTests.size()));
    layout_ = std::move(l);
    return layout_;
}

void AnimatorController::reportOnce(const std::string& key, std::string_view line) const {
    // insert reports false for a key seen before, so a layout built again does not repeat the
    // line.
    if (reported_.insert(key).second) log::write(line);
}

} // namespace engine::anim
