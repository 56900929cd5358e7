// The synthesis kit: oscillator pitch and level, noise, envelopes, sweeps,
// filters, tones, mixing, echoes and the level and format helpers.
#include "content/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace content::synth;

// Upward zero crossings, which a periodic wave makes once per cycle.
int risingCrossings(std::span<const float> s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++n;
    return n;
}

double mean(std::span<const float> s) {
    double sum = 0.0;
    for (float v : s)
        sum += v;
    return s.empty() ? 0.0 : sum / static_cast<double>(s.size());
}

Samples oscillate(Wave wave, float frequency, std::size_t n, float pulseWidth = 0.5f) {
    Oscillator osc(wave);
    osc.setPulseWidth(pulseWidth);
    Samples s(n);
    for (float& v : s)
        v = osc.next(frequency);
    return s;
}

Samples sine(float frequency, std::size_t n) {
    return oscillate(Wave::sine, frequency, n);
}

const char* waveName(Wave w) {
    switch (w) {
    case Wave::sine:
        return "sine";
    case Wave::square:
        return "square";
    case Wave::saw:
        return "saw";
    case Wave::triangle:
        return "triangle";
    case Wave::noise:
        return "noise";
    }
    return "?";
}

TEST(Oscillator, EveryWaveRunsAtItsFrequencyCentredAndWithinFullScale) {
    const struct {
        Wave wave;
        float frequency;
        float pulseWidth;
    } cases[] = {
        {Wave::sine, 110.0f, 0.5f},    {Wave::sine, 1000.0f, 0.5f},    {Wave::square, 440.0f, 0.5f},
        {Wave::square, 440.0f, 0.25f}, {Wave::square, 3520.0f, 0.1f},  {Wave::saw, 220.0f, 0.5f},
        {Wave::saw, 5000.0f, 0.5f},    {Wave::triangle, 440.0f, 0.5f}, {Wave::triangle, 2000.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(waveName(c.wave)) + " " + std::to_string(c.frequency) + " Hz, width " +
                     std::to_string(c.pulseWidth));
        const Samples s = oscillate(c.wave, c.frequency, kSampleRate, c.pulseWidth); // one second
        EXPECT_NEAR(risingCrossings(s), c.frequency, 1.0);
        EXPECT_NEAR(mean(s), 0.0, 0.01); // no DC, even for a narrow pulse
        EXPECT_LE(peak(s), 1.05f);       // the band-limiting may overshoot a little
        EXPECT_GT(peak(s), 0.75f);       // high notes, sampled sparsely, peak a little lower
    }
}

TEST(Oscillator, SineAndTriangleStartAtZeroGoingUp) {
    for (Wave w : {Wave::sine, Wave::triangle}) {
        SCOPED_TRACE(waveName(w));
        const Samples s = oscillate(w, 441.0f, 30);
        EXPECT_EQ(s[0], 0.0f);
        EXPECT_GT(s[1], 0.0f);
        EXPECT_GT(s[2], s[1]);
    }
}

TEST(Oscillator, FollowsAFrequencyChangeWithoutAJump) {
    Oscillator osc(Wave::sine);
    Samples s;
    for (int i = 0; i < 1000; ++i)
        s.push_back(osc.next(300.0f));
    for (int i = 0; i < 1000; ++i)
        s.push_back(osc.next(900.0f));
    float biggest = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i)
        biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
    // The largest step of a 900 Hz sine is 2 pi 900 / 44100 = 0.128.
    EXPECT_LT(biggest, 0.13f);
}

TEST(Noise, IsWhiteBoundedAndTheSameForTheSameSeed) {
    Noise a(7), b(7), c(8);
    Samples sa(50000), sb(50000), sc(50000);
    for (std::size_t i = 0; i < sa.size(); ++i) {
        sa[i] = a.next();
        sb[i] = b.next();
        sc[i] = c.next();
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    EXPECT_LE(peak(sa), 1.0f);
    EXPECT_NEAR(mean(sa), 0.0, 0.02);
    EXPECT_NEAR(rms(sa), 1.0 / std::sqrt(3.0), 0.01); // uniform over -1..1
    // Seed 0 would stick a plain xorshift at 0 for ever.
    Noise zero(0);
    float first = zero.next();
    EXPECT_NE(first, zero.next());
}

TEST(Adsr, RisesToFullDecaysToSustainAndReleasesToSilence) {
    const struct {
        const char* what;
        Adsr env;
        float hold;
    } cases[] = {
        {"held note", {0.01f, 0.1f, 0.6f, 0.2f}, 0.5f},
        {"pluck without sustain", {0.002f, 0.2f, 0.0f, 0.05f}, 0.3f},
        {"full sustain", {0.05f, 0.1f, 1.0f, 0.1f}, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Adsr& e = c.env;
        EXPECT_EQ(e.level(0.0f, c.hold), 0.0f);
        EXPECT_EQ(e.level(-0.1f, c.hold), 0.0f);
        EXPECT_NEAR(e.level(e.attack * 0.5f, c.hold), 0.5f, 1e-4f); // a straight attack
        EXPECT_NEAR(e.level(e.attack, c.hold), 1.0f, 1e-4f);
        EXPECT_NEAR(e.level(e.attack + e.decay, c.hold), e.sustain, 1e-4f);
        EXPECT_NEAR(e.level(c.hold - 0.001f, c.hold), e.sustain, 1e-4f);
        EXPECT_NEAR(e.level(e.length(c.hold), c.hold), 0.0f, 1e-6f);
        EXPECT_EQ(e.level(e.length(c.hold) + 1.0f, c.hold), 0.0f);
        // Up through the attack, down through decay and release.
        for (float t = 0.0f; t + 0.0005f < e.attack; t += 0.0005f)
            EXPECT_LT(e.level(t, c.hold), e.level(t + 0.0005f, c.hold));
        for (float t = e.attack; t + 0.001f < e.length(c.hold); t += 0.001f)
            EXPECT_GE(e.level(t, c.hold), e.level(t + 0.001f, c.hold));
    }
}

TEST(Adsr, ANoteLetGoEarlyReleasesFromWhereItWas) {
    const Adsr e{0.1f, 0.1f, 0.5f, 0.2f};
    for (float hold : {0.05f, 0.15f}) { // in the attack, in the decay
        SCOPED_TRACE(hold);
        EXPECT_NEAR(e.level(hold - 1e-5f, hold), e.level(hold, hold), 1e-3f);
        EXPECT_EQ(e.level(hold + e.release, hold), 0.0f);
    }
}

TEST(Sweep, GlidesEvenlyInPitchAndHoldsAtTheEnd) {
    EXPECT_FLOAT_EQ(sweep(200.0f, 800.0f, 0.0f, 1.0f), 200.0f);
    EXPECT_FLOAT_EQ(sweep(200.0f, 800.0f, 0.5f, 1.0f), 400.0f); // half way in steps: one octave of two
    EXPECT_FLOAT_EQ(sweep(200.0f, 800.0f, 1.0f, 1.0f), 800.0f);
    EXPECT_FLOAT_EQ(sweep(200.0f, 800.0f, 3.0f, 1.0f), 800.0f);
    EXPECT_FLOAT_EQ(sweep(200.0f, 800.0f, 0.3f, 0.0f), 800.0f);
    EXPECT_FLOAT_EQ(sweep(800.0f, 200.0f, 0.5f, 1.0f), 400.0f);
}

TEST(Filters, PassTheirBandAndCutTheOther) {
    const struct {
        const char* what;
        bool lowPass;
        int poles;
        float cutoff;
        float frequency;
        float minGain, maxGain;
    } cases[] = {
        {"low-pass keeps a low tone", true, 1, 1000.0f, 100.0f, 0.97f, 1.0f},
        {"low-pass at its cutoff", true, 1, 1000.0f, 1000.0f, 0.65f, 0.76f},
        {"low-pass cuts a high tone", true, 1, 1000.0f, 8000.0f, 0.05f, 0.16f},
        {"two poles cut further", true, 2, 1000.0f, 8000.0f, 0.0f, 0.03f},
        {"high-pass keeps a high tone", false, 1, 500.0f, 8000.0f, 0.93f, 1.05f},
        {"high-pass cuts a low tone", false, 1, 500.0f, 50.0f, 0.05f, 0.13f},
        {"two poles cut further", false, 2, 500.0f, 50.0f, 0.0f, 0.02f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Samples in = sine(c.frequency, kSampleRate);
        LowPass low[2] = {LowPass(c.cutoff), LowPass(c.cutoff)};
        HighPass high[2] = {HighPass(c.cutoff), HighPass(c.cutoff)};
        Samples out(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            float v = in[i];
            for (int k = 0; k < c.poles; ++k)
                v = c.lowPass ? low[k].process(v) : high[k].process(v);
            out[i] = v;
        }
        // Measured after the filter has settled.
        const auto settled = std::span<const float>(out).subspan(kSampleRate / 2);
        const auto ref = std::span<const float>(in).subspan(kSampleRate / 2);
        const float gain = rms(settled) / rms(ref);
        EXPECT_GE(gain, c.minGain);
        EXPECT_LE(gain, c.maxGain);
    }
}

TEST(Tone, LastsItsHoldAndReleaseAndStartsAndEndsSilent) {
    Tone t;
    t.wave = Wave::saw;
    t.frequency = 330.0f;
    t.hold = 0.2f;
    t.envelope = {0.01f, 0.05f, 0.5f, 0.1f};
    t.lowPass = 3000.0f;
    t.gain = 0.5f;
    const Samples s = render(t);
    EXPECT_EQ(s.size(), samplesFor(0.3));
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_LT(std::fabs(s.back()), 1e-3f);
    EXPECT_LE(peak(s), 0.5f * 1.05f);
    EXPECT_GT(peak(s), 0.3f);
    // At sustain (0.1 to 0.2 s) the level is half of full.
    const auto held = std::span<const float>(s).subspan(samplesFor(0.1), samplesFor(0.1));
    const auto full = std::span<const float>(s).subspan(samplesFor(0.01), samplesFor(0.005));
    EXPECT_NEAR(peak(held) / peak(full), 0.5f, 0.08f);
}

TEST(Tone, GlidesFromItsFrequencyToItsEndFrequency) {
    Tone t;
    t.frequency = 200.0f;
    t.endFrequency = 800.0f;
    t.glideTime = 0.5f;
    t.hold = 1.5f;
    t.envelope = {0.001f, 0.0f, 1.0f, 0.01f};
    const Samples s = render(t);
    const auto first = std::span<const float>(s).subspan(0, samplesFor(0.1));
    const auto last = std::span<const float>(s).subspan(samplesFor(1.0), samplesFor(0.5));
    EXPECT_NEAR(risingCrossings(first) / 0.1, 200.0 * std::pow(4.0, 0.05 / 0.5), 25.0); // mean over 0..0.1 s
    EXPECT_NEAR(risingCrossings(last) / 0.5, 800.0, 4.0);
}

TEST(Tone, VibratoSwingsThePitchAroundTheNote) {
    Tone t;
    t.frequency = 1000.0f;
    t.hold = 1.0f;
    t.envelope = {0.001f, 0.0f, 1.0f, 0.01f};
    t.vibratoRate = 4.0f;
    t.vibratoDepth = 2.0f; // two semitones either way
    const Samples s = render(t);
    // Over whole vibrato cycles the mean pitch is the note.
    EXPECT_NEAR(risingCrossings(std::span<const float>(s).subspan(0, kSampleRate)), 1000.0, 6.0);
    // The first half cycle (pitch above the note) runs faster than the second (below).
    const std::size_t q = samplesFor(0.0625);
    const int up = risingCrossings(std::span<const float>(s).subspan(0, 2 * q));
    const int down = risingCrossings(std::span<const float>(s).subspan(2 * q, 2 * q));
    EXPECT_GT(up, down + 10);
}

TEST(Mixing, MixGrowsTheSoundAndMixWrappedFoldsTheTailRound) {
    Samples into{1.0f, 1.0f};
    const float from[] = {1.0f, 2.0f, 3.0f};
    mix(into, from, 1, 2.0f);
    EXPECT_EQ(into, (Samples{1.0f, 3.0f, 4.0f, 6.0f}));

    Samples loop(5, 0.0f);
    mixWrapped(loop, from, 3);
    EXPECT_EQ(loop, (Samples{3.0f, 0.0f, 0.0f, 1.0f, 2.0f}));
    mixWrapped(loop, from, 8, 1.0f); // a start past the end counts round the loop
    EXPECT_EQ(loop, (Samples{6.0f, 0.0f, 0.0f, 2.0f, 4.0f}));
    const float longer[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}; // longer than the loop
    Samples ring(3, 0.0f);
    mixWrapped(ring, longer, 1);
    EXPECT_EQ(ring, (Samples{2.0f, 3.0f, 2.0f}));
}

TEST(Mixing, EchoRepeatsTheSoundFadingAndTheWrappedEchoComesRound) {
    const std::size_t d = samplesFor(0.01);
    Samples s(1, 1.0f);
    echo(s, 0.01, 0.5f, 3);
    ASSERT_EQ(s.size(), 3 * d + 1);
    EXPECT_FLOAT_EQ(s[0], 1.0f);
    EXPECT_FLOAT_EQ(s[d], 0.5f);
    EXPECT_FLOAT_EQ(s[2 * d], 0.25f);
    EXPECT_FLOAT_EQ(s[3 * d], 0.125f);
    EXPECT_FLOAT_EQ(peak(std::span<const float>(s).subspan(1, d - 1)), 0.0f);

    Samples loop(2 * d, 0.0f);
    loop[d] = 1.0f;
    echoWrapped(loop, 0.01, 0.5f, 2);
    EXPECT_FLOAT_EQ(loop[d], 1.0f + 0.25f); // the second echo comes round onto the sound itself
    EXPECT_FLOAT_EQ(loop[0], 0.5f);
}

TEST(Levels, NormalizeSetsThePeakAndLeavesSilenceAlone) {
    Samples s{0.1f, -0.4f, 0.2f};
    const float g = normalize(s, -3.0f);
    EXPECT_NEAR(peak(s), dbToGain(-3.0f), 1e-6f);
    EXPECT_NEAR(g, dbToGain(-3.0f) / 0.4f, 1e-5f);
    EXPECT_LT(s[1], 0.0f);
    Samples quiet(10, 0.0f);
    EXPECT_EQ(normalize(quiet, -3.0f), 1.0f);
    EXPECT_EQ(peak(quiet), 0.0f);
    EXPECT_NEAR(dbToGain(-6.0206f), 0.5f, 1e-4f);
    EXPECT_NEAR(gainToDb(0.5f), -6.0206f, 1e-3f);
}

TEST(Levels, SaturateRoundsPeaksButKeepsFullScaleAndOrder) {
    Samples s{-1.0f, -0.5f, 0.0f, 0.1f, 0.5f, 1.0f};
    saturate(s, 2.5f);
    EXPECT_FLOAT_EQ(s.front(), -1.0f);
    EXPECT_FLOAT_EQ(s.back(), 1.0f);
    EXPECT_EQ(s[2], 0.0f);
    for (std::size_t i = 1; i < s.size(); ++i)
        EXPECT_LT(s[i - 1], s[i]);
    EXPECT_GT(s[4], 0.5f); // quieter parts come up
}

TEST(Levels, FadesRunFromAndToSilenceAndLeaveTheMiddle) {
    Samples s(1000, 1.0f);
    fadeIn(s, secondsOf(100));
    fadeOut(s, secondsOf(100));
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-6f);
    EXPECT_NEAR(s[50], 0.5f, 0.02f);
    EXPECT_EQ(s[500], 1.0f);
    for (std::size_t i = 1; i < 100; ++i)
        EXPECT_GE(s[i], s[i - 1]);
    Samples shortOne(10, 1.0f);
    fadeOut(shortOne, 1.0); // longer than the sound: fades the whole of it
    EXPECT_NEAR(shortOne.back(), 0.0f, 1e-6f);
    EXPECT_LT(shortOne.front(), 1.0f);
}

TEST(Formats, Int16ClipsAtFullScaleAndStereoPlacesTheSound) {
    const float in[] = {0.0f, 0.5f, -1.0f, 2.0f, -3.0f, std::nanf("")};
    EXPECT_EQ(toInt16(in), (std::vector<std::int16_t>{0, 16384, -32767, 32767, -32767, 0}));

    const float mono[] = {1.0f, -0.5f};
    const Samples centre = toStereo(mono, 0.0f);
    ASSERT_EQ(centre.size(), 4u);
    EXPECT_NEAR(centre[0], std::sqrt(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(centre[0], centre[1]);
    EXPECT_FLOAT_EQ(centre[2], centre[3]);
    const Samples left = toStereo(mono, -1.0f);
    EXPECT_NEAR(left[0], 1.0f, 1e-6f);
    EXPECT_NEAR(left[1], 0.0f, 1e-6f);

    const float l[] = {1.0f, 2.0f};
    const float r[] = {3.0f};
    EXPECT_EQ(interleave(l, r), (Samples{1.0f, 3.0f, 2.0f, 0.0f}));
}

TEST(Units, SamplesSecondsAndNotes) {
    EXPECT_EQ(samplesFor(1.0), 44100u);
    EXPECT_EQ(samplesFor(0.5), 22050u);
    EXPECT_EQ(samplesFor(-1.0), 0u);
    EXPECT_DOUBLE_EQ(secondsOf(44100), 1.0);
    EXPECT_FLOAT_EQ(midiToFrequency(69.0f), 440.0f);
    EXPECT_NEAR(midiToFrequency(60.0f), 261.626f, 0.01f);
    EXPECT_FLOAT_EQ(midiToFrequency(81.0f), 880.0f);
}

} // namespace
