#include "engine/anim/AnimationClip.h"

#include <glm/ext/scalar_constants.hpp>

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine::anim {
namespace {

std::uint64_t gNextTracksStamp = 1;

template <class T> void insertKey(std::vector<Keyframe<T>>& keys, float time, const T& value) {
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Keyframe<T>& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, Keyframe<T>{time, value});
}

// Tracks are short (a clip keys a part a handful of times), and over a few
// keys a walk from the front is cheaper than halving; longer lists are halved.
constexpr std::size_t kWalkedKeys = 8;

// The first key later than time, for a time after the first key and before
// the last (so there is one, and it is not the first; the walk stops at the
// last key at the latest).
template <class T> const Keyframe<T>* firstKeyAfter(const std::vector<Keyframe<T>>& keys, float time) {
    if (keys.size() <= kWalkedKeys) {
        const Keyframe<T>* k = keys.data() + 1;
        while (k->time <= time)
            ++k;
        return k;
    }
    return &*std::upper_bound(keys.begin(), keys.end(), time,
                              [](float t, const Keyframe<T>& k) { return t < k.time; });
}

// The keys around time and how far between them it lies (0 at a, 1 at b).
template <class T>
const Keyframe<T>* bracket(const std::vector<Keyframe<T>>& keys, float time, const Keyframe<T>*& next,
                           float& fraction) {
    next = nullptr;
    fraction = 0.0f;
    if (keys.empty()) return nullptr;
    if (time <= keys.front().time) return &keys.front();
    if (time >= keys.back().time) return &keys.back();
    const Keyframe<T>* b = firstKeyAfter(keys, time);
    const Keyframe<T>* a = b - 1;
    next = b;
    const float span = b->time - a->time;
    fraction = span > 0.0f ? (time - a->time) / span : 0.0f;
    return a;
}

glm::vec3 sampleVec(const std::vector<Keyframe<glm::vec3>>& keys, float time) {
    const Keyframe<glm::vec3>* next;
    float f;
    const Keyframe<glm::vec3>* a = bracket(keys, time, next, f);
    return next ? glm::mix(a->value, next->value, f) : a->value;
}

// The same steps as glm::slerp, split into the part that depends only on the
// two keys and the part that depends on the fraction.
RotationSpan spanBetween(const glm::quat& from, const glm::quat& to) {
    RotationSpan s;
    s.to = to;
    float cosTheta = glm::dot(from, to);
    if (cosTheta < 0.0f) {
        s.to = -to;
        cosTheta = -cosTheta;
    }
    s.linear = cosTheta > 1.0f - glm::epsilon<float>();
    if (!s.linear) {
        s.angle = std::acos(cosTheta);
        s.sinAngle = std::sin(s.angle);
    }
    return s;
}

glm::quat turn(const glm::quat& from, const RotationSpan& s, float f) {
    if (s.linear)
        return glm::quat(glm::mix(from.w, s.to.w, f), glm::mix(from.x, s.to.x, f),
                         glm::mix(from.y, s.to.y, f), glm::mix(from.z, s.to.z, f));
    return (std::sin((1.0f - f) * s.angle) * from + std::sin(f * s.angle) * s.to) / s.sinAngle;
}

glm::quat sampleQuat(const PoseTrack& track, float time) {
    const std::vector<Keyframe<glm::quat>>& keys = track.rotation;
    const Keyframe<glm::quat>* next;
    float f;
    const Keyframe<glm::quat>* a = bracket(keys, time, next, f);
    if (!next) return a->value;
    const auto i = static_cast<std::size_t>(a - keys.data());
    if (track.rotationSpans.size() + 1 == keys.size())
        return glm::normalize(turn(a->value, track.rotationSpans[i], f));
    return glm::normalize(glm::slerp(a->value, next->value, f)); // keys set without the builder
}

} // namespace

glm::quat eulerDegreesToQuat(const glm::vec3& degrees) noexcept {
    const glm::vec3 r = glm::radians(degrees);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

void PoseTrack::sample(float time, LocalPose& pose) const {
    if (!position.empty()) pose.position = sampleVec(position, time);
    if (!rotation.empty()) pose.rotation = sampleQuat(*this, time);
    if (!scale.empty()) pose.scale = sampleVec(scale, time);
}

void AnimationClip::tracksChanged() noexcept {
    tracksStamp_ = gNextTracksStamp++;
}

AnimationClip::AnimationClip(std::string name, float length, bool looping)
    : name_(std::move(name)), length_(length), looping_(looping) {}

AnimationClip& AnimationClip::addEvent(float time, std::string name) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(name);
    return addEvent(std::move(e));
}

AnimationClip& AnimationClip::addEvent(AnimationEvent event) {
    event.time = std::clamp(event.time, 0.0f, std::max(length_, 0.0f));
    auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, std::move(event));
    return *this;
}

AnimationClip::TrackBuilder AnimationClip::track(std::string_view path) {
    tracksChanged();
    for (std::size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].path == path) return TrackBuilder(*this, i);
    PoseTrack t;
    t.path = std::string(path);
    tracks_.push_back(std::move(t));
    return TrackBuilder(*this, tracks_.size() - 1);
}

const PoseTrack* AnimationClip::findTrack(std::string_view path) const noexcept {
    for (const PoseTrack& t : tracks_)
        if (t.path == path) return &t;
    return nullptr;
}

const LocalPose* AnimationClip::sampleTracks(float time) const {
    const auto bits = std::bit_cast<std::uint32_t>(time);
    // Fibonacci hashing: the top bits of the product depend on all of the
    // time's bits, so nearby times spread over the table.
    const std::size_t set = (bits * 2654435769u) >> (32 - kSetBits);
    const std::size_t n = tracks_.size();
    RememberedSet& r = remembered_[set];
    for (std::size_t way = 0; way < kWays; ++way)
        if (r.stamp[way] == tracksStamp_ && r.time[way] == bits) {
            r.newest = static_cast<std::uint8_t>(way);
            return rememberedPoses_.data() + (set * kWays + way) * n;
        }
    // A different size means the tracks changed since the table was sized,
    // so no slot is current and none is lost.
    if (rememberedPoses_.size() != kSlots * n) rememberedPoses_.resize(kSlots * n);
    const std::size_t way = r.newest == 0 ? 1 : 0;
    r.stamp[way] = tracksStamp_;
    r.time[way] = bits;
    r.newest = static_cast<std::uint8_t>(way);
    LocalPose* out = rememberedPoses_.data() + (set * kWays + way) * n;
    for (std::size_t k = 0; k < n; ++k)
        tracks_[k].sample(time, out[k]);
    return out;
}

float AnimationClip::sampleTime(double playTime) const noexcept {
    if (playTime <= 0.0) return 0.0f;
    const double len = effectiveLength();
    if (!looping_)
        return static_cast<float>(std::min(playTime, static_cast<double>(std::max(length_, 0.0f))));
    // fmod is exact, and so are these two: the first loop is the play time
    // itself, and in the second one subtraction of the length loses nothing
    // (the play time is at most twice the length). Only later loops need fmod.
    if (playTime < len) return static_cast<float>(playTime);
    if (playTime < 2.0 * len) return static_cast<float>(playTime - len);
    return static_cast<float>(std::fmod(playTime, len));
}

AnimationClip::TrackBuilder& AnimationClip::TrackBuilder::position(float time, const glm::vec3& value) {
    clip_.tracksChanged();
    insertKey(track().position, time, value);
    return *this;
}

AnimationClip::TrackBuilder& AnimationClip::TrackBuilder::rotation(float time, const glm::quat& value) {
    clip_.tracksChanged();
    PoseTrack& t = track();
    insertKey(t.rotation, time, glm::normalize(value));
    t.rotationSpans.clear();
    for (std::size_t i = 1; i < t.rotation.size(); ++i)
        t.rotationSpans.push_back(spanBetween(t.rotation[i - 1].value, t.rotation[i].value));
    return *this;
}

AnimationClip::TrackBuilder& AnimationClip::TrackBuilder::rotationEuler(float time,
                                                                        const glm::vec3& degrees) {
    return rotation(time, eulerDegreesToQuat(degrees));
}

AnimationClip::TrackBuilder& AnimationClip::TrackBuilder::scale(float time, const glm::vec3& value) {
    clip_.tracksChanged();
    insertKey(track().scale, time, value);
    return *this;
}

} // namespace engine::anim
