// A small sound synthesis kit for the game's own sounds: oscillators, noise,
// envelopes, pitch sweeps, one-pole filters, mixing and level helpers. Sounds
// are float samples from -1 to 1 at 44100 Hz, mono unless a helper says
// stereo. Everything is deterministic: noise comes from a seeded generator, so
// the same recipe gives the same samples on every run and every machine.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace content::synth {

inline constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// Whole samples in this many seconds (rounded), and back.
[[nodiscard]] std::size_t samplesFor(double seconds) noexcept;
[[nodiscard]] double secondsOf(std::size_t samples) noexcept;

// Decibels relative to full scale to a gain factor, and back (0 gives -inf dB).
[[nodiscard]] float dbToGain(float db) noexcept;
[[nodiscard]] float gainToDb(float gain) noexcept;

// Frequency in Hz of a MIDI note number (69 is A4 = 440 Hz; fractions allowed).
[[nodiscard]] float midiToFrequency(float note) noexcept;

// White noise from -1 to 1, from a small seeded generator (xorshift).
class Noise {
public:
    explicit Noise(std::uint32_t seed = 1) noexcept;
    float next() noexcept;

private:
    std::uint32_t state_;
};

enum class Wave { sine, square, saw, triangle, noise };

// One oscillator with a running phase, so the frequency may change at every
// sample without jumps. Square and saw are band-limited (polyBLEP) to keep
// high notes free of harsh aliasing. Sine and triangle start at 0 going up;
// noise ignores the frequency. A square of any duty cycle is kept centred
// on 0 (no DC offset) and within -1..1.
class Oscillator {
public:
    explicit Oscillator(Wave wave, std::uint32_t seed = 1) noexcept;
    // Duty cycle of the square wave, 0.05 to 0.95 (0.5 is a plain square).
    void setPulseWidth(float width) noexcept;
    // The next sample at this frequency in Hz.
    float next(float frequency) noexcept {
        setFrequency(frequency);
        return next();
    }
    // The frequency for the samples that follow, and the next sample at it.
    void setFrequency(float frequency) noexcept;
    float next() noexcept;
    // next() for a wave known in advance (the oscillator's own wave), without
    // choosing the wave at every sample.
    template <Wave W> float nextAs() noexcept;

private:
    Wave wave_;
    double phase_ = 0.0;
    double step_ = 0.0; // phase advance per sample
    float pulseWidth_ = 0.5f;
    Noise noise_;
};

inline float Noise::next() noexcept {
    std::uint32_t x = state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    // The top 24 bits as a fraction 0..1, spread to -1..1.
    return static_cast<float>(x >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

namespace detail {

// The polyBLEP correction around a step of the waveform at phase 0: smooths
// the jump over one sample either side so that it does not alias.
inline double blep(double t, double dt) noexcept {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace detail

template <Wave W> inline float Oscillator::nextAs() noexcept {
    const double dt = step_;
    const double p = phase_;
    double v = 0.0;
    if constexpr (W == Wave::noise) {
        return noise_.next();
    } else if constexpr (W == Wave::sine) {
        v = std::sin(2.0 * std::numbers::pi * p);
    } else if constexpr (W == Wave::square) {
        const double w = pulseWidth_;
        v = p < w ? 1.0 : -1.0;
        v += detail::blep(p, dt);
        double q = p + 1.0 - w;
        if (q >= 1.0) q -= 1.0;
        v -= detail::blep(q, dt);
        // A narrow pulse is off centre: move it onto 0 (no DC) and scale its
        // longer side back to 1.
        v = (v - (2.0 * w - 1.0)) / (2.0 * std::max(w, 1.0 - w));
    } else if constexpr (W == Wave::saw) {
        v = 2.0 * p - 1.0 - detail::blep(p, dt);
    } else {
        if (p < 0.25)
            v = 4.0 * p;
        else if (p < 0.75)
            v = 2.0 - 4.0 * p;
        else
            v = 4.0 * p - 4.0;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(v);
}

inline float Oscillator::next() noexcept {
    switch (wave_) {
    case Wave::sine:
        return nextAs<Wave::sine>();
    case Wave::square:
        return nextAs<Wave::square>();
    case Wave::saw:
        return nextAs<Wave::saw>();
    case Wave::triangle:
        return nextAs<Wave::triangle>();
    case Wave::noise:
        return nextAs<Wave::noise>();
    }
    return 0.0f;
}

// Attack, decay, sustain, release. The level rises linearly from 0 to 1 over
// attack seconds, falls on a soft curve to sustain over decay seconds, holds,
// and from the moment the note is let go falls on the same kind of curve to 0
// over release seconds.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;

    // Level at t seconds after the note started, for a note held hold seconds.
    [[nodiscard]] float level(float t, float hold) const noexcept;
    // Seconds until the level is back at 0.
    [[nodiscard]] float length(float hold) const noexcept { return hold + release; }
};

// A pitch glide from `from` to `to` Hz, even in musical steps (exponential),
// reached after duration seconds and held after; `to` at once when duration
// is not positive.
[[nodiscard]] float sweep(float from, float to, float t, float duration) noexcept;

// One-pole low-pass filter (6 dB per octave above the cutoff).
class LowPass {
public:
    explicit LowPass(float cutoff = 20000.0f) noexcept { setCutoff(cutoff); }
    void setCutoff(float hz) noexcept;
    float process(float x) noexcept { return y_ += a_ * (x - y_); }

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

// One-pole high-pass filter: the input less its low-passed part.
class HighPass {
public:
    explicit HighPass(float cutoff = 20.0f) noexcept : low_(cutoff) {}
    void setCutoff(float hz) noexcept { low_.setCutoff(hz); }
    float process(float x) noexcept { return x - low_.process(x); }

private:
    LowPass low_;
};

// One shaped tone: an oscillator through an envelope, with an optional pitch
// sweep, vibrato, a detuned twin for a fuller sound, and filters whose cutoff
// may glide over the note. Frequencies of 0 switch a feature off.
struct Tone {
    Wave wave = Wave::sine;
    float frequency = 440.0f;
    float endFrequency = 0.0f; // glide target; 0: no glide
    float glideTime = 0.0f;    // seconds of the glide; 0: over the whole note
    float hold = 0.1f;         // seconds before the release starts
    Adsr envelope{};
    float gain = 1.0f;
    float pulseWidth = 0.5f;
    float detuneCents = 0.0f;  // a second oscillator this far above; 0: none
    float vibratoRate = 0.0f;  // Hz
    float vibratoDepth = 0.0f; // semitones either way
    float lowPass = 0.0f;      // cutoff in Hz at the start; 0: none
    float lowPassEnd = 0.0f;   // cutoff at the end of the sound; 0: fixed
    float highPass = 0.0f;     // cutoff in Hz at the start; 0: none
    float highPassEnd = 0.0f;  // cutoff at the end of the sound; 0: fixed
    int filterPoles = 1;       // 1: 6 dB per octave; 2: each filter twice, 12 dB per octave
    std::uint32_t seed = 1;    // for noise
};

// The tone's samples, its full length (hold plus release).
[[nodiscard]] Samples render(const Tone& tone);
// Renders the tone and mixes it into `into` starting at atSeconds.
void add(Samples& into, const Tone& tone, double atSeconds);

// Adds `from` times gain into `into` starting at sample `at`, growing `into`
// as needed.
void mix(Samples& into, std::span<const float> from, std::size_t at, float gain = 1.0f);
// The same into a loop of fixed length: what runs past the end comes round
// to the beginning, so tails ring on across the loop point.
void mixWrapped(std::span<float> loop, std::span<const float> from, std::size_t at, float gain = 1.0f);

// Echo: copies of the sound every delay seconds, each feedback times the
// previous one, `taps` copies. The plain form grows the sound by the echoes;
// the wrapped form keeps the length and brings echoes round like mixWrapped.
void echo(Samples& samples, double delaySeconds, float feedback, int taps);
void echoWrapped(std::span<float> loop, double delaySeconds, float feedback, int taps);

// Largest absolute sample, and root mean square.
[[nodiscard]] float peak(std::span<const float> samples) noexcept;
[[nodiscard]] float rms(std::span<const float> samples) noexcept;
// Scales the sound so that its peak is at peakDb (for example -3); returns the
// gain used (1 for silence, which stays silent).
float normalize(std::span<float> samples, float peakDb) noexcept;
void scale(std::span<float> samples, float gain) noexcept;
// Gentle saturation, tanh(drive x) / tanh(drive): rounds off the sharpest
// peaks of noisy, percussive sounds so that they sound fuller for their peak
// level. Samples inside -1..1 stay inside; drive is clamped to at least 0.1.
void saturate(std::span<float> samples, float drive) noexcept;

// Smooth (raised cosine) fades over the first or last seconds of the sound.
void fadeIn(std::span<float> samples, double seconds) noexcept;
void fadeOut(std::span<float> samples, double seconds) noexcept;

// 16-bit samples, clipped at full scale.
[[nodiscard]] std::vector<std::int16_t> toInt16(std::span<const float> samples);
// Interleaved stereo (left, right, left, ...): a mono sound placed by pan from
// -1 (left) to 1 (right) at equal power, or two channels woven together
// (the shorter padded with silence).
[[nodiscard]] Samples toStereo(std::span<const float> mono, float pan);
[[nodiscard]] Samples interleave(std::span<const float> left, std::span<const float> right);

} // namespace content::synth
