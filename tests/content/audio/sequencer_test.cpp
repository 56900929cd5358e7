// The music sequencer: note names, scales, pattern texts, drums and the
// rendering of songs into seamless loops.
#include "content/audio/Sequencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace content::synth;

TEST(NoteNumber, ReadsNoteNamesAndRefusesOtherText) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb5", 82}, {"c4", 60}, {"C-1", 0},  {"G9", 127}, {"B#3", 60},
        {"H4", -1}, {"C", -1},  {"C#", -1},  {"Cx4", -1}, {"", -1},   {"G#9", -1}, {"C4x", -1}, {"C11", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noteNumber(c.name), c.number);
    }
}

TEST(Scale, CountsDegreesAcrossOctavesAndBuildsTriads) {
    const Scale major = Scale::major(60);
    const int expected[] = {59, 60, 62, 64, 65, 67, 69, 71, 72, 74};
    for (int d = -1; d <= 8; ++d)
        EXPECT_EQ(major.note(d), expected[d + 1]) << "degree " << d;
    EXPECT_EQ(major.note(-7), 48);
    EXPECT_EQ(major.note(-8), 47);
    EXPECT_EQ(major.triad(5), (std::vector<int>{69, 72, 76})); // A minor in C major
    EXPECT_EQ(major.triad(4), (std::vector<int>{67, 71, 74})); // G major
    EXPECT_EQ(Scale::minor(57).triad(0), (std::vector<int>{57, 60, 64}));
    const Scale penta = Scale::majorPentatonic(72);
    EXPECT_EQ(penta.note(4), 81);
    EXPECT_EQ(penta.note(5), 84);
}

TEST(Pattern, NotesHoldsAndRests) {
    const auto notes = pattern("C4 - . E4 | G4 - - . - A4", 0.5, 4.0, 0.8f);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].pitch, 60);
    EXPECT_DOUBLE_EQ(notes[0].beat, 4.0);
    EXPECT_DOUBLE_EQ(notes[0].beats, 1.0);
    EXPECT_FLOAT_EQ(notes[0].velocity, 0.8f);
    EXPECT_EQ(notes[1].pitch, 64);
    EXPECT_DOUBLE_EQ(notes[1].beat, 5.5);
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);
    EXPECT_EQ(notes[2].pitch, 67);
    EXPECT_DOUBLE_EQ(notes[2].beat, 6.0);
    EXPECT_DOUBLE_EQ(notes[2].beats, 1.5); // the bar mark takes no time
    // A hold after a rest holds nothing; the next note still keeps its place.
    EXPECT_EQ(notes[3].pitch, 69);
    EXPECT_DOUBLE_EQ(notes[3].beat, 8.5);
    EXPECT_TRUE(pattern("", 0.5).empty());
}

TEST(DrumPattern, FullAndSoftHitsOnTheirSteps) {
    const auto hits = drumPattern("x.o. |x...", Drum::snare, 0.25, 2.0);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_DOUBLE_EQ(hits[0].beat, 2.0);
    EXPECT_FLOAT_EQ(hits[0].velocity, 1.0f);
    EXPECT_DOUBLE_EQ(hits[1].beat, 2.5);
    EXPECT_FLOAT_EQ(hits[1].velocity, 0.5f);
    EXPECT_DOUBLE_EQ(hits[2].beat, 3.0);
    EXPECT_EQ(hits[2].drum, Drum::snare);
}

TEST(Drum, EveryDrumIsAShortSoundFromSilenceToSilence) {
    for (Drum d : {Drum::kick, Drum::snare, Drum::clap, Drum::hat, Drum::openHat, Drum::shaker, Drum::tom}) {
        SCOPED_TRACE(static_cast<int>(d));
        const Samples s = drum(d, 1.0f, 5);
        ASSERT_FALSE(s.empty());
        EXPECT_LT(secondsOf(s.size()), 0.5);
        EXPECT_LT(std::fabs(s.front()), 0.05f);
        EXPECT_LT(std::fabs(s.back()), 1e-3f);
        EXPECT_GT(peak(s), 0.1f);
        const Samples soft = drum(d, 0.5f, 5);
        EXPECT_NEAR(peak(soft), 0.5f * peak(s), 1e-5f);
        EXPECT_EQ(drum(d, 1.0f, 5), s);
    }
    EXPECT_NE(drum(Drum::hat, 1.0f, 5), drum(Drum::hat, 1.0f, 6)); // noise differs by seed
}

TEST(Song, LoopLengthIsExactlyTheBars) {
    const struct {
        double bpm;
        int beatsPerBar, bars;
        std::size_t samples;
    } cases[] = {
        {120.0, 4, 8, 705600}, // 16 s
        {140.0, 4, 8, 604800}, // 18900 samples a beat
        {90.0, 3, 4, 352800},  // 12 beats of 2/3 s
    };
    for (const auto& c : cases) {
        Song song;
        song.bpm = c.bpm;
        song.beatsPerBar = c.beatsPerBar;
        song.bars = c.bars;
        EXPECT_EQ(loopLength(song), c.samples);
        EXPECT_EQ(renderLoop(song).size(), c.samples);
        EXPECT_EQ(sampleAtBeat(song, 1.0) * c.beatsPerBar * c.bars, c.samples);
    }
}

// A song of one sustained note near the end whose release rings on past the
// loop point, with one hit at the very start.
Song tailSong() {
    Song song;
    song.bpm = 120.0;
    song.bars = 1;
    Track t;
    t.voice.wave = Wave::sine;
    t.voice.envelope = {0.01f, 0.0f, 1.0f, 0.4f};
    t.legato = 1.0f;
    t.notes = {{3.0, 1.0, 69, 1.0f}}; // held to the loop point, then released
    song.tracks = {t};
    return song;
}

TEST(Song, TailsRingOnAcrossTheLoopPointWithoutAJump) {
    const Song song = tailSong();
    const Samples s = renderLoop(song);
    const std::size_t n = s.size();
    // The release sounds at the start of the loop, fading.
    const auto head = std::span<const float>(s).subspan(0, samplesFor(0.05));
    EXPECT_GT(peak(head), 0.5f);
    EXPECT_LT(peak(std::span<const float>(s).subspan(samplesFor(0.45), samplesFor(0.5))), 1e-3f);
    // Played over and over, the seam is no bigger a step than the sine makes anyway.
    const float seam = std::fabs(s[0] - s[n - 1]);
    EXPECT_LE(seam, 2.0f * std::numbers::pi_v<float> * 440.0f / kSampleRate * 1.01f);
}

TEST(Song, NotesStartOnTheirBeatAndEchoesWrap) {
    Song song;
    song.bpm = 120.0;
    song.bars = 1;
    Track t;
    t.voice.wave = Wave::sine;
    t.voice.envelope = {0.001f, 0.05f, 0.0f, 0.01f};
    t.notes = {{2.0, 0.1, 81, 1.0f}};
    t.echoBeats = 1.5;
    t.echoFeedback = 0.5f;
    t.echoTaps = 1;
    song.tracks = {t};
    const Samples s = renderLoop(song);
    const std::size_t at = sampleAtBeat(song, 2.0);
    EXPECT_EQ(peak(std::span<const float>(s).subspan(at - 200, 200)), 0.0f);
    EXPECT_GT(peak(std::span<const float>(s).subspan(at, 500)), 0.5f);
    // The echo, 1.5 beats later, lands at beat 3.5, still inside the bar.
    const std::size_t echoAt = sampleAtBeat(song, 3.5);
    EXPECT_NEAR(peak(std::span<const float>(s).subspan(echoAt, 2000)),
                0.5f * peak(std::span<const float>(s).subspan(at, 2000)), 0.02f);
    // Moved to beat 3, the echo comes round to beat 0.5.
    song.tracks[0].notes[0].beat = 3.0;
    const Samples r = renderLoop(song);
    EXPECT_GT(peak(std::span<const float>(r).subspan(sampleAtBeat(song, 0.5), 2000)), 0.2f);
}

TEST(Song, RenderingIsDeterministic) {
    Song song = tailSong();
    song.hits = drumPattern("x.o.x.o.x.o.x.o.", Drum::hat, 0.25);
    EXPECT_EQ(renderLoop(song), renderLoop(song));
}

} // namespace
