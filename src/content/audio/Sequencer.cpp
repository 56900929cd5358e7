/*
 * Turns short texts and scale degrees into notes and drum hits, and renders a song made of them
 * into a loop of samples. The text readers walk step by step and time their events in beats. The
 * renderer converts beats to sample positions, plays the notes with their track's voice, adds the
 * echo and mixes the tracks, then the drums, into one buffer of the loop's length. The mixing
 * wraps round, so a tail that runs past the end carries on at the start.
 */
#include "content/audio/Sequencer.h"

#include <cctype>
#include <cmath>

namespace content::synth {
namespace {

// Splits on spaces; "|" tokens are bar marks and are dropped.
template <typename F> void forEachToken(std::string_view text, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])))
            ++j;
        if (j > i) {
            const std::string_view token = text.substr(i, j - i);
            // A bar mark is dropped only as a token of its own, so it needs white space on both
            // sides.
            if (token != "|") f(token);
        }
        i = j;
    }
}

} // namespace

int noteNumber(std::string_view name) noexcept {
    // Semitones above C, since octave numbers change at C and not at A.
    static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2) return -1;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kLetters[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        // This can leave -1, and a sharp can give 12; either carries into the neighbouring octave.
        // "Cb4" is 60 - 1 = 59, the same as "B3".
        --semitone;
        ++i;
    }
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size()) return -1;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        octave = octave * 10 + (name[i] - '0');
        // Stopping here keeps a long run of digits from overflowing.
        if (octave > 10) return -1;
    }
    if (negative) octave = -octave;
    // "F#4" is 5 * 12 + 6 = 66. The accepted range runs from "C-1", which is 0, to "G9", which is
    // 127.
    const int note = (octave + 1) * 12 + semitone;
    return note >= 0 && note <= 127 ? note : -1;
}

int Scale::note(int degree) const noexcept {
    const int n = static_cast<int>(steps.size());
    if (n == 0) return root;
    // Integer division rounds towards zero, so negative degrees are rounded down by hand to keep
    // the index in range. With seven steps, degree -1 gives octave -1 and index 6, in a major
    // scale the note just below the root.
    const int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    return root + 12 * octave + steps[static_cast<std::size_t>(degree - octave * n)];
}

std::vector<int> Scale::triad(int degree) const {
    // Takes every other step of the scale, so major or minor follows from the degree: in C major
    // at 60, degree 0 gives 60, 64, 67 and degree 5 gives 69, 72, 76.
    return {note(degree), note(degree + 2), note(degree + 4)};
}

Scale Scale::major(int root) {
    return {root, {0, 2, 4, 5, 7, 9, 11}};
}

Scale Scale::minor(int root) {
    return {root, {0, 2, 3, 5, 7, 8, 10}};
}

Scale Scale::majorPentatonic(int root) {
    return {root, {0, 2, 4, 7, 9}};
}

std::vector<Note> pattern(std::string_view text, double stepBeats, double startBeat, float velocity) {
    std::vector<Note> notes;
    double beat = startBeat;
    bool sounding = false; // whether "-" has a note to hold
    forEachToken(text, [&](std::string_view token) {
        if (token == "-") {
            if (sounding) notes.back().beats += stepBeats;
        } else if (token == ".") {
            sounding = false;
        } else {
            const int pitch = noteNumber(token);
            // A token that is no note name acts as a rest: it adds nothing and leaves a following
            // "-" no note to hold, yet its step still passes.
            sounding = pitch >= 0;
            if (sounding) notes.push_back({beat, stepBeats, pitch, velocity});
        }
        beat += stepBeats;
    });
    return notes;
}

Samples drum(Drum kind, float velocity, std::uint32_t seed) {
    Samples out;
    Tone t;
    switch (kind) {
    case Drum::kick: {
        t.wave = Wave::sine;
        t.frequency = 150.0f;
        t.endFrequency = 48.0f;
        t.glideTime = 0.12f;
        t.hold = 0.22f;
        t.envelope = {0.002f, 0.22f, 0.0f, 0.02f};
        add(out, t, 0.0);
        Tone click;
        click.wave = Wave::noise;
        click.seed = seed;
        click.hold = 0.006f;
        click.envelope = {0.001f, 0.005f, 0.0f, 0.004f};
        click.lowPass = 2500.0f;
        click.gain = 0.25f;
        add(out, click, 0.0);
        break;
    }
    case Drum::snare: {
        t.wave = Wave::triangle;
        t.frequency = 210.0f;
        t.endFrequency = 160.0f;
        t.hold = 0.09f;
        t.envelope = {0.001f, 0.09f, 0.0f, 0.02f};
        t.gain = 0.5f;
        add(out, t, 0.0);
        Tone n;
        n.wave = Wave::noise;
        n.seed = seed;
        n.hold = 0.17f;
        n.envelope = {0.001f, 0.17f, 0.0f, 0.03f};
        n.highPass = 1200.0f;
        n.lowPass = 7000.0f;
        n.gain = 0.8f;
        add(out, n, 0.0);
        break;
    }
    case Drum::clap: {
        // A few quick bursts, then a short tail: hands that do not quite meet at once.
        for (int k = 0; k < 3; ++k) {
            Tone n;
            n.wave = Wave::noise;
            // Seeds this far apart keep the three bursts different and clear of the seeds of
            // neighbouring hits, which renderLoop counts up by one.
            n.seed = seed + static_cast<std::uint32_t>(k) * 7919u;
            n.hold = k == 2 ? 0.12f : 0.008f;
            n.envelope = {0.001f, k == 2 ? 0.12f : 0.008f, 0.0f, 0.01f};
            n.highPass = 900.0f;
            n.lowPass = 5000.0f;
            n.gain = k == 2 ? 0.8f : 0.6f;
            add(out, n, 0.011 * k);
        }
        break;
    }
    case Drum::hat:
    case Drum::openHat:
    case Drum::shaker: {
        const bool open = kind == Drum::openHat;
        const bool shaker = kind == Drum::shaker;
        t.wave = Wave::noise;
        t.seed = seed;
        t.hold = open ? 0.22f : 0.045f;
        t.envelope = {shaker ? 0.012f : 0.001f, t.hold, 0.0f, 0.02f};
        t.highPass = shaker ? 4500.0f : 7000.0f;
        t.lowPass = shaker ? 9000.0f : 14000.0f;
        t.gain = shaker ? 0.5f : 0.6f;
        add(out, t, 0.0);
        break;
    }
    case Drum::tom: {
        t.wave = Wave::sine;
        t.frequency = 230.0f;
        t.endFrequency = 120.0f;
        t.glideTime = 0.2f;
        t.hold = 0.26f;
        t.envelope = {0.002f, 0.26f, 0.0f, 0.03f};
        add(out, t, 0.0);
        Tone n;
        n.wave = Wave::noise;
        n.seed = seed;
        n.hold = 0.03f;
        n.envelope = {0.001f, 0.03f, 0.0f, 0.01f};
        n.lowPass = 3000.0f;
        n.gain = 0.2f;
        add(out, n, 0.0);
        break;
    }
    }
    scale(out, velocity);
    return out;
}

std::vector<Hit> drumPattern(std::string_view text, Drum kind, double stepBeats, double startBeat,
                             float velocity) {
    std::vector<Hit> hits;
    double beat = startBeat;
    for (char c : text) {
        // Unlike in pattern, spaces and bar marks are skipped wherever they stand. Other
        // characters take a step, and only "x" and "o" sound.
        if (c == ' ' || c == '|') continue;
        if (c == 'x') hits.push_back({beat, kind, velocity});
        if (c == 'o') hits.push_back({beat, kind, 0.5f * velocity});
        beat += stepBeats;
    }
    return hits;
}

double secondsPerBeat(const Song& song) noexcept {
    return 60.0 / song.bpm;
}

std::size_t sampleAtBeat(const Song& song, double beat) noexcept {
    // Positions are worked out from the start of the song each time, so rounding does not add up
    // from note to note.
    return samplesFor(beat * secondsPerBeat(song));
}

std::size_t loopLength(const Song& song) noexcept {
    return sampleAtBeat(song, static_cast<double>(song.bars) * song.beatsPerBar);
}

Samples renderLoop(const Song& song) {
    Samples out(loopLength(song), 0.0f);
    if (out.empty()) return out;
    const double spb = secondsPerBeat(song);
    Samples track(out.size());
    for (const Track& tr : song.tracks) {
        std::fill(track.begin(), track.end(), 0.0f);
        std::uint32_t seed = tr.voice.seed;
        for (const Note& n : tr.notes) {
            Tone tone = tr.voice;
            const float f = midiToFrequency(static_cast<float>(n.pitch));
            // Keeps a voice's glide as a ratio: a voice set from 200 to 100 Hz that plays a 440 Hz
            // note ends at 220.
            if (tr.voice.endFrequency > 0.0f && tr.voice.frequency > 0.0f)
                tone.endFrequency = tr.voice.endFrequency * f / tr.voice.frequency;
            tone.frequency = f;
            // Legato shortens the hold, not the spacing: one beat at 120 beats a minute with 0.85
            // is held for 0.425 s.
            tone.hold = static_cast<float>(n.beats * spb * tr.legato);
            tone.gain *= n.velocity;
            tone.seed = seed++;
            mixWrapped(track, render(tone), sampleAtBeat(song, n.beat));
        }
        if (tr.echoBeats > 0.0) echoWrapped(track, tr.echoBeats * spb, tr.echoFeedback, tr.echoTaps);
        mixWrapped(out, track, 0, tr.gain);
    }
    // The seed goes up with each hit so that repeated drums do not share the same noise. Inserting
    // a hit shifts the seeds of the later ones.
    std::uint32_t seed = 1;
    for (const Hit& h : song.hits)
        mixWrapped(out, drum(h.drum, h.velocity, seed++), sampleAtBeat(song, h.beat), song.drumGain);
    return out;
}

} // namespace content::synth
