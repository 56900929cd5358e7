// Recipes of the interface sounds, jingles and battle sounds. The aim is a
// casual, bright and friendly sound: soft attacks (a few milliseconds at
// least), pitches from C major, filtered noise rather than raw noise, and
// nothing sustained long enough to tire the ear when it repeats.
#include "content/audio/SoundRecipes.h"

#include <algorithm>
#include <cstdint>

namespace content::recipes {
namespace {

using synth::Adsr;
using synth::Samples;
using synth::Tone;
using synth::Wave;

// Reads a name such as "G5" or "F#4"; "A4" gives 69 before the conversion to hertz. The name must
// be one that noteNumber accepts, since its -1 for anything else is passed on unchecked.
float note(const char* name) {
    return synth::midiToFrequency(static_cast<float>(synth::noteNumber(name)));
}

// Sets the five fields that the layers below have in common and leaves the rest of Tone at its
// defaults. Callers adjust glide, filters or vibrato on the returned copy, and have to do so
// before handing it to synth::add.
Tone tone(Wave wave, float frequency, float hold, Adsr envelope, float gain = 1.0f) {
    Tone t;
    t.wave = wave;
    t.frequency = frequency;
    t.hold = hold;
    t.envelope = envelope;
    t.gain = gain;
    return t;
}

// Band-limited noise: high-pass then low-pass, both at 12 dB per octave so
// that the noise keeps to its band instead of hissing.
Tone noise(std::uint32_t seed, float hold, Adsr envelope, float highPass, float lowPass, float gain = 1.0f) {
    Tone t = tone(Wave::noise, 0.0f, hold, envelope, gain);
    t.seed = seed;
    t.highPass = highPass;
    t.lowPass = lowPass;
    // Each filter pole gives 6 dB per octave, so two make the 12 dB slope.
    t.filterPoles = 2;
    return t;
}

// A soft struck note: a sine with a quiet triangle for colour and a very short
// partial two octaves up for the mallet.
void mallet(Samples& s, float frequency, double at, float gain, float decay) {
    // The hold equals the decay and the sustain is 0, so the note has all but faded when its short
    // release begins. A longer decay therefore lengthens the whole note.
    synth::add(s, tone(Wave::sine, frequency, decay, {0.002f, decay, 0.0f, 0.03f}, gain), at);
    synth::add(
        s, tone(Wave::triangle, frequency, decay * 0.6f, {0.002f, decay * 0.6f, 0.0f, 0.02f}, gain * 0.2f),
        at);
    synth::add(s, tone(Wave::sine, frequency * 4.0f, 0.03f, {0.001f, 0.03f, 0.0f, 0.01f}, gain * 0.15f), at);
}

// A glassy chime: a sine with its octave, the octave fading faster.
void chime(Samples& s, float frequency, double at, float gain, float decay) {
    synth::add(s, tone(Wave::sine, frequency, decay, {0.002f, decay, 0.0f, 0.05f}, gain), at);
    synth::add(
        s, tone(Wave::sine, frequency * 2.0f, decay * 0.5f, {0.002f, decay * 0.5f, 0.0f, 0.03f}, gain * 0.3f),
        at);
}

// A warm brass-like note: two detuned saws whose brightness settles after the attack.
Tone brass(float frequency, float hold, float gain) {
    Tone t = tone(Wave::saw, frequency, hold, {0.02f, 0.12f, 0.8f, 0.12f}, gain);
    t.detuneCents = 9.0f;
    t.lowPass = 3200.0f;
    t.lowPassEnd = 1500.0f;
    return t;
}

// Short noise ticks at random moments in a window, for crackles.
void crackle(Samples& s, std::uint32_t seed, double from, double to, int count, float gain) {
    // This generator picks the moments and the levels. The noise of each tick is seeded apart, at
    // seed + 101, seed + 202 and so on, so the ticks differ while the crackle as a whole can be
    // repeated.
    synth::Noise r(seed);
    for (int k = 0; k < count; ++k) {
        // Maps a draw from -1..1 onto the window: between 0.01 and 0.15 a draw of 0 lands at 0.08
        // s. Each pass draws the time first and the level second, so swapping the two changes the
        // whole crackle.
        const double at = from + (to - from) * (0.5 * (r.next() + 1.0f));
        const float g = gain * (0.6f + 0.4f * r.next());
        synth::add(s,
                   noise(seed + 101u * static_cast<std::uint32_t>(k + 1), 0.006f,
                         {0.001f, 0.006f, 0.0f, 0.006f}, 1800.0f, 7000.0f, g),
                   at);
    }
}

// Brings a noisy hit's level up to near full scale and rounds off its
// sharpest peaks, so that it sounds full rather than thin for its peak level.
void punch(Samples& s) {
    // Levelling comes first so that the saturation gets the same drive whatever the layers add up
    // to. For the recipes that end with this call only the ratios between layer gains matter, and
    // all their layers must already be in.
    synth::normalize(s, 0.0f);
    synth::saturate(s, 2.5f);
}

} // namespace

Samples btnClick() {
    Samples s;
    Tone pop = tone(Wave::sine, 1500.0f, 0.012f, {0.001f, 0.04f, 0.0f, 0.03f});
    pop.endFrequency = 700.0f;
    pop.glideTime = 0.03f;
    synth::add(s, pop, 0.0);
    synth::add(s, tone(Wave::triangle, 3000.0f, 0.004f, {0.001f, 0.01f, 0.0f, 0.008f}, 0.12f), 0.0);
    synth::add(s, tone(Wave::sine, 520.0f, 0.015f, {0.001f, 0.03f, 0.0f, 0.02f}, 0.3f), 0.0);
    return s;
}

Samples popup() {
    Samples s;
    Tone up = tone(Wave::sine, 420.0f, 0.12f, {0.006f, 0.15f, 0.6f, 0.12f});
    up.endFrequency = 1000.0f;
    up.glideTime = 0.12f;
    synth::add(s, up, 0.0);
    // The copy keeps the envelope and glide time of the first tone, while its pitches, 840 to 2000
    // Hz, lie an octave above 420 to 1000.
    Tone shine = up;
    shine.wave = Wave::triangle;
    shine.frequency = 840.0f;
    shine.endFrequency = 2000.0f;
    shine.gain = 0.2f;
    shine.lowPass = 5000.0f;
    synth::add(s, shine, 0.02);
    synth::echo(s, 0.07, 0.3f, 2);
    return s;
}

Samples btnOpen() {
    Samples s;
    chime(s, note("E6"), 0.0, 0.7f, 0.25f);
    chime(s, note("A6"), 0.09, 0.7f, 0.3f);
    return s;
}

Samples clickCard() {
    Samples s;
    synth::add(s, noise(11, 0.025f, {0.002f, 0.03f, 0.0f, 0.02f}, 2500.0f, 9000.0f, 0.45f), 0.0);
    Tone pluck = tone(Wave::square, note("G5"), 0.08f, {0.002f, 0.1f, 0.0f, 0.05f}, 0.65f);
    pluck.pulseWidth = 0.3f;
    pluck.lowPass = 3500.0f;
    pluck.lowPassEnd = 1200.0f;
    synth::add(s, pluck, 0.005);
    synth::add(s, tone(Wave::sine, note("G6"), 0.05f, {0.002f, 0.06f, 0.0f, 0.04f}, 0.2f), 0.005);
    return s;
}

Samples putCard() {
    Samples s;
    Tone knock = tone(Wave::sine, 320.0f, 0.07f, {0.001f, 0.09f, 0.0f, 0.03f});
    knock.endFrequency = 160.0f;
    knock.glideTime = 0.05f;
    synth::add(s, knock, 0.0);
    synth::add(s, noise(23, 0.015f, {0.001f, 0.02f, 0.0f, 0.01f}, 200.0f, 1800.0f, 0.35f), 0.0);
    // The chime waits 60 ms, just past the knock's 50 ms glide from 320 to 160 Hz, so the falling
    // pitch is done before the note sounds.
    chime(s, note("C6"), 0.06, 0.45f, 0.18f);
    return s;
}

Samples openCardUI() {
    Samples s;
    Tone whoosh = noise(31, 0.15f, {0.12f, 0.1f, 0.5f, 0.2f}, 300.0f, 600.0f, 0.35f);
    whoosh.lowPassEnd = 4500.0f;
    synth::add(s, whoosh, 0.0);
    const char* notes[] = {"C5", "E5", "G5"};
    for (int k = 0; k < 3; ++k)
        mallet(s, note(notes[k]), 0.05 + 0.06 * k, 0.55f, 0.3f);
    return s;
}

Samples openCheckUI() {
    Samples s;
    const char* notes[] = {"G4", "C5", "E5", "G5"};
    for (int k = 0; k < 4; ++k)
        mallet(s, note(notes[k]), 0.06 * k, k == 3 ? 0.6f : 0.5f, k == 3 ? 0.32f : 0.22f);
    return s;
}

Samples openLevelUI() {
    Samples s;
    const char* notes[] = {"C5", "E5", "G5", "C6", "E6"};
    for (int k = 0; k < 5; ++k) {
        Tone t = tone(Wave::triangle, note(notes[k]), 0.1f, {0.002f, 0.2f, 0.0f, 0.1f}, 0.5f);
        t.detuneCents = 8.0f;
        t.lowPass = 6000.0f;
        synth::add(s, t, 0.045 * k);
    }
    // The echo is applied before the two high notes are added, so only the run repeats and the
    // shimmer at 0.25 s stays dry.
    synth::echo(s, 0.09, 0.35f, 3);
    for (const char* n : {"G6", "C7"}) {
        Tone t = tone(Wave::sine, note(n), 0.15f, {0.03f, 0.15f, 0.4f, 0.15f}, 0.15f);
        t.vibratoRate = 6.0f;
        t.vibratoDepth = 0.15f;
        synth::add(s, t, 0.25);
    }
    return s;
}

Samples satrtGame() {
    Samples s;
    const char* run[] = {"G4", "C5", "E5"};
    for (int k = 0; k < 3; ++k) {
        synth::add(s, brass(note(run[k]), 0.08f, 0.5f), 0.11 * k);
        // synth::mix takes an offset in samples where synth::add takes seconds, hence samplesFor.
        // Seeds 3, 4 and 5 keep the three snares from sharing the same noise.
        synth::mix(s, synth::drum(synth::Drum::snare, 0.25f, 3u + static_cast<std::uint32_t>(k)),
                   synth::samplesFor(0.11 * k));
    }
    // The chord lands at 0.33 s, one more step of 0.11 s after the three-note run. Its brass,
    // bass, kick and noise share that time and have to move together if the step changes.
    Tone top = brass(note("G5"), 0.45f, 0.55f);
    top.vibratoRate = 5.5f;
    top.vibratoDepth = 0.12f;
    synth::add(s, top, 0.33);
    synth::add(s, brass(note("E5"), 0.45f, 0.3f), 0.33);
    synth::add(s, brass(note("C5"), 0.45f, 0.3f), 0.33);
    Tone bass = tone(Wave::triangle, note("C3"), 0.45f, {0.01f, 0.2f, 0.7f, 0.15f}, 0.6f);
    synth::add(s, bass, 0.33);
    synth::mix(s, synth::drum(synth::Drum::kick, 0.8f), synth::samplesFor(0.33));
    synth::add(s, noise(41, 0.5f, {0.002f, 0.5f, 0.0f, 0.1f}, 3000.0f, 9000.0f, 0.18f), 0.33);
    return s;
}

Samples soliderDied() {
    Samples s;
    Tone fall = tone(Wave::triangle, 520.0f, 0.3f, {0.008f, 0.1f, 0.7f, 0.15f}, 0.8f);
    fall.endFrequency = 150.0f;
    fall.glideTime = 0.35f;
    fall.lowPass = 2200.0f;
    synth::add(s, fall, 0.0);
    synth::add(s, noise(51, 0.1f, {0.01f, 0.15f, 0.0f, 0.05f}, 100.0f, 900.0f, 0.3f), 0.0);
    return s;
}

Samples winSound() {
    Samples s;
    auto lead = [](float f, float hold, float gain) {
        Tone t = tone(Wave::square, f, hold, {0.01f, 0.1f, 0.75f, 0.15f}, gain * 1.2f);
        t.pulseWidth = 0.4f;
        t.detuneCents = 7.0f;
        t.lowPass = 2600.0f;
        return t;
    };
    // Times and holds are in seconds. The last C6 at 0.66 is where the pad, the final bass note,
    // the last kick and the noise also enter, so moving it means moving all of them.
    const struct {
        const char* name;
        double at;
        float hold;
    } melody[] = {{"C5", 0.0, 0.1f},   {"E5", 0.12, 0.1f}, {"G5", 0.24, 0.1f},
                  {"C6", 0.36, 0.12f}, {"G5", 0.52, 0.1f}, {"C6", 0.66, 0.6f}};
    for (const auto& m : melody) {
        Tone t = lead(note(m.name), m.hold, 0.45f);
        // Only the closing note, held for 0.6 s, passes this test; the others are held for 0.12 s
        // at most.
        if (m.hold > 0.5f) {
            t.vibratoRate = 5.5f;
            t.vibratoDepth = 0.15f;
        }
        synth::add(s, t, m.at);
    }
    for (const char* n : {"C4", "E4", "G4"}) {
        Tone pad = tone(Wave::saw, note(n), 0.55f, {0.08f, 0.2f, 0.7f, 0.5f}, 0.2f);
        pad.detuneCents = 12.0f;
        pad.lowPass = 1400.0f;
        synth::add(s, pad, 0.66);
    }
    synth::add(s, tone(Wave::triangle, note("C3"), 0.3f, {0.01f, 0.2f, 0.7f, 0.1f}, 0.5f), 0.0);
    synth::add(s, tone(Wave::triangle, note("G2"), 0.25f, {0.01f, 0.2f, 0.7f, 0.1f}, 0.5f), 0.36);
    synth::add(s, tone(Wave::triangle, note("C3"), 0.55f, {0.01f, 0.2f, 0.7f, 0.4f}, 0.5f), 0.66);
    // The chimes get a buffer of their own so that the echo repeats them alone. Its 0.12 s delay
    // is two chime steps, so the repeat of the first falls on the third.
    Samples sparkle;
    const char* high[] = {"C7", "E7", "G7", "C8"};
    for (int k = 0; k < 4; ++k)
        chime(sparkle, note(high[k]), 0.06 * k, 0.12f, 0.15f);
    synth::echo(sparkle, 0.12, 0.3f, 2);
    synth::mix(s, sparkle, synth::samplesFor(0.7));
    for (double at : {0.0, 0.36, 0.66})
        synth::mix(s, synth::drum(synth::Drum::kick, 0.7f), synth::samplesFor(at));
    synth::add(s, noise(61, 0.6f, {0.002f, 0.6f, 0.0f, 0.15f}, 3000.0f, 9000.0f, 0.15f), 0.66);
    return s;
}

Samples loseSound() {
    Samples s;
    // A muted horn whose filter opens on every note: "wah, wah, wah, waaah".
    const struct {
        const char* name;
        double at;
        float hold;
    } phrase[] = {{"G4", 0.0, 0.26f}, {"F#4", 0.36, 0.26f}, {"F4", 0.72, 0.26f}, {"E4", 1.08, 0.7f}};
    for (const auto& p : phrase) {
        Tone t = tone(Wave::square, note(p.name), p.hold, {0.03f, 0.1f, 0.8f, 0.14f}, 0.45f);
        t.detuneCents = 5.0f;
        t.lowPass = 450.0f;
        t.lowPassEnd = 1500.0f;
        if (p.hold > 0.5f) {
            t.vibratoRate = 5.0f;
            t.vibratoDepth = 0.25f;
            // Bends the last note about half a semitone flat, E4 from roughly 330 to 320 Hz. The
            // 0.84 s glide is the 0.7 s hold plus the 0.14 s release, so the note sags to its very
            // end.
            t.endFrequency = t.frequency * 0.97f;
            t.glideTime = 0.84f;
        }
        synth::add(s, t, p.at);
        // Uses the starting frequency, so this octave below keeps its pitch while the last lead
        // note sags.
        Tone under = tone(Wave::triangle, t.frequency * 0.5f, p.hold, {0.03f, 0.1f, 0.8f, 0.14f}, 0.2f);
        synth::add(s, under, p.at);
    }
    return s;
}

Samples attackSword() {
    Samples s;
    Tone swish = noise(71, 0.09f, {0.05f, 0.05f, 0.6f, 0.08f}, 600.0f, 1500.0f, 0.6f);
    // Both edges of the band rise, from 600 to 1500 and from 1500 to 4000 Hz, so the swish sweeps
    // upward as a whole rather than just getting brighter.
    swish.highPassEnd = 1500.0f;
    swish.lowPassEnd = 4000.0f;
    synth::add(s, swish, 0.0);
    // Pairs of frequency and gain. The upper two are about 1.51 and 2.25 times the lowest, not
    // whole multiples, which makes the ring metallic instead of a plain musical note.
    const float partials[][2] = {{1760.0f, 0.14f}, {2665.0f, 0.08f}, {3960.0f, 0.04f}};
    for (const auto& p : partials)
        synth::add(s, tone(Wave::sine, p[0], 0.1f, {0.001f, 0.12f, 0.0f, 0.05f}, p[1]), 0.07);
    return s;
}

Samples attackAxe() {
    Samples s;
    Tone whoosh = noise(81, 0.1f, {0.07f, 0.05f, 0.6f, 0.07f}, 300.0f, 700.0f, 1.0f);
    whoosh.lowPassEnd = 2500.0f;
    synth::add(s, whoosh, 0.0);
    Tone thud = tone(Wave::sine, 170.0f, 0.15f, {0.002f, 0.16f, 0.0f, 0.04f}, 0.35f);
    thud.endFrequency = 70.0f;
    thud.glideTime = 0.08f;
    // The blow starts at 0.1 s, as the whoosh's hold ends. Thud, noise and wood share that time so
    // that they are heard as one hit.
    synth::add(s, thud, 0.1);
    synth::add(s, noise(83, 0.03f, {0.001f, 0.04f, 0.0f, 0.02f}, 250.0f, 2000.0f, 0.8f), 0.1);
    Tone wood = tone(Wave::triangle, 420.0f, 0.04f, {0.001f, 0.05f, 0.0f, 0.02f}, 0.5f);
    wood.endFrequency = 260.0f;
    synth::add(s, wood, 0.1);
    punch(s);
    return s;
}

Samples attackBow() {
    Samples s;
    Tone string = tone(Wave::triangle, 294.0f, 0.18f, {0.002f, 0.2f, 0.0f, 0.05f}, 0.8f);
    string.endFrequency = 277.0f;
    string.glideTime = 0.2f;
    string.lowPass = 2500.0f;
    string.lowPassEnd = 600.0f;
    synth::add(s, string, 0.0);
    Tone bright = tone(Wave::saw, 588.0f, 0.05f, {0.001f, 0.06f, 0.0f, 0.03f}, 0.3f);
    bright.lowPass = 1800.0f;
    synth::add(s, bright, 0.0);
    synth::add(s, noise(91, 0.008f, {0.001f, 0.01f, 0.0f, 0.01f}, 2000.0f, 8000.0f, 0.2f), 0.0);
    return s;
}

Samples attackMagic() {
    Samples s;
    Tone rise = tone(Wave::sine, 500.0f, 0.2f, {0.03f, 0.1f, 0.7f, 0.18f}, 0.7f);
    rise.endFrequency = 1000.0f;
    rise.glideTime = 0.25f;
    rise.vibratoRate = 8.0f;
    rise.vibratoDepth = 0.3f;
    synth::add(s, rise, 0.0);
    // Copied once the rise is complete, so the envelope, glide time and vibrato match and the two
    // climb together, an octave apart.
    Tone shine = rise;
    shine.wave = Wave::triangle;
    shine.frequency = 1000.0f;
    shine.endFrequency = 2000.0f;
    shine.detuneCents = 12.0f;
    shine.gain = 0.25f;
    synth::add(s, shine, 0.0);
    synth::add(s, noise(101, 0.2f, {0.1f, 0.1f, 0.5f, 0.15f}, 4000.0f, 10000.0f, 0.1f), 0.0);
    return s;
}

Samples arrowFly() {
    Samples s;
    Tone air = noise(111, 0.2f, {0.08f, 0.1f, 0.6f, 0.22f}, 900.0f, 2000.0f, 0.7f);
    air.lowPassEnd = 3800.0f;
    synth::add(s, air, 0.0);
    Tone whistle = tone(Wave::sine, 1900.0f, 0.2f, {0.1f, 0.1f, 0.5f, 0.2f}, 0.12f);
    whistle.endFrequency = 1500.0f; // the pitch falls as it flies past
    synth::add(s, whistle, 0.0);
    return s;
}

Samples magicFly() {
    Samples s;
    // One envelope serves the hum, its octave and the noise, so the three swell and fade as one
    // sound.
    const Adsr env{0.08f, 0.1f, 0.7f, 0.25f};
    Tone hum = tone(Wave::sine, note("C5"), 0.35f, env, 0.5f);
    hum.vibratoRate = 6.0f;
    hum.vibratoDepth = 0.3f;
    synth::add(s, hum, 0.0);
    Tone octave = hum;
    octave.wave = Wave::triangle;
    octave.frequency = note("C6");
    octave.detuneCents = 10.0f;
    octave.gain = 0.25f;
    synth::add(s, octave, 0.0);
    synth::add(s, noise(121, 0.35f, env, 500.0f, 2000.0f, 0.2f), 0.0);
    // Sparkles on notes of the C major pentatonic scale, at seeded random moments.
    const synth::Scale pentatonic = synth::Scale::majorPentatonic(84);
    synth::Noise r(123);
    for (int k = 0; k < 8; ++k) {
        const double at = 0.03 + 0.45 * (0.5 * (r.next() + 1.0f));
        // The scale has five notes an octave, so degrees 0 to 9 span two. A draw of 0.5 gives 7.5,
        // cut to 7, which is note 100. The min matters for a draw of exactly 1, which would give
        // degree 10.
        const int degree = std::min(9, static_cast<int>(5.0f * (r.next() + 1.0f))); // two octaves
        chime(s, synth::midiToFrequency(static_cast<float>(pentatonic.note(degree))), at, 0.12f, 0.1f);
    }
    return s;
}

Samples impact() {
    Samples s;
    Tone boom = tone(Wave::sine, 220.0f, 0.25f, {0.002f, 0.3f, 0.0f, 0.05f}, 0.35f);
    boom.endFrequency = 80.0f;
    boom.glideTime = 0.18f;
    synth::add(s, boom, 0.0);
    Tone pop = tone(Wave::triangle, 480.0f, 0.08f, {0.002f, 0.1f, 0.0f, 0.04f}, 0.35f);
    pop.endFrequency = 200.0f;
    synth::add(s, pop, 0.0);
    Tone burst = noise(131, 0.2f, {0.002f, 0.25f, 0.0f, 0.05f}, 80.0f, 3500.0f, 1.0f);
    burst.lowPassEnd = 500.0f;
    synth::add(s, burst, 0.0);
    crackle(s, 133, 0.01, 0.15, 6, 0.3f);
    punch(s);
    return s;
}

Samples blast() {
    Samples s;
    // Built like impact but lower and about twice as long: the boom falls from 170 to 55 Hz over
    // 0.3 s, and twelve ticks are spread over the first 0.4 s.
    Tone boom = tone(Wave::sine, 170.0f, 0.5f, {0.003f, 0.55f, 0.0f, 0.1f}, 0.4f);
    boom.endFrequency = 55.0f;
    boom.glideTime = 0.3f;
    synth::add(s, boom, 0.0);
    Tone pop = tone(Wave::triangle, 360.0f, 0.15f, {0.003f, 0.18f, 0.0f, 0.06f}, 0.35f);
    pop.endFrequency = 140.0f;
    synth::add(s, pop, 0.0);
    Tone roar = noise(141, 0.5f, {0.004f, 0.6f, 0.0f, 0.1f}, 60.0f, 3000.0f, 1.0f);
    roar.lowPassEnd = 300.0f;
    synth::add(s, roar, 0.0);
    crackle(s, 143, 0.02, 0.4, 12, 0.3f);
    punch(s);
    return s;
}

Samples smoke() {
    Samples s;
    // The 20 ms attack, ten times that of the burst in impact, makes this a puff rather than a
    // hit, and the low-pass closing from 1800 to 600 Hz dulls it as it fades.
    Tone poof = noise(151, 0.3f, {0.02f, 0.3f, 0.0f, 0.1f}, 150.0f, 1800.0f);
    poof.lowPassEnd = 600.0f;
    synth::add(s, poof, 0.0);
    synth::add(s, noise(153, 0.2f, {0.03f, 0.2f, 0.0f, 0.1f}, 3000.0f, 7000.0f, 0.08f), 0.0);
    Tone body = tone(Wave::sine, 110.0f, 0.2f, {0.01f, 0.2f, 0.0f, 0.05f}, 0.15f);
    body.endFrequency = 70.0f;
    synth::add(s, body, 0.0);
    punch(s);
    return s;
}

} // namespace content::recipes
