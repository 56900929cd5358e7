#include "AnimTestSupport.h"

#include <glm/gtc/epsilon.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace anim_test {
namespace {

using engine::anim::LocalPose;

bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

// Same rotation (q and -q are one rotation).
bool sameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-5f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < eps;
}

TEST(AnimationClip, PositionAndScaleAreLinearBetweenKeysAndHeldOutside) {
    AnimationClip c("walk", 1.0f, true);
    c.track("body")
        .position(0.2f, {0, 0, 0})
        .position(0.6f, {4, -2, 8})
        .scale(0.0f, {1, 1, 1})
        .scale(1.0f, {3, 1, 1});
    const engine::anim::PoseTrack* track = c.findTrack("body");
    ASSERT_NE(track, nullptr);
    struct Case {
        float time;
        glm::vec3 position;
        glm::vec3 scale;
    };
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {1, 1, 1}},        // before the first position key: it holds
        {0.2f, {0, 0, 0}, {1.4f, 1, 1}},     // on a key
        {0.3f, {1, -0.5f, 2}, {1.6f, 1, 1}}, // a quarter of the way
        {0.6f, {4, -2, 8}, {2.2f, 1, 1}},    // on the last key
        {0.9f, {4, -2, 8}, {2.8f, 1, 1}},    // after it: held
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.time);
        LocalPose pose;
        track->sample(k.time, pose);
        EXPECT_TRUE(near(pose.position, k.position));
        EXPECT_TRUE(near(pose.scale, k.scale));
        EXPECT_TRUE(sameRotation(pose.rotation, glm::quat(1, 0, 0, 0))); // no rotation keys: untouched
    }
}

TEST(AnimationClip, EveryTimeFindsTheKeysAroundItShortOrLongTrack) {
    // Key i at time i sits at x = i * i, so a sample between keys i and i + 1
    // tells which pair was used. Short tracks are searched one way, long ones
    // another: both sides of the line between them, and its ends.
    for (int count : {2, 3, 8, 9, 20}) {
        SCOPED_TRACE(count);
        AnimationClip c("keys", static_cast<float>(count), false);
        for (int i = 0; i < count; ++i)
            c.track("body").position(static_cast<float>(i), {static_cast<float>(i * i), 0, 0});
        const engine::anim::PoseTrack* track = c.findTrack("body");
        ASSERT_NE(track, nullptr);
        for (int i = 0; i + 1 < count; ++i) {
            for (float f : {0.0f, 0.25f, 0.999f}) {
                const float time = static_cast<float>(i) + f;
                SCOPED_TRACE(time);
                LocalPose pose;
                track->sample(time, pose);
                const float a = static_cast<float>(i * i);
                const float b = static_cast<float>((i + 1) * (i + 1));
                EXPECT_NEAR(pose.position.x, a + (b - a) * f, 1e-3f);
            }
        }
        LocalPose last;
        track->sample(static_cast<float>(count), last);
        EXPECT_EQ(last.position.x, static_cast<float>((count - 1) * (count - 1)));
    }
}

TEST(AnimationClip, RotationIsSphericalBetweenKeys) {
    AnimationClip c("swing", 1.0f);
    c.track("body/armR").rotationEuler(0.0f, {0, 0, 0}).rotationEuler(1.0f, {0, 90, 0});
    const auto* track = c.findTrack("body/armR");
    ASSERT_NE(track, nullptr);
    for (float f : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(f);
        LocalPose pose;
        track->sample(f, pose);
        // Spherical interpolation turns at a constant rate: f of 90 degrees about y.
        const glm::quat expected = glm::angleAxis(glm::radians(90.0f * f), glm::vec3(0, 1, 0));
        EXPECT_TRUE(sameRotation(pose.rotation, expected));
        EXPECT_NEAR(glm::length(pose.rotation), 1.0f, 1e-5f);
    }
}

// Rotation samples must be exactly what slerp gives between the bracketing
// keys (units' poses may not move by a rounding step), whatever the keys'
// order of insertion and after a key is replaced.
TEST(AnimationClip, RotationSamplesMatchSlerpBitForBit) {
    struct Key {
        float time;
        glm::vec3 degrees;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys; // added in this order; a repeated time replaces the key
    };
    const Case cases[] = {
        {"quarter turns", {{0.0f, {0, 0, 0}}, {0.5f, {0, 90, 0}}, {1.0f, {-40, 90, 10}}}},
        {"the shorter way round", {{0.0f, {0, 10, 0}}, {1.0f, {0, 300, 0}}}},
        {"nearly equal keys", {{0.0f, {5, 0, 0}}, {1.0f, {5.001f, 0, 0}}}},
        {"equal keys", {{0.0f, {-30, 0, 20}}, {1.0f, {-30, 0, 20}}}},
        {"added out of order", {{1.0f, {0, 0, 80}}, {0.0f, {20, 0, 0}}, {0.5f, {-60, 10, 0}}}},
        {"a key replaced", {{0.0f, {0, 0, 0}}, {1.0f, {90, 0, 0}}, {1.0f, {0, 0, -120}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AnimationClip c("turn", 1.0f);
        std::vector<std::pair<float, glm::quat>> keys; // the keys as they should end up
        for (const Key& key : k.keys) {
            c.track("arm").rotationEuler(key.time, key.degrees);
            const glm::quat q = glm::normalize(engine::anim::eulerDegreesToQuat(key.degrees));
            auto same =
                std::find_if(keys.begin(), keys.end(), [&](const auto& e) { return e.first == key.time; });
            if (same != keys.end())
                same->second = q;
            else
                keys.emplace_back(key.time, q);
        }
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto* track = c.findTrack("arm");
        ASSERT_NE(track, nullptr);
        for (float time = 0.0f; time <= 1.0f; time += 0.0625f) {
            SCOPED_TRACE(time);
            std::size_t i = 0;
            while (i + 2 < keys.size() && time >= keys[i + 1].first)
                ++i;
            const float f =
                std::clamp((time - keys[i].first) / (keys[i + 1].first - keys[i].first), 0.0f, 1.0f);
            glm::quat expected = glm::normalize(glm::slerp(keys[i].second, keys[i + 1].second, f));
            if (time <= keys.front().first) expected = keys.front().second; // held outside the keys
            if (time >= keys.back().first) expected = keys.back().second;
            LocalPose pose;
            track->sample(time, pose);
            for (int axis = 0; axis < 4; ++axis)
                EXPECT_EQ(pose.rotation[axis], expected[axis]) << "component " << axis;
        }
    }
}

// The channels of the pose sampleTracks gives for track k, bit for bit
// against the track's own sample at that time.
void expectTracksSampledAt(const AnimationClip& c, float time) {
    SCOPED_TRACE(time);
    const LocalPose* sampled = c.sampleTracks(time);
    for (std::size_t k = 0; k < c.tracks().size(); ++k) {
        SCOPED_TRACE(c.tracks()[k].path);
        LocalPose own;
        c.tracks()[k].sample(time, own);
        const std::uint8_t channels = c.tracks()[k].channels();
        if (channels & engine::anim::kChannelPosition) {
            EXPECT_EQ(sampled[k].position, own.position);
        }
        if (channels & engine::anim::kChannelRotation) {
            EXPECT_EQ(sampled[k].rotation, own.rotation);
        }
        if (channels & engine::anim::kChannelScale) {
            EXPECT_EQ(sampled[k].scale, own.scale);
        }
    }
}

// The clip remembers a few times sampled: asked again, new, or long
// forgotten, a time gets the values that belong to it.
TEST(AnimationClip, SampledTracksAreTheTracksOwnWhateverWasAskedBefore) {
    AnimationClip c("walk", 1.0f, true);
    c.track("body").position(0.0f, {0, 0, 0}).position(1.0f, {0, 1, 0}).rotationEuler(0.0f, {0, 0, 0});
    c.track("body").rotationEuler(1.0f, {0, 90, 0});
    c.track("body/armR").scale(0.0f, {1, 1, 1}).scale(0.5f, {2, 2, 2});
    // More times than are remembered, so that many land on a place another
    // holds, then back over them.
    std::vector<float> times;
    for (int i = 0; i < 300; ++i)
        times.push_back(static_cast<float>(i) / 300.0f);
    for (int round = 0; round < 2; ++round)
        for (float time : times) {
            expectTracksSampledAt(c, time);
            expectTracksSampledAt(c, time); // straight away again
        }
    for (float time : {0.25f, 0.0f, 0.9f, 0.25f, -0.0f, 0.9f})
        expectTracksSampledAt(c, time);
}

// A cross-fade between two states of one clip reads the samples of both
// times at once: those handed out hold through one more call, whichever
// time it asks for.
TEST(AnimationClip, SampledTracksHoldThroughTheNextCall) {
    AnimationClip c("attack", 1.0f, true);
    c.track("body").position(0.0f, {0, 0, 0}).position(1.0f, {0, 1, 0}).rotationEuler(0.0f, {0, 0, 0});
    c.track("body").rotationEuler(1.0f, {0, 90, 0});
    std::vector<float> times;
    for (int i = 0; i < 40; ++i)
        times.push_back(static_cast<float>(i) / 40.0f);
    for (float first : times)
        for (float second : times) {
            const LocalPose* held = c.sampleTracks(first);
            (void)c.sampleTracks(second);
            LocalPose own;
            c.tracks()[0].sample(first, own);
            ASSERT_EQ(held[0].position, own.position) << first << " then " << second;
            ASSERT_EQ(held[0].rotation, own.rotation) << first << " then " << second;
        }
}

TEST(AnimationClip, SampledTracksFollowTheKeysChangedSince) {
    struct Case {
        const char* name;
        void (*change)(AnimationClip&);
    };
    const Case cases[] = {
        {"a key replaced",
         [](AnimationClip& c) {
             c.track("body").position(0.5f, {0, 4, 0});
         }},
        {"a rotation key added",
         [](AnimationClip& c) {
             c.track("body").rotationEuler(0.2f, {10, 0, 0});
         }},
        {"a scale key added",
         [](AnimationClip& c) {
             c.track("body").scale(0.0f, {3, 3, 3});
         }},
        {"a track added",
         [](AnimationClip& c) {
             c.track("body/head").position(0.0f, {0, 2, 0});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AnimationClip c("walk", 1.0f, true);
        c.track("body").position(0.0f, {0, 0, 0}).position(0.5f, {0, 1, 0}).rotationEuler(0.0f, {0, 0, 0});
        expectTracksSampledAt(c, 0.5f);
        k.change(c);
        expectTracksSampledAt(c, 0.5f);
    }
}

TEST(AnimationClip, EulerKeysMatchTheTransformConvention) {
    GameObject* probe = nullptr;
    testsupport::TestEngine t;
    probe = GameObject::create("probe");
    const glm::vec3 degrees{30, 45, 60};
    probe->transform().setLocalEulerAngles(degrees);
    EXPECT_TRUE(sameRotation(engine::anim::eulerDegreesToQuat(degrees), probe->transform().localRotation()));
}

TEST(AnimationClip, KeysAndEventsStaySortedAndEventTimesAreClamped) {
    AnimationClip c("attack", 0.8f);
    c.track("a").position(0.5f, {5, 0, 0}).position(0.1f, {1, 0, 0}).position(0.5f, {7, 0, 0});
    const auto& keys = c.findTrack("a")->position;
    ASSERT_EQ(keys.size(), 2u); // the second key at 0.5 replaced the first
    EXPECT_FLOAT_EQ(keys[0].time, 0.1f);
    EXPECT_FLOAT_EQ(keys[1].value.x, 7.0f);

    c.addEvent(0.6f, "late").addEvent(0.2f, "early").addEvent(5.0f, "past the end").addEvent(-1.0f, "before");
    c.addEvent({.time = 0.2f, .name = "early too", .stringArg = "s", .floatArg = 2.5f, .intArg = 3});
    std::vector<std::string> names;
    for (const AnimationEvent& e : c.events())
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"before", "early", "early too", "late", "past the end"}));
    EXPECT_FLOAT_EQ(c.events().front().time, 0.0f);
    EXPECT_FLOAT_EQ(c.events().back().time, 0.8f);
    EXPECT_EQ(c.events()[2].intArg, 3);
}

TEST(AnimationClip, SampleTimeWrapsLoopsAndClampsOthers) {
    AnimationClip loop("idle", 2.0f, true);
    AnimationClip once("death", 2.0f, false);
    struct Case {
        double play;
        float looped;
        float clamped;
    };
    for (const Case& k :
         {Case{0.0, 0.0f, 0.0f}, Case{1.5, 1.5f, 1.5f}, Case{2.5, 0.5f, 2.0f}, Case{7.0, 1.0f, 2.0f}}) {
        SCOPED_TRACE(k.play);
        EXPECT_NEAR(loop.sampleTime(k.play), k.looped, 1e-6f);
        EXPECT_NEAR(once.sampleTime(k.play), k.clamped, 1e-6f);
    }
    EXPECT_FLOAT_EQ(AnimationClip("empty", 0.0f).effectiveLength(), 1.0f);
}

// A looping clip's time is the remainder of the play time by its length, bit
// for bit as fmod gives it, whichever loop the play time is in and however
// close to a loop's end.
TEST(AnimationClip, LoopedSampleTimeIsTheExactRemainder) {
    for (float length : {0.6f, 0.8f, 1.6f, 1.0f / 3.0f}) {
        SCOPED_TRACE(length);
        AnimationClip loop("walk", length, true);
        const double len = length;
        std::vector<double> plays = {0.02, len, 2.0 * len, 3.0 * len, 1e6 * len + 0.01};
        for (double at : {len, 2.0 * len, 3.0 * len}) {
            plays.push_back(std::nextafter(at, 0.0));
            plays.push_back(std::nextafter(at, 10.0 * len));
        }
        double played = 0.0; // frames of 0.02 s over a few loops, as an animator adds them
        for (int i = 0; i < 200; ++i)
            plays.push_back(played += 0.02);
        for (double play : plays) {
            SCOPED_TRACE(play);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(loop.sampleTime(play)),
                      std::bit_cast<std::uint32_t>(static_cast<float>(std::fmod(play, len))));
        }
    }
}

TEST(AnimatorController, ClipLengthsByNameAndLookups) {
    auto c = std::make_shared<AnimatorController>();
    c->addState("Idle", clip("idle", 1.5f, true))
        .addState("Attack", clip("attack", 0.833f))
        .addState("Empty", nullptr);
    EXPECT_FLOAT_EQ(c->clipLength("attack"), 0.833f);
    EXPECT_FLOAT_EQ(c->clipLength("idle"), 1.5f);
    EXPECT_FLOAT_EQ(c->clipLength("Attack"), 0.0f); // a state's name is not its clip's name
    EXPECT_FLOAT_EQ(c->clipLength("none"), 0.0f);
    EXPECT_EQ(c->stateIndex("Empty"), 2);
    EXPECT_EQ(c->defaultState(), 0);
    c->setDefaultState("Attack");
    EXPECT_EQ(c->defaultState(), 1);
}

TEST(AnimatorController, UnknownStatesInTransitionsAreLoggedAndDropped) {
    testsupport::LogCapture log;
    auto c = std::make_shared<AnimatorController>();
    c->addState("Idle", nullptr);
    c->addTransition("Idle", "Run").when("move").duration(0.2f);
    c->addAnyStateTransition("Fly").when("up");
    c->setDefaultState("Sleep");
    EXPECT_TRUE(c->transitions().empty());
    EXPECT_TRUE(log.has("animator controller: transition \"Idle\" -> \"Run\" names an unknown state"));
    EXPECT_TRUE(log.has("animator controller: transition from any state to \"Fly\" names an unknown state"));
    EXPECT_TRUE(log.has("animator controller: no state \"Sleep\" to start in"));
    EXPECT_EQ(c->defaultState(), 0);
}

TEST(AnimatorController, LayoutCollectsBonesAndChannelsAcrossClips) {
    auto walk = clip("walk", 1.0f, true);
    walk->track("body/armR").rotationEuler(0, {0, 0, 0});
    walk->track("body").position(0, {0, 0, 0});
    auto attack = clip("attack", 1.0f);
    attack->track("body/armR").position(0, {0, 1, 0});
    attack->track("nothing keyed");
    auto c = std::make_shared<AnimatorController>();
    c->addState("Walk", walk).addState("Attack", attack);
    const auto layout = c->layout();
    ASSERT_EQ(layout->bonePaths, (std::vector<std::string>{"body/armR", "body"}));
    EXPECT_EQ(layout->boneChannels[0], engine::anim::kChannelRotation | engine::anim::kChannelPosition);
    EXPECT_EQ(layout->boneChannels[1], engine::anim::kChannelPosition);
    EXPECT_EQ(layout->trackBone[1], (std::vector<int>{0, -1}));
    // A change makes a new layout; the old one stays valid for whoever holds it.
    c->addState("Win", clip("win", 1.0f));
    const auto changed = c->layout();
    EXPECT_NE(changed->stamp, layout->stamp);
    EXPECT_EQ(layout->trackBone.size(), 2u);
    EXPECT_EQ(changed->trackBone.size(), 3u);
}

} // namespace
} // namespace anim_test
