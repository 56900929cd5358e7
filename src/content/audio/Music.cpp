// The two music loops. Both are in C major, eight bars long, built from a
// chord progression (bass, broken chords or off-beat stabs, a soft pad), a
// hand-written lead melody and light drums. The menu is relaxed (120 beats a
// minute, 16 s); the battle is brisker (140 beats a minute, about 13.7 s).
// Both tempos give a whole number of samples per beat, so every note starts
// on an exact sample and the loop ends exactly on its last bar line.
#include "content/audio/SoundRecipes.h"

namespace content::recipes {
namespace {

using synth::Drum;
using synth::Scale;
using synth::Song;
using synth::Track;
using synth::Wave;

// The root of a chord moved down into the bass register (E2 to C3).
int bassNote(const Scale& key, int degree) {
    // Degree 3 of C major at 60 is 65, then 53, then 41; degree 0 stops at 48. The loop only moves
    // down, so a degree far below the root is not brought back up.
    int n = key.note(degree) - 12;
    while (n > 50)
        n -= 12;
    return n;
}

void addNote(Track& track, double beat, double beats, int pitch, float velocity = 1.0f) {
    track.notes.push_back({beat, beats, pitch, velocity});
}

void addPattern(Track& track, const char* text, double stepBeats, double startBeat = 0.0) {
    for (const auto& n : synth::pattern(text, stepBeats, startBeat))
        track.notes.push_back(n);
}

void addDrums(Song& song, const char* text, Drum kind, double startBeat, float velocity = 1.0f) {
    // Each step is a quarter of a beat, so sixteen marks fill a bar of four beats.
    for (const auto& h : synth::drumPattern(text, kind, 0.25, startBeat, velocity))
        song.hits.push_back(h);
}

} // namespace

Song menuSong() {
    Song song;
    song.bpm = 120.0;
    song.beatsPerBar = 4;
    song.bars = 8;
    const Scale key = Scale::major(60);
    // Degrees count from 0, so 4 is G. The bar loop indexes this table, so song.bars must not
    // exceed its eight entries.
    const int chords[8] = {0, 4, 5, 3, 0, 4, 3, 4}; // C G Am F C G F G

    Track bass;
    bass.voice.wave = Wave::triangle;
    bass.voice.envelope = {0.006f, 0.2f, 0.6f, 0.08f};
    bass.voice.lowPass = 900.0f;
    bass.legato = 0.85f;
    bass.gain = 0.55f;

    Track arp;
    arp.voice.wave = Wave::square;
    arp.voice.pulseWidth = 0.3f;
    arp.voice.envelope = {0.004f, 0.18f, 0.0f, 0.08f};
    arp.voice.lowPass = 2200.0f;
    arp.gain = 0.28f;
    // Three quarters of a beat is 0.375 s at this tempo, which puts the first repeat between the
    // half-beat notes.
    arp.echoBeats = 0.75;
    arp.echoFeedback = 0.25f;
    arp.echoTaps = 2;

    Track pad;
    pad.voice.wave = Wave::saw;
    pad.voice.detuneCents = 14.0f;
    pad.voice.envelope = {0.4f, 0.5f, 0.7f, 0.6f};
    pad.voice.lowPass = 1100.0f;
    pad.legato = 0.95f;
    pad.gain = 0.09f;

    for (int bar = 0; bar < song.bars; ++bar) {
        const double b = 4.0 * bar;
        const int deg = chords[bar];
        const int root = bassNote(key, deg);
        // Seven semitones is the right fifth for the chords used here. The chord on degree 6 has a
        // fifth of only six semitones and would need its own case.
        const int fifth = root + 7;
        addNote(bass, b + 0.0, 1.0, root);
        addNote(bass, b + 1.5, 0.5, root, 0.7f);
        addNote(bass, b + 2.0, 1.0, fifth);
        addNote(bass, b + 3.0, 0.5, root + 12, 0.7f);
        addNote(bass, b + 3.5, 0.5, fifth, 0.7f);

        const auto t = key.triad(deg);
        // For C the triad 60, 64, 67 is played as 48, 55, 64, 55, 60, 55, 64, 55 once the octave
        // is taken off below. The third goes up an octave to spread the chord, and the fifth
        // returns on every second note.
        const int broken[8] = {t[0], t[2], t[1] + 12, t[2], t[0] + 12, t[2], t[1] + 12, t[2]};
        for (int k = 0; k < 8; ++k)
            addNote(arp, b + 0.5 * k, 0.5, broken[k] - 12, k % 2 ? 0.7f : 1.0f);
        // The pad holds its notes for 95% of the bar and then releases over 0.6 s, so each chord
        // fades beneath the next.
        for (int p : t)
            addNote(pad, b, 4.0, p - 12);
    }

    Track lead;
    lead.voice.wave = Wave::triangle;
    lead.voice.envelope = {0.02f, 0.15f, 0.7f, 0.15f};
    lead.voice.lowPass = 5000.0f;
    lead.voice.vibratoRate = 5.0f;
    lead.voice.vibratoDepth = 0.12f;
    lead.gain = 0.5f;
    lead.legato = 0.92f;
    lead.echoBeats = 0.75;
    lead.echoFeedback = 0.3f;
    lead.echoTaps = 3;
    addPattern(lead,
               "E5 - G5 - A5 G5 E5 - | D5 - - B4 D5 - G5 - | C5 - E5 - A5 - G5 E5 | F5 - - E5 C5 - - . |"
               "E5 - G5 - C6 - B5 G5 | A5 - G5 - D5 - B4 - | C5 - F5 - A5 - G5 F5 | E5 - D5 - - - . .",
               0.5);

    // The tracks are copied here, so their notes and settings have to be complete first.
    song.tracks = {bass, arp, pad, lead};
    song.drumGain = 0.55f;
    for (int bar = 0; bar < song.bars; ++bar) {
        const double b = 4.0 * bar;
        // The kick falls on the first and third beats, the clap on the second and fourth. An "o"
        // halves the velocity, so the shaker at 0.5 plays at 0.25 before drumGain.
        addDrums(song, "x... .... x... ....", Drum::kick, b, 0.8f);
        addDrums(song, ".... o... .... o...", Drum::clap, b);
        addDrums(song, "..o. ..o. ..o. ..o.", Drum::hat, b);
        addDrums(song, ".o.o .o.o .o.o .o.o", Drum::shaker, b, 0.5f);
    }
    return song;
}

Song battleSong() {
    Song song;
    song.bpm = 140.0;
    song.beatsPerBar = 4;
    song.bars = 8;
    const Scale key = Scale::major(60);
    const int chords[8] = {3, 4, 2, 5, 3, 4, 5, 5}; // F G Em Am F G Am Am

    Track bass;
    bass.voice.wave = Wave::saw;
    bass.voice.envelope = {0.004f, 0.12f, 0.5f, 0.05f};
    bass.voice.lowPass = 700.0f;
    bass.legato = 0.8f;
    bass.gain = 0.5f;

    Track stabs;
    stabs.voice.wave = Wave::square;
    stabs.voice.envelope = {0.003f, 0.08f, 0.0f, 0.04f};
    stabs.voice.lowPass = 2500.0f;
    stabs.gain = 0.14f;

    Track pad;
    pad.voice.wave = Wave::saw;
    pad.voice.detuneCents = 12.0f;
    pad.voice.envelope = {0.3f, 0.4f, 0.6f, 0.5f};
    pad.voice.lowPass = 1000.0f;
    pad.legato = 0.95f;
    pad.gain = 0.07f;

    for (int bar = 0; bar < song.bars; ++bar) {
        const double b = 4.0 * bar;
        const int deg = chords[bar];
        const int root = bassNote(key, deg);
        // Steady half-beat notes with the last two an octave up, to push into the next bar: over F
        // that is 41 six times, then 53 twice.
        for (int k = 0; k < 8; ++k)
            addNote(bass, b + 0.5 * k, 0.5, k < 6 ? root : root + 12, k % 2 ? 0.75f : 1.0f);
        const auto t = key.triad(deg);
        // The stabs come half a beat after each beat and keep the triad's own octave, above the
        // pad, which is moved down by 12.
        for (int beat = 0; beat < 4; ++beat)
            for (int p : t)
                addNote(stabs, b + beat + 0.5, 0.25, p);
        for (int p : t)
            addNote(pad, b, 4.0, p - 12);
    }

    Track lead;
    lead.voice.wave = Wave::square;
    lead.voice.pulseWidth = 0.25f;
    lead.voice.detuneCents = 8.0f;
    lead.voice.envelope = {0.01f, 0.1f, 0.7f, 0.1f};
    lead.voice.lowPass = 3800.0f;
    lead.voice.vibratoRate = 5.5f;
    lead.voice.vibratoDepth = 0.1f;
    lead.gain = 0.48f;
    lead.legato = 0.9f;
    lead.echoBeats = 0.75;
    lead.echoFeedback = 0.25f;
    lead.echoTaps = 2;
    addPattern(lead,
               "C5 . F5 G5 A5 - G5 F5 | D5 . G5 A5 B5 - A5 G5 | E5 - G5 - B5 - A5 G5 | A5 - - - E5 - C5 - |"
               "C5 . F5 G5 A5 - C6 - | B5 - D6 - B5 A5 G5 - | A5 - E5 - A5 B5 C6 - | B5 - A5 - E5 - . .",
               0.5);

    song.tracks = {bass, stabs, pad, lead};
    song.drumGain = 0.6f;
    for (int bar = 0; bar < song.bars; ++bar) {
        const double b = 4.0 * bar;
        // In the last bar the snare gets busier over the final two beats and the hat leaves the
        // fourth beat to the toms, which announces the return to the start of the loop.
        const bool fill = bar == song.bars - 1;
        addDrums(song, "x... .... x.x. ....", Drum::kick, b);
        addDrums(song, fill ? ".... x... o.o. xoxx" : ".... x... .... x...", Drum::snare, b, 0.8f);
        addDrums(song, fill ? "o.x. o.x. o.x. ...." : "o.x. o.x. o.x. o.x.", Drum::hat, b, 0.7f);
        // Plays in the fourth and eighth bars: a single open hat, half a beat before the next
        // four-bar phrase.
        if (bar % 4 == 3) addDrums(song, ".... .... .... ..o.", Drum::openHat, b, 0.6f);
        if (fill) addDrums(song, ".... .... .... x.x.", Drum::tom, b, 0.6f);
    }
    return song;
}

synth::Samples mainBgm() {
    // Each call composes and renders all 32 beats anew, as nothing is kept between calls.
    return synth::renderLoop(menuSong());
}

synth::Samples battleBgm() {
    return synth::renderLoop(battleSong());
}

} // namespace content::recipes
