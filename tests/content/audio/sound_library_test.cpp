// The game's sound library: every clip the game asks for by name exists, with
// a sensible length, a safe level, silent edges or a seamless loop, the same
// samples on every run, and plays on a sound device.
#include "content/audio/SoundLibrary.h"
#include "content/audio/SoundRecipes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using content::SoundLibrary;
namespace synth = content::synth;

const SoundLibrary& library() {
    return SoundLibrary::shared();
}

// Every name and the length it must have, in seconds: interface sounds stay
// short so that quick clicks do not smear, flight sounds last about as long
// as a flight, jingles a second or two.
const struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
} kExpected[] = {
    // The sound manager's clips.
    {"mainBgm", 8.0, 16.5},
    {"battleBgm", 8.0, 16.5},
    {"btnClick", 0.02, 0.15},
    {"Popup", 0.2, 0.6},
    {"btnOpen", 0.2, 0.6},
    {"clickCard", 0.05, 0.3},
    {"putCard", 0.15, 0.5},
    {"openCardUI", 0.3, 0.8},
    {"openCheckUI", 0.3, 0.8},
    {"openLevelUI", 0.4, 1.0},
    {"satrtGame", 0.6, 1.5},
    {"soliderDied", 0.25, 0.8},
    {"winSound", 1.2, 3.0},
    {"loseSound", 1.2, 3.0},
    // Battle sounds of the unit, projectile and effect templates.
    {"unitAttack_sword", 0.1, 0.5},
    {"unitAttack_axe", 0.15, 0.5},
    {"unitAttack_bow", 0.1, 0.4},
    {"unitAttack_magic", 0.2, 0.6},
    {"arrowFly", 0.3, 0.7},
    {"magicFly", 0.4, 0.9},
    {"impact", 0.2, 0.6},
    {"blast", 0.4, 1.0},
    {"smoke", 0.25, 0.8},
};

bool isMusic(std::string_view name) {
    return name == "mainBgm" || name == "battleBgm";
}

double mean(std::span<const float> s) {
    double sum = 0.0;
    for (float v : s)
        sum += v;
    return sum / static_cast<double>(s.size());
}

// The q-quantile of the sizes of steps between neighbouring samples.
float stepQuantile(std::span<const float> s, double q) {
    std::vector<float> steps(s.size() - 1);
    for (std::size_t i = 1; i < s.size(); ++i)
        steps[i - 1] = std::fabs(s[i] - s[i - 1]);
    const auto k = static_cast<std::size_t>(q * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
    return steps[k];
}

TEST(SoundLibrary, HoldsExactlyTheNamedClips) {
    const auto names = SoundLibrary::names();
    std::set<std::string_view> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size()) << "a name is listed twice";
    ASSERT_EQ(names.size(), std::size(kExpected));
    for (const auto& e : kExpected)
        EXPECT_TRUE(unique.count(e.name)) << e.name;
}

TEST(SoundLibrary, EveryClipExistsWithItsNameAndLength) {
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.name);
        const auto clip = library().clip(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), e.name);
        const auto s = library().samples(e.name);
        ASSERT_FALSE(s.empty());
        const double seconds = synth::secondsOf(s.size());
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
        EXPECT_NEAR(clip->length(), seconds, 1e-4);
        EXPECT_EQ(library().clip(e.name), clip) << "one shared clip per name";
        EXPECT_EQ(library().isLoop(e.name), isMusic(e.name));
    }
}

TEST(SoundLibrary, LevelsAreSafeAndNothingIsSilent) {
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.name);
        const auto s = library().samples(e.name);
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
        const float p = synth::peak(s);
        EXPECT_LE(synth::gainToDb(p), -3.0f + 0.01f) << "peaks stay at -3 dBFS or below";
        EXPECT_GE(synth::gainToDb(p), -15.0f);
        EXPECT_GE(synth::gainToDb(synth::rms(s)), -30.0f);
        EXPECT_NEAR(mean(s), 0.0, 0.005) << "no DC offset";
    }
}

TEST(SoundLibrary, OneShotsStartAndEndInSilence) {
    for (const auto& e : kExpected) {
        if (isMusic(e.name)) continue;
        SCOPED_TRACE(e.name);
        const auto s = library().samples(e.name);
        EXPECT_LT(std::fabs(s.front()), 1e-3f);
        EXPECT_LT(synth::peak(s.last(8)), 1e-3f);
    }
}

TEST(SoundLibrary, MusicLoopsEndOnABarLineAndRepeatWithoutAClick) {
    const struct {
        const char* name;
        synth::Song song;
    } loops[] = {{"mainBgm", content::recipes::menuSong()}, {"battleBgm", content::recipes::battleSong()}};
    for (const auto& l : loops) {
        SCOPED_TRACE(l.name);
        const auto s = library().samples(l.name);
        ASSERT_EQ(s.size(), synth::loopLength(l.song));
        const std::size_t bar = synth::sampleAtBeat(l.song, l.song.beatsPerBar);
        EXPECT_EQ(s.size() % bar, 0u);
        // The step from the last sample back to the first is no bigger than the
        // steps the music makes anyway, and it continues the curve it was on.
        const std::size_t n = s.size();
        const float jump = std::fabs(s[0] - s[n - 1]);
        EXPECT_LE(jump, stepQuantile(s, 0.9));
        const float bend = std::fabs(s[0] - 2.0f * s[n - 1] + s[n - 2]);
        std::vector<float> bends(n - 2);
        for (std::size_t i = 2; i < n; ++i)
            bends[i - 2] = s[i] - 2.0f * s[i - 1] + s[i - 2];
        EXPECT_LE(bend, stepQuantile(bends, 0.9) + 1e-4f);
    }
}

TEST(SoundLibrary, TheSameSamplesEveryTime) {
    const SoundLibrary again;
    for (std::string_view name : SoundLibrary::names()) {
        SCOPED_TRACE(std::string(name));
        const auto a = library().samples(name);
        const auto b = again.samples(name);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
        EXPECT_NE(again.clip(name), library().clip(name)) << "each library makes its own clips";
    }
    EXPECT_GT(again.buildSeconds(), 0.0);
}

TEST(SoundLibrary, AnUnknownNameGivesNothingAndSaysSo) {
    testsupport::LogCapture log;
    EXPECT_EQ(library().clip("death"), nullptr);
    EXPECT_TRUE(log.has("no sound named death"));
    EXPECT_TRUE(library().samples("death").empty());
    EXPECT_FALSE(library().isLoop("death"));
    EXPECT_EQ(&SoundLibrary::shared(), &library());
}

TEST(SoundLibrary, EveryClipPlaysOnASoundDevice) {
    // The dummy driver mixes without making a sound, on any machine.
    struct DummyDriver {
        const char* before = std::getenv("SDL_AUDIODRIVER");
        std::string old = before ? before : "";
        DummyDriver() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
        ~DummyDriver() {
            engine::Audio::close();
            if (before)
                ::setenv("SDL_AUDIODRIVER", old.c_str(), 1);
            else
                ::unsetenv("SDL_AUDIODRIVER");
        }
    } driver;
    engine::Audio::setHeadless(false);
    ASSERT_TRUE(engine::Audio::open()) << engine::Audio::error();
    for (std::string_view name : SoundLibrary::names()) {
        SCOPED_TRACE(std::string(name));
        const auto clip = library().clip(name);
        EXPECT_NE(clip->chunk(), nullptr);
        const auto voice = engine::Audio::play(clip, 1.0f, isMusic(name));
        EXPECT_GE(voice.channel, 0);
        EXPECT_TRUE(engine::Audio::isPlaying(voice));
        engine::Audio::stop(voice);
    }
}

} // namespace
