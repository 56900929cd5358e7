// An animation clip: a length, a looping flag, timed events and pose tracks.
// A pose track keys the local position, rotation and scale of one object below
// the animated one, named by its child path ("body/armR"; "" is the animated
// object itself). Between keys positions and scales are interpolated linearly
// and rotations by spherical interpolation; before the first key and after the
// last the nearest key holds. Clips are built by code and then shared (as
// shared_ptr<const AnimationClip>) by every controller that plays them:
//
//   auto attack = std::make_shared<AnimationClip>("attack", 0.8f, false);
//   attack->track("body/armR").rotationEuler(0.0f, {0, 0, 0}).rotationEuler(0.4f, {-90, 0, 0});
//   attack->addEvent(0.4f, "AttackEnemy");
#pragma once

#include "engine/anim/AnimationEvent.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

template <class T> struct Keyframe {
    float time = 0.0f;
    T value{};
};

// Which parts of a local pose a track (or a clip, or a controller) animates.
enum Channel : std::uint8_t {
    kChannelPosition = 1,
    kChannelRotation = 2,
    kChannelScale = 4,
};

struct LocalPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// What the spherical interpolation from one rotation key to the next needs
// apart from the time. Worked out once when the keys are set, so a sample
// costs no acos; the results are exactly those of glm::slerp.
struct RotationSpan {
    glm::quat to{1.0f, 0.0f, 0.0f, 0.0f}; // the next key, negated when that is the shorter way round
    float angle = 0.0f;                   // between the two keys
    float sinAngle = 0.0f;
    bool linear = true; // keys so close that a straight blend stands in for the turn
};

struct PoseTrack {
    std::string path;
    // Each list sorted by time. Set them through AnimationClip::TrackBuilder,
    // which keeps rotationSpans in step with the rotation keys.
    std::vector<Keyframe<glm::vec3>> position;
    std::vector<Keyframe<glm::quat>> rotation;
    std::vector<Keyframe<glm::vec3>> scale;
    std::vector<RotationSpan> rotationSpans; // span i turns from rotation[i] to rotation[i + 1]

    [[nodiscard]] std::uint8_t channels() const noexcept {
        return static_cast<std::uint8_t>((position.empty() ? 0 : kChannelPosition) |
                                         (rotation.empty() ? 0 : kChannelRotation) |
                                         (scale.empty() ? 0 : kChannelScale));
    }
    // Overwrites the channels this track keys with their values at time.
    void sample(float time, LocalPose& pose) const;
};

class AnimationClip {
public:
    // A clip that is not looping holds its last pose once its length has passed.
    // A length of 0 or less counts as 1 second wherever a length is needed.
    AnimationClip(std::string name, float length, bool looping = false);

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] float length() const noexcept { return length_; }
    [[nodiscard]] bool looping() const noexcept { return looping_; }
    // The length that timing uses: the length, or 1 s when that is not positive.
    [[nodiscard]] float effectiveLength() const noexcept { return length_ > 0.0f ? length_ : 1.0f; }

    // Events are kept sorted by time (events at the same time in the order
    // added); times are clamped into [0, length].
    AnimationClip& addEvent(float time, std::string name);
    AnimationClip& addEvent(AnimationEvent event);
    [[nodiscard]] const std::vector<AnimationEvent>& events() const noexcept { return events_; }

    // Adds keys to the track of one child path (made on first use). A key at
    // the time of an existing key of the same channel replaces it.
    class TrackBuilder {
    public:
        TrackBuilder& position(float time, const glm::vec3& value);
        TrackBuilder& rotation(float time, const glm::quat& value);
        // Degrees, applied z, then x, then y, as Transform::setLocalEulerAngles.
        TrackBuilder& rotationEuler(float time, const glm::vec3& degrees);
        TrackBuilder& scale(float time, const glm::vec3& value);

    private:
        friend class AnimationClip;
        TrackBuilder(AnimationClip& clip, std::size_t index) : clip_(clip), index_(index) {}
        PoseTrack& track() const { return clip_.tracks_[index_]; }
        AnimationClip& clip_;
        std::size_t index_;
    };
    TrackBuilder track(std::string_view path);
    [[nodiscard]] const std::vector<PoseTrack>& tracks() const noexcept { return tracks_; }
    [[nodiscard]] const PoseTrack* findTrack(std::string_view path) const noexcept;

    // The time inside the clip that a play position (seconds since the state
    // began, growing without bound) shows: wrapped when looping, else clamped.
    [[nodiscard]] float sampleTime(double playTime) const noexcept;

    // Every track sampled at time: one pose per track, in the order of
    // tracks(), of which the channels the track keys hold its values (as
    // PoseTrack::sample writes them). Units of one kind that play in step ask
    // for the same time many times a frame, so the clip remembers the values
    // at a good few recent times and hands them out again. The pointer holds
    // until the second call after it or a change to the clip (a new time
    // never takes the place of the one asked for last).
    [[nodiscard]] const LocalPose* sampleTracks(float time) const;

    // Names the tracks as they are now: it changes with every change to them
    // (a track or a key added or replaced), and no two clips ever have the
    // same one, except 0 for clips that never had a track. What is worked out
    // from a clip's tracks holds while the stamp stays the same.
    [[nodiscard]] std::uint64_t tracksStamp() const noexcept { return tracksStamp_; }

private:
    // The keys changed: takes a new stamp, which also retires every
    // remembered sample.
    void tracksChanged() noexcept;

    std::string name_;
    float length_;
    bool looping_;
    std::vector<AnimationEvent> events_;
    std::vector<PoseTrack> tracks_;
    std::uint64_t tracksStamp_ = 0;
    // What sampleTracks remembers: a table of sets of two slots, each slot
    // holding one time (its bits, so that 0 and -0 stay apart) and, from
    // rememberedPoses_[slot * tracks_.size()], the tracks' values at it. A
    // time belongs to one set, picked from its bits; a new time takes over
    // the slot of the set used less recently. A slot counts only while the
    // tracks keep the stamp they had when it was filled. The engine runs on
    // one thread.
    static constexpr unsigned kSetBits = 6;
    static constexpr std::size_t kWays = 2;
    static constexpr std::size_t kSlots = kWays << kSetBits;
    static constexpr std::uint64_t kNeverFilled = ~std::uint64_t{0}; // no tracks stamp is this
    struct RememberedSet {
        std::array<std::uint64_t, kWays> stamp{kNeverFilled, kNeverFilled};
        std::array<std::uint32_t, kWays> time{};
        std::uint8_t newest = 0; // the slot filled or found last
    };
    mutable std::array<RememberedSet, std::size_t{1} << kSetBits> remembered_{};
    mutable std::vector<LocalPose> rememberedPoses_;
};

// The rotation Transform::setLocalEulerAngles makes from degrees (x, y, z).
[[nodiscard]] glm::quat eulerDegreesToQuat(const glm::vec3& degrees) noexcept;

} // namespace engine::anim
