#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Prefetch.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine::anim {
namespace {

// Transitions one step may take; more would mean two states passing control
// back and forth, which must not hang the frame.
constexpr int kMaxTransitionsPerStep = 8;
// An event or exit time counts as reached this close before it, so that
// frames of a float length such as 0.02 s reach 0.5 s after exactly 25 frames.
constexpr double kTimeEpsilon = 1e-6;
// Loops of one looping clip whose events one step fires; only a clip far
// shorter than a frame gets near this, and the loops beyond it are skipped.
constexpr long kMaxLoopsPerStep = 64;

const char* kindName(ParameterType type) {
    switch (type) {
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Trigger:
        return "trigger";
    case ParameterType::Float:
        return "float";
    case ParameterType::Int:
        return "integer";
    }
    return "";
}

// Room to work poses out in, shared by every animator: a pose is worked out
// and used up within one call, and room kept in each animator would be a few
// more cold cache lines for every step.
struct PoseRoom {
    std::vector<LocalPose> shown; // the pose a step writes into the bones
    std::vector<LocalPose> from;  // the two states a cross-fade blends
    std::vector<LocalPose> to;
};
PoseRoom gRoom;

// Whether two rest poses hold the very same bits (not merely equal floats,
// so that sharing one never changes a value written).
bool sameBits(const std::vector<LocalPose>& a, const std::vector<LocalPose>& b) {
    static_assert(sizeof(LocalPose) == 10 * sizeof(float), "LocalPose is ten floats, no padding");
    // Empty lists may hold no storage at all, and memcmp must not see a null pointer.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(LocalPose)) == 0);
}

// The layout's shared rest pose when it is the same as rest, else rest in a
// copy of its own, which becomes the layout's shared one.
std::shared_ptr<const std::vector<LocalPose>> shareRest(const AnimatorController::Layout& layout,
                                                        std::vector<LocalPose> rest) {
    if (auto shared = layout.sharedRest.lock(); shared && sameBits(*shared, rest)) return shared;
    auto own = std::make_shared<const std::vector<LocalPose>>(std::move(rest));
    layout.sharedRest = own;
    return own;
}

// Keeps a flag set for the length of a scope.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag) { flag_ = true; }
    ~Guard() { flag_ = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag_;
};

} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    setController(std::move(controller));
}

Animator::~Animator() {
    AnimationSystem::remove(*this);
}

void Animator::onEnable() {
    AnimationSystem::add(*this);
}

void Animator::onDisable() {
    AnimationSystem::remove(*this);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    layout_.reset();
    bound_ = false;
    current_ = {};
    next_ = {};
    fading_ = false;
    frozenSource_ = false;
    resetParameters();
    ++epoch_;
}

void Animator::resetParameters() {
    values_.clear(); // syncParameters puts them back, which counts as a change
    syncParameters();
}

const Animator::Value* Animator::parameter(std::string_view name, ParameterType type) const {
    if (!controller_) return nullptr;
    return valueAt(controller_->parameterIndex(name), name, type);
}

const Animator::Value* Animator::valueAt(int i, std::string_view name, ParameterType type) const {
    if (i < 0 || controller_->parameters()[static_cast<std::size_t>(i)].type != type) {
        controller_->reportOnce(std::string("parameter:") + kindName(type) + ":" + std::string(name),
                                "Animator on \"" + gameObject().name() + "\": no " + kindName(type) +
                                    " parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (static_cast<std::size_t>(i) >= values_.size()) return nullptr; // added after this animator started
    return &values_[static_cast<std::size_t>(i)];
}

void Animator::syncParameters() {
    if (!controller_) return;
    // The controller may have gained parameters since: they start at their defaults.
    const auto& params = controller_->parameters();
    for (std::size_t i = values_.size(); i < params.size(); ++i) {
        Value v;
        v.number = params[i].defaultFloat;
        v.integer = params[i].defaultInt;
        v.flag = params[i].type == ParameterType::Bool && params[i].defaultBool;
        values_.push_back(v);
        forgetEligible();
    }
}

Animator::Value* Animator::parameter(std::string_view name, ParameterType type, bool forWriting) {
    if (forWriting) syncParameters();
    return const_cast<Value*>(static_cast<const Animator*>(this)->parameter(name, type));
}

Animator::Value* Animator::parameter(ParameterKey& key, ParameterType type) {
    if (!controller_) return nullptr;
    const auto& params = controller_->parameters();
    if (values_.size() < params.size()) syncParameters();
    // Names are unique in a controller, so a match at the remembered place is
    // the parameter a search would find.
    if (key.nameId_ == 0) key.nameId_ = parameterNameId(key.name_);
    const std::size_t i = key.place_;
    if (i < params.size() && params[i].nameId == key.nameId_ && params[i].type == type) return &values_[i];
    const int found = controller_->parameterIndex(key.name_);
    if (found >= 0) key.place_ = static_cast<std::size_t>(found);
    return const_cast<Value*>(valueAt(found, key.name_, type)); // reports what is missing
}

void Animator::setBool(ParameterKey& key, bool value) {
    if (Value* v = parameter(key, ParameterType::Bool)) store(v->flag, value);
}

void Animator::setTrigger(ParameterKey& key) {
    if (Value* v = parameter(key, ParameterType::Trigger)) store(v->flag, true);
}

void Animator::resetTrigger(ParameterKey& key) {
    if (Value* v = parameter(key, ParameterType::Trigger)) store(v->flag, false);
}

void Animator::setFloat(ParameterKey& key, float value) {
    if (Value* v = parameter(key, ParameterType::Float)) store(v->number, value);
}

void Animator::setInteger(ParameterKey& key, int value) {
    if (Value* v = parameter(key, ParameterType::Int)) store(v->integer, value);
}

void Animator::setBool(std::string_view name, bool value) {
    if (Value* v = parameter(name, ParameterType::Bool, true)) store(v->flag, value);
}

bool Animator::getBool(std::string_view name) const {
    const Value* v = parameter(name, ParameterType::Bool);
    return v && v->flag;
}

void Animator::setTrigger(std::string_view name) {
    if (Value* v = parameter(name, ParameterType::Trigger, true)) store(v->flag, true);
}

void Animator::resetTrigger(std::string_view name) {
    if (Value* v = parameter(name, ParameterType::Trigger, true)) store(v->flag, false);
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Value* v = parameter(name, ParameterType::Trigger);
    return v && v->flag;
}

void Animator::setFloat(std::string_view name, float value) {
    if (Value* v = parameter(name, ParameterType::Float, true)) store(v->number, value);
}

float Animator::getFloat(std::string_view name) const {
    const Value* v = parameter(name, ParameterType::Float);
    return v ? v->number : 0.0f;
}

void Animator::setInteger(std::string_view name, int value) {
    if (Value* v = parameter(name, ParameterType::Int, true)) store(v->integer, value);
}

int Animator::getInteger(std::string_view name) const {
    const Value* v = parameter(name, ParameterType::Int);
    return v ? v->integer : 0;
}

const AnimatorState* Animator::stateAt(int index) const noexcept {
    if (!controller_ || index < 0 || static_cast<std::size_t>(index) >= controller_->states().size())
        return nullptr;
    return &controller_->states()[static_cast<std::size_t>(index)];
}

double Animator::stateLength(int index) const noexcept {
    const AnimatorState* s = stateAt(index);
    return s && s->clip ? s->clip->effectiveLength() : 1.0;
}

double Animator::stateSpeed(int index) const noexcept {
    const AnimatorState* s = stateAt(index);
    return s ? s->speed : 1.0;
}

void Animator::play(std::string_view state, float normalizedTime) {
    if (!controller_) return;
    const int s = controller_->stateIndex(state);
    if (s < 0) {
        controller_->reportOnce("state:" + std::string(state), "Animator on \"" + gameObject().name() +
                                                                   "\": no state \"" + std::string(state) +
                                                                   "\"");
        return;
    }
    jump(s, normalizedTime, 0.0f);
    ++epoch_;
}

void Animator::crossFade(std::string_view state, float seconds, float normalizedTime) {
    if (!controller_) return;
    const int s = controller_->stateIndex(state);
    if (s < 0) {
        controller_->reportOnce("state:" + std::string(state), "Animator on \"" + gameObject().name() +
                                                                   "\": no state \"" + std::string(state) +
                                                                   "\"");
        return;
    }
    jump(s, normalizedTime, seconds);
    ++epoch_;
}

void Animator::reset() {
    resetParameters();
    current_ = {};
    next_ = {};
    fading_ = false;
    frozenSource_ = false;
    ++epoch_;
}

std::string_view Animator::currentStateName() const noexcept {
    const AnimatorState* s = stateAt(current_.state);
    return s ? std::string_view(s->name) : std::string_view();
}

float Animator::normalizedTime() const noexcept {
    if (current_.state < 0) return 0.0f;
    return static_cast<float>(current_.time / stateLength(current_.state));
}

std::string_view Animator::nextStateName() const noexcept {
    const AnimatorState* s = fading_ ? stateAt(next_.state) : nullptr;
    return s ? std::string_view(s->name) : std::string_view();
}

float Animator::nextNormalizedTime() const noexcept {
    if (!fading_) return 0.0f;
    return static_cast<float>(next_.time / stateLength(next_.state));
}

float Animator::transitionWeight() const noexcept {
    if (!fading_ || fadeDuration_ <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0));
}

float Animator::clipLength(std::string_view clipName) const noexcept {
    return controller_ ? controller_->clipLength(clipName) : 0.0f;
}

std::vector<LocalPose> Animator::pose() const {
    std::vector<LocalPose> out;
    if (bound_ && current_.state >= 0) evaluate(out);
    return out;
}

void Animator::rebind() {
    bones_.clear();
    rest_.reset();
    boneLayout_.reset();
    bound_ = false;
    if (controller_) syncLayout();
}

void Animator::syncLayout() {
    // Takes the controller's layout as it is now; the callers know when that
    // is needed (not bound yet, or the controller changed).
    layout_ = controller_->layout();
    forgetEligible();
    syncParameters();
    // Bones: children found once and held by reference; a bone seen before
    // keeps its rest pose, a new one takes the child's current local values.
    const std::vector<Bone> old = std::move(bones_);
    const std::shared_ptr<const RestPose> oldRest = std::move(rest_);
    const std::shared_ptr<const AnimatorController::Layout> oldLayout = std::move(boneLayout_);
    const std::vector<std::string> noPaths;
    const std::vector<std::string>& oldPaths = oldLayout ? oldLayout->bonePaths : noPaths;
    bones_.clear();
    boneLayout_ = layout_;
    RestPose rest;
    GameObject& owner = gameObject();
    for (std::size_t i = 0; i < layout_->bonePaths.size(); ++i) {
        const std::string& path = layout_->bonePaths[i];
        Bone b;
        b.channels = layout_->boneChannels[i];
        GameObject* target = path.empty() ? &owner : owner.find(path);
        b.target = target;
        if (target) {
            b.positionAt = &target->transform().localPosition();
            b.scaleAt = &target->transform().localScale();
        }
        LocalPose r;
        const auto seen = std::find(oldPaths.begin(), oldPaths.end(), path);
        const auto at = static_cast<std::size_t>(seen - oldPaths.begin());
        const Bone* before = at < old.size() ? &old[at] : nullptr;
        if (before && before->target == b.target) {
            r = (*oldRest)[at];
        } else if (target) {
            const Transform& t = target->transform();
            r.position = t.localPosition();
            r.rotation = t.localRotation();
            r.scale = t.localScale();
        } else {
            controller_->reportOnce("bone:" + path, "Animator on \"" + owner.name() + "\": no child \"" +
                                                        path + "\" to animate");
        }
        bones_.push_back(b);
        rest.push_back(r);
    }
    rest_ = shareRest(*layout_, std::move(rest));
    frozen_ = *rest_;
    bound_ = true;
}

inline bool Animator::holds(const AnimatorController::Layout::ConditionTest& test) const noexcept {
    const int p = test.parameter;
    if (p < 0 || static_cast<std::size_t>(p) >= values_.size()) return false;
    const Value& v = values_[static_cast<std::size_t>(p)];
    const bool isFlag = test.type == ParameterType::Bool || test.type == ParameterType::Trigger;
    const double number = test.type == ParameterType::Int ? static_cast<double>(v.integer) : v.number;
    switch (test.mode) {
    case ConditionMode::If:
        return isFlag && v.flag;
    case ConditionMode::IfNot:
        return isFlag && !v.flag;
    case ConditionMode::Greater:
        return !isFlag && number > test.threshold;
    case ConditionMode::Less:
        return !isFlag && number < test.threshold;
    case ConditionMode::Equals:
        return !isFlag && number == static_cast<double>(test.threshold);
    case ConditionMode::NotEqual:
        return !isFlag && number != static_cast<double>(test.threshold);
    }
    return false;
}

bool Animator::eligible(int transition, int activeState) const {
    const auto i = static_cast<std::size_t>(transition);
    const Transition& t = controller_->transitions()[i];
    if (t.from == Transition::kAnyState && !t.canTransitionToSelf && t.to == activeState) return false;
    const auto& tests = layout_->conditionTests;
    for (std::uint32_t k = layout_->conditionStart[i]; k < layout_->conditionStart[i + 1]; ++k)
        if (!holds(tests[k])) return false;
    return true;
}

std::size_t Animator::checkCount(int state) const noexcept {
    const auto& own = layout_->stateTransitions;
    const std::size_t count = layout_->anyStateTransitions.size();
    if (state < 0 || static_cast<std::size_t>(state) >= own.size()) return count;
    return count + own[static_cast<std::size_t>(state)].size();
}

int Animator::checkedAt(int state, std::size_t place) const noexcept {
    const auto& any = layout_->anyStateTransitions;
    if (place < any.size()) return any[place];
    return layout_->stateTransitions[static_cast<std::size_t>(state)][place - any.size()];
}

void Animator::workOutEligible(int state) {
    const std::size_t count = checkCount(state);
    std::uint64_t bits = 0;
    for (std::size_t place = 0; place < std::min(count, kEligibleBits); ++place)
        if (eligible(checkedAt(state, place), state)) bits |= std::uint64_t{1} << place;
    eligibleBits_ = bits;
    eligibleBeyond_ = count > kEligibleBits;
    eligibleState_ = state;
}

inline int Animator::findTransition(double& span, bool& now) {
    // Most steps end here, in a state none of whose transitions may be taken.
    now = false;
    const int state = activePlayback().state;
    if (state != eligibleState_) workOutEligible(state);
    if (eligibleBits_ == 0 && !eligibleBeyond_) return -1; // span stays as it is
    return timeEligible(span, now);
}

int Animator::timeEligible(double& span, bool& now) const {
    // One walk in the order transitions are checked, over the eligible ones:
    // is one ready now, and else which exit time comes first.
    const Playback& active = activePlayback();
    const double length = stateLength(active.state);
    const double speed = stateSpeed(active.state);
    double soonest = span;
    int due = -1;
    auto ready = [&](int t) {
        const Transition& tr = controller_->transitions()[static_cast<std::size_t>(t)];
        const double at = tr.exitTime * length - kTimeEpsilon;
        if (!tr.hasExitTime || active.time >= at) return true;
        if (speed <= 0.0) return false;
        const double wait = (at - active.time) / speed;
        if (wait < soonest || (due < 0 && wait <= soonest)) {
            soonest = wait;
            due = t;
        }
        return false;
    };
    for (std::uint64_t bits = eligibleBits_; bits != 0; bits &= bits - 1) {
        const int t = checkedAt(active.state, static_cast<std::size_t>(std::countr_zero(bits)));
        if (ready(t)) {
            now = true;
            return t;
        }
    }
    // Lists longer than the bits reach (no real controller's) test the rest every time.
    if (eligibleBeyond_)
        for (std::size_t place = kEligibleBits; place < checkCount(active.state); ++place) {
            const int t = checkedAt(active.state, place);
            if (eligible(t, active.state) && ready(t)) {
                now = true;
                return t;
            }
        }
    span = soonest;
    return due;
}

void Animator::startTransition(int transition) {
    const Transition& t = controller_->transitions()[static_cast<std::size_t>(transition)];
    const auto i = static_cast<std::size_t>(transition);
    for (std::uint32_t k = layout_->conditionStart[i]; k < layout_->conditionStart[i + 1]; ++k) {
        const AnimatorController::Layout::ConditionTest& test = layout_->conditionTests[k];
        const int p = test.parameter;
        if (p >= 0 && static_cast<std::size_t>(p) < values_.size() && test.type == ParameterType::Trigger)
            values_[static_cast<std::size_t>(p)].flag = false;
    }
    forgetEligible();
    jump(t.to, t.offset, t.duration);
}

void Animator::jump(int state, float normalizedTime, float fadeSeconds) {
    const Playback target{state, static_cast<double>(std::max(normalizedTime, 0.0f)) * stateLength(state)};
    if (fadeSeconds <= 0.0f || current_.state < 0) {
        // At once; so is the very first state, which has nothing to fade from.
        current_ = target;
        next_ = {};
        fading_ = false;
        frozenSource_ = false;
        return;
    }
    if (fading_) {
        // Interrupting a fade: blend on from the pose shown at this moment.
        if (!bound_) syncLayout();
        evaluate(gRoom.shown);
        frozen_ = gRoom.shown;
        current_ = next_;
        frozenSource_ = true;
    }
    next_ = target;
    fading_ = true;
    fadeElapsed_ = 0.0;
    fadeDuration_ = fadeSeconds;
}

void Animator::advance(float seconds) {
    if (!controller_ || advancing_ || !isActiveAndEnabled()) return;
    const Guard guard(advancing_);
    // The animator holds its layout, so an equal pointer is the same layout;
    // tested here, the step that finds nothing changed costs no call.
    if (!bound_ || !controller_->isCurrentLayout(layout_.get())) syncLayout();
    if (controller_->states().empty()) return;
    // Without posing (AnimationSystem::setPosing) the step still plays the
    // states and fires the events; the pose is a function of the playback
    // alone, so skipping it changes nothing else.
    const bool pose = AnimationSystem::posing();
    if (current_.state < 0) current_ = Playback{controller_->defaultState(), 0.0};
    const std::uint64_t epoch = epoch_;
    double remaining = std::max(0.0, static_cast<double>(seconds) * speed_);
    int taken = 0;
    for (;;) {
        // Take a transition that is ready, else play on up to the next exit
        // time that comes due (or to the end of the step), so a transition
        // at an exit time happens at that moment and the rest of the step is
        // played in the new state.
        double span = remaining;
        int due = -1;
        if (taken < kMaxTransitionsPerStep) {
            bool now = false;
            due = findTransition(span, now);
            if (now) {
                startTransition(due);
                ++taken;
                continue;
            }
        }
        if (span > 0.0 && !advancePlaybacks(span, epoch)) return;
        remaining -= span;
        if (due < 0) break;
        startTransition(due);
        ++taken;
    }
    if (pose) applyPose();
}

bool Animator::advancePlaybacks(double seconds, std::uint64_t epoch) {
    if (!(fading_ && frozenSource_) && !advancePlayback(current_, seconds, epoch)) return false;
    if (!fading_) return true;
    if (!advancePlayback(next_, seconds, epoch)) return false;
    fadeElapsed_ += seconds;
    if (fadeElapsed_ >= fadeDuration_ - kTimeEpsilon) {
        current_ = next_;
        next_ = {};
        fading_ = false;
        frozenSource_ = false;
    }
    return true;
}

bool Animator::advancePlayback(Playback& p, double seconds, std::uint64_t epoch) {
    const AnimatorState* state = stateAt(p.state);
    const double from = p.time;
    const double to = from + seconds * (state ? state->speed : 1.0);
    if (state && state->clip && !state->clip->events().empty() && to > from &&
        !fireEvents(p, *state, from, to, epoch))
        return false;
    p.time = to;
    return true;
}

bool Animator::fireEvents(Playback& p, const AnimatorState& state, double from, double to,
                          std::uint64_t epoch) {
    // Event handlers may change the controller's states or replace the
    // controller: from the first event that fires, hold both.
    const AnimationClip* clip = state.clip.get();
    std::shared_ptr<const AnimationClip> heldClip;
    std::shared_ptr<const AnimatorController> heldController;
    // An event at time t of loop k sits at k * length + t of the play; it
    // fires in the step whose span [from, to) holds that moment.
    const double length = clip->effectiveLength();
    long firstLoop = 0;
    long lastLoop = 0;
    if (clip->looping()) {
        lastLoop = static_cast<long>(std::floor((to + kTimeEpsilon) / length));
        firstLoop = std::max(0L, static_cast<long>(std::floor(from / length)) - 1);
        firstLoop = std::max(firstLoop, lastLoop - kMaxLoopsPerStep);
    }
    for (long k = firstLoop; k <= lastLoop; ++k) {
        const double base = static_cast<double>(k) * length;
        for (const AnimationEvent& e : clip->events()) {
            const double at = std::max(0.0, base + e.time - kTimeEpsilon);
            if (at < from) continue;
            if (at >= to) break;
            if (!heldClip) {
                heldClip = state.clip;
                heldController = controller_;
            }
            p.time = base + e.time; // handlers read the event's own moment
            if (!dispatch(*heldController, *clip, e, epoch)) return false;
        }
    }
    return true;
}

bool Animator::dispatch(const AnimatorController& controller, const AnimationClip& clip,
                        const AnimationEvent& event, std::uint64_t epoch) {
    GameObject& owner = gameObject();
    // Handlers may add, remove or destroy components: collect the receivers
    // first and skip any that is gone by the time the event reaches it.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : owner.components())
        if (c->isAlive() && dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    bool handled = false;
    for (const Ref<Component>& ref : receivers)
        if (Component* c = ref.get())
            if (dynamic_cast<AnimationEventReceiver*>(c)->onAnimationEvent(event)) handled = true;
    if (!handled)
        controller.reportOnce("event:" + clip.name() + ":" + event.name,
                              "Animation event \"" + event.name + "\" of clip \"" + clip.name() +
                                  "\" found no receiver on \"" + owner.name() + "\"");
    return isAlive() && isActiveAndEnabled() && epoch_ == epoch;
}

void Animator::sample(const Playback& p, std::vector<LocalPose>& out) const {
    out.assign(rest_->begin(), rest_->end());
    const AnimatorState* state = stateAt(p.state);
    if (!state || !state->clip || static_cast<std::size_t>(p.state) >= layout_->trackBone.size()) return;
    const AnimationClip& clip = *state->clip;
    const std::vector<PoseTrack>& tracks = clip.tracks();
    const std::vector<int>& map = layout_->trackBone[static_cast<std::size_t>(p.state)];
    const LocalPose* sampled = clip.sampleTracks(clip.sampleTime(p.time));
    const std::size_t n = std::min(tracks.size(), map.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int b = map[k];
        if (b < 0 || static_cast<std::size_t>(b) >= out.size()) continue;
        LocalPose& o = out[static_cast<std::size_t>(b)];
        const std::uint8_t channels = tracks[k].channels();
        if (channels & kChannelPosition) o.position = sampled[k].position;
        if (channels & kChannelRotation) o.rotation = sampled[k].rotation;
        if (channels & kChannelScale) o.scale = sampled[k].scale;
    }
}

void Animator::evaluate(std::vector<LocalPose>& out) const {
    if (!fading_) {
        sample(current_, out);
        return;
    }
    const std::vector<LocalPose>* source = &frozen_;
    if (!frozenSource_ || frozen_.size() != bones_.size()) {
        sample(current_, gRoom.from);
        source = &gRoom.from;
    }
    sample(next_, gRoom.to);
    const float w = transitionWeight();
    out.resize(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const LocalPose& a = (*source)[i];
        const LocalPose& b = gRoom.to[i];
        LocalPose& o = out[i];
        o.position = glm::mix(a.position, b.position, w);
        o.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, w));
        o.scale = glm::mix(a.scale, b.scale, w);
    }
}

void Animator::prefetchRecords() const {
    // What a step that poses reads besides the animator itself: the bone records.
    prefetchBytes(bones_.data(), bones_.size() * sizeof(Bone), false);
}

void Animator::prefetchBoneTransforms() const {
    // The bones' objects lie apart in memory; asking for their local values
    // (to be written) before the step lets the loads run while earlier
    // animators step, instead of one by one when the pose is applied.
    for (const Bone& b : bones_) {
        __builtin_prefetch(b.positionAt, 1);
        __builtin_prefetch(b.scaleAt, 1);
    }
}

bool Animator::stateValues(const Playback& p, StateValues& values) const {
    const auto index = static_cast<std::size_t>(p.state);
    const AnimatorState* state = stateAt(p.state);
    if (!state || index >= layout_->statePoses.size()) return false;
    const AnimatorController::Layout::StatePose& record = layout_->statePoses[index];
    const AnimationClip* clip = state->clip.get();
    if (record.bones.size() != bones_.size() || (clip ? clip->tracksStamp() : 0) != record.tracksStamp)
        return false;
    values.sampled = clip ? clip->sampleTracks(clip->sampleTime(p.time)) : nullptr;
    values.sources = record.bones.data();
    values.rest = rest_->data();
    return true;
}

void Animator::applyPose() {
    if (bones_.empty()) return;
    // The values sample() and evaluate() would put together, written straight
    // into the bones without building the whole pose first; anything the
    // layout's records do not cover goes the long way.
    const Bone* bones = bones_.data();
    const std::size_t n = bones_.size();
    StateValues to;
    if (!fading_) {
        if (!stateValues(current_, to)) {
            evaluate(gRoom.shown);
            writePose(gRoom.shown);
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            GameObject* target = bones[i].target.get();
            if (!target) continue;
            Transform& t = target->transform();
            const std::uint8_t channels = bones[i].channels;
            if (channels & kChannelPosition) t.setLocalPosition(to.of(i, kChannelPosition).position);
            if (channels & kChannelRotation) t.setLocalRotation(to.of(i, kChannelRotation).rotation);
            if (channels & kChannelScale) t.setLocalScale(to.of(i, kChannelScale).scale);
        }
        return;
    }
    // A cross-fade: from the frozen pose or the state being left, to the
    // target state. Both states may play one clip, so its samples are taken
    // one right after the other (a clip keeps the last two it handed out).
    const bool frozen = frozenSource_ && frozen_.size() == bones_.size();
    StateValues from;
    if (!(frozen || stateValues(current_, from)) || !stateValues(next_, to)) {
        evaluate(gRoom.shown);
        writePose(gRoom.shown);
        return;
    }
    const float w = transitionWeight();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* target = bones[i].target.get();
        if (!target) continue;
        Transform& t = target->transform();
        const std::uint8_t channels = bones[i].channels;
        if (channels & kChannelPosition) {
            const glm::vec3& a = frozen ? frozen_[i].position : from.of(i, kChannelPosition).position;
            t.setLocalPosition(glm::mix(a, to.of(i, kChannelPosition).position, w));
        }
        if (channels & kChannelRotation) {
            const glm::quat& a = frozen ? frozen_[i].rotation : from.of(i, kChannelRotation).rotation;
            t.setLocalRotation(glm::normalize(glm::slerp(a, to.of(i, kChannelRotation).rotation, w)));
        }
        if (channels & kChannelScale) {
            const glm::vec3& a = frozen ? frozen_[i].scale : from.of(i, kChannelScale).scale;
            t.setLocalScale(glm::mix(a, to.of(i, kChannelScale).scale, w));
        }
    }
}

void Animator::writePose(const std::vector<LocalPose>& shown) {
    const std::size_t n = std::min(bones_.size(), shown.size());
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* target = bones_[i].target.get();
        if (!target) continue;
        Transform& t = target->transform();
        const std::uint8_t channels = bones_[i].channels;
        if (channels & kChannelPosition) t.setLocalPosition(shown[i].position);
        if (channels & kChannelRotation) t.setLocalRotation(shown[i].rotation);
        if (channels & kChannelScale) t.setLocalScale(shown[i].scale);
    }
}

} // namespace engine::anim
