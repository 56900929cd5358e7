// A tiny music sequencer on top of the synthesis kit: notes by name or by
// scale degree, short text patterns for melodies and drums, a few drum sounds
// made from noise bursts and pitch sweeps, and the rendering of a song into a
// seamless loop of whole bars.
//
// Pattern texts are tokens separated by spaces, one token per step: a note
// name ("C4", "F#3", "Bb5"; octave 4 holds middle C, MIDI 60) starts a note,
// "-" holds the previous note one more step, "." is a rest and "|" marks a bar
// for the reader (it takes no time). Drum patterns use one character per
// step: "x" a full hit, "o" a soft one, "." nothing; spaces and "|" are
// ignored.
#pragma once

#include "content/audio/Synth.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace content::synth {

// MIDI note number of a note name such as "C4", "F#3" or "Bb5"; -1 when the
// text is no note name.
[[nodiscard]] int noteNumber(std::string_view name) noexcept;

// A musical scale: a root note and the semitone steps of one octave from it.
// Degrees count from 0 (the root) and run on into higher and lower octaves.
struct Scale {
    int root = 60;
    std::vector<int> steps{0, 2, 4, 5, 7, 9, 11};

    [[nodiscard]] int note(int degree) const noexcept;
    // The triad built on a degree: the degree, and the ones two and four above.
    [[nodiscard]] std::vector<int> triad(int degree) const;

    [[nodiscard]] static Scale major(int root);
    [[nodiscard]] static Scale minor(int root);
    [[nodiscard]] static Scale majorPentatonic(int root);
};

// One note of a track, in beats from the start of the song.
struct Note {
    double beat = 0.0;
    double beats = 1.0; // how long it is held
    int pitch = 60;     // MIDI note number
    float velocity = 1.0f;
};

// The notes of a pattern text whose steps are stepBeats long, starting at startBeat.
[[nodiscard]] std::vector<Note> pattern(std::string_view text, double stepBeats, double startBeat = 0.0,
                                        float velocity = 1.0f);

// An instrument and what it plays. The voice is the tone of one note; each
// note sets its pitch (a glide in the voice keeps its ratio), its length (the
// hold, times legato) and scales its gain by the velocity.
struct Track {
    Tone voice;
    std::vector<Note> notes;
    float gain = 1.0f;
    float legato = 0.9f;        // share of a note's length it is held
    double echoBeats = 0.0;     // echo delay in beats; 0: none
    float echoFeedback = 0.35f; // each echo this much of the one before
    int echoTaps = 3;
};

enum class Drum { kick, snare, clap, hat, openHat, shaker, tom };

// One drum sound; seed varies the noise so repeated hits are not identical.
[[nodiscard]] Samples drum(Drum kind, float velocity = 1.0f, std::uint32_t seed = 1);

struct Hit {
    double beat = 0.0;
    Drum drum = Drum::kick;
    float velocity = 1.0f;
};

// The hits of a drum pattern text whose steps are stepBeats long.
[[nodiscard]] std::vector<Hit> drumPattern(std::string_view text, Drum kind, double stepBeats,
                                           double startBeat = 0.0, float velocity = 1.0f);

struct Song {
    double bpm = 120.0;
    int beatsPerBar = 4;
    int bars = 8;
    std::vector<Track> tracks;
    std::vector<Hit> hits;
    float drumGain = 1.0f;
};

[[nodiscard]] double secondsPerBeat(const Song& song) noexcept;
// Samples from the start of the song to this beat (rounded).
[[nodiscard]] std::size_t sampleAtBeat(const Song& song, double beat) noexcept;
// Samples in the whole loop: exactly bars x beatsPerBar beats.
[[nodiscard]] std::size_t loopLength(const Song& song) noexcept;

// The song as one loop of exactly loopLength samples. Notes and drums that
// ring on past the end are folded back onto the beginning, and echoes wrap
// the same way, so that playing the loop over and over is seamless.
[[nodiscard]] Samples renderLoop(const Song& song);

} // namespace content::synth
