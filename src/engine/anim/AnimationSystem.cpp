#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Prefetch.h"

#include <vector>

namespace engine::anim {
namespace {

// Active animators. A removed one leaves a hole that the end of the next pass
// closes, so removal during a pass (an event handler destroying an object)
// never shifts the entries still to be stepped.
struct Registry {
    std::vector<Animator*> list;
    std::size_t holes = 0;
    std::size_t live = 0;
    bool stepping = false;
    bool posing = true;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Animators and what they point to lie scattered through memory, and a step
// waits for each one's cache lines in turn. The pass asks for them ahead, in
// stages, so those loads overlap with the work on the animator in hand: the
// animator itself first, then (once its own bytes are near) its records, then
// (once those are near) the transforms of its bones.
constexpr std::size_t kAnimatorAhead = 8;
constexpr std::size_t kRecordsAhead = 4;
constexpr std::size_t kBonesAhead = 2;

void prefetch(const Animator& a) {
    prefetchBytes(&a, sizeof(Animator));
}

} // namespace

void AnimationSystem::compact() {
    Registry& r = registry();
    std::size_t out = 0;
    for (std::size_t i = 0; i < r.list.size(); ++i)
        if (Animator* a = r.list[i]) {
            a->slot_ = out;
            r.list[out++] = a;
        }
    r.list.resize(out);
    r.holes = 0;
}

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    engine_.addSystem(this);
}

AnimationSystem::~AnimationSystem() {
    engine_.removeSystem(this);
}

void AnimationSystem::onAnimate() {
    const Clock& clock = engine_.clock();
    stepAll(clock.deltaTime(), clock.unscaledDeltaTime());
}

void AnimationSystem::stepAll(float deltaTime, float unscaledDeltaTime) {
    Registry& r = registry();
    if (r.stepping) return; // a handler asking for a nested pass gets none
    r.stepping = true;
    const std::size_t n = r.list.size();
    // An animator removed by an event handler leaves a null entry, so one
    // read ahead is alive whenever it is not null.
    auto ahead = [&](std::size_t i) { return i < n ? r.list[i] : nullptr; };
    for (std::size_t i = 0; i < n; ++i) {
        if (const Animator* a = ahead(i + kAnimatorAhead)) prefetch(*a);
        // The bone records and transforms are read only to write the pose.
        if (r.posing) {
            if (const Animator* a = ahead(i + kRecordsAhead)) a->prefetchRecords();
            if (const Animator* a = ahead(i + kBonesAhead)) a->prefetchBoneTransforms();
        }
        if (Animator* a = r.list[i]) a->advance(a->unscaledTime() ? unscaledDeltaTime : deltaTime);
    }
    r.stepping = false;
    if (r.holes > 0) compact();
}

std::size_t AnimationSystem::activeCount() noexcept {
    return registry().live;
}

void AnimationSystem::setPosing(bool on) noexcept {
    registry().posing = on;
}

bool AnimationSystem::posing() noexcept {
    return registry().posing;
}

void AnimationSystem::add(Animator& animator) {
    if (animator.slot_ != Animator::kNoSlot) return;
    Registry& r = registry();
    // Without passes (no system running) holes would pile up: close them here.
    if (!r.stepping && r.holes * 2 > r.list.size()) compact();
    animator.slot_ = r.list.size();
    r.list.push_back(&animator);
    ++r.live;
}

void AnimationSystem::remove(Animator& animator) {
    if (animator.slot_ == Animator::kNoSlot) return;
    Registry& r = registry();
    r.list[animator.slot_] = nullptr;
    animator.slot_ = Animator::kNoSlot;
    ++r.holes;
    --r.live;
}

} // namespace engine::anim
