/*
 * Turns Tone descriptions into sample buffers and supplies the arithmetic that combines, levels
 * and converts those buffers. render() sizes a buffer from the envelope, then runs oscillator,
 * filters and gain over it in a loop built separately for each waveform; add() mixes such a result
 * into a longer sound. Phase, noise and filter memory live in objects made afresh for each render,
 * so calls share nothing and equal tones give equal samples. Within a render the samples must be
 * produced in order, because each depends on the state left by the one before.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A cutoff that glides from start to end over the sound, or stays fixed.
float cutoffAt(float start, float end, float t, float total) noexcept {
    return end > 0.0f ? sweep(start, end, t, total) : start;
}

} // namespace

std::size_t samplesFor(double seconds) noexcept {
    // The negated test also catches NaN, and a negative time gives 0 instead of wrapping round to
    // a huge unsigned count.
    if (!(seconds > 0.0)) return 0;
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

double secondsOf(std::size_t samples) noexcept {
    return static_cast<double>(samples) / kSampleRate;
}

float dbToGain(float db) noexcept {
    return std::pow(10.0f, db / 20.0f);
}

float gainToDb(float gain) noexcept {
    return 20.0f * std::log10(gain);
}

float midiToFrequency(float note) noexcept {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Xorshift maps 0 to 0 for ever, which would make next() return a constant -1, so a zero seed is
// replaced.
Noise::Noise(std::uint32_t seed) noexcept : state_(seed ? seed : 0x9e3779b9u) {}

Oscillator::Oscillator(Wave wave, std::uint32_t seed) noexcept : wave_(wave), noise_(seed) {}

void Oscillator::setPulseWidth(float width) noexcept {
    pulseWidth_ = std::clamp(width, 0.05f, 0.95f);
}

void Oscillator::setFrequency(float frequency) noexcept {
    // Half a cycle per sample is the highest pitch the sample rate can carry. A step this small
    // also lets nextAs() wrap the phase with a single subtraction.
    step_ = std::clamp(static_cast<double>(frequency) / kSampleRate, 0.0, 0.5);
}

// The release starts from whatever level the note had reached, so letting go early causes no jump.
// With attack 0.1 and hold 0.05 the note is let go at 0.5, and halfway through the release it is
// at 0.5 x 0.25 = 0.125.
float Adsr::level(float t, float hold) const noexcept {
    if (t < 0.0f) return 0.0f;
    // The level of a note still held at time u.
    auto held = [this](float u) {
        if (u < attack) return u / attack; // attack > u >= 0, so attack > 0
        u -= attack;
        // With decay 0 this test fails, since u is not negative here, and the division is never
        // reached.
        if (u < decay) {
            const float x = 1.0f - u / decay;
            return sustain + (1.0f - sustain) * x * x;
        }
        return sustain;
    };
    if (t < hold) return held(t);
    const float r = t - hold;
    if (!(release > 0.0f) || r >= release) return 0.0f;
    const float x = 1.0f - r / release;
    return held(hold) * x * x;
}

// Equal times multiply the pitch by equal ratios: from 400 to 100 Hz, the halfway point is 200 Hz,
// not 250. Both frequencies must be above 0 for the ratio to make sense.
float sweep(float from, float to, float t, float duration) noexcept {
    if (!(duration > 0.0f) || t >= duration) return to;
    if (t <= 0.0f) return from;
    return from * std::pow(to / from, t / duration);
}

void LowPass::setCutoff(float hz) noexcept {
    const float f = std::clamp(hz, 1.0f, 0.49f * kSampleRate);
    // The share of the gap to the input that the filter closes per sample, about 0.13 at 1000 Hz.
    // The clamp keeps it between 0 and 1, so the output never overshoots its input.
    a_ = 1.0f - std::exp(static_cast<float>(-kTwoPi) * f / kSampleRate);
}

namespace {

// The sample loop of render() for one wave.
template <Wave W> void renderWave(const Tone& tone, std::span<float> out) {
    const float total = tone.envelope.length(tone.hold);
    Oscillator osc(W, tone.seed);
    // The twin needs a different seed, or a detuned noise tone would just average two identical
    // streams.
    Oscillator twin(W, tone.seed * 2654435761u + 1u);
    osc.setPulseWidth(tone.pulseWidth);
    twin.setPulseWidth(tone.pulseWidth);
    const bool detuned = tone.detuneCents != 0.0f;
    // There are 1200 cents in an octave, so 12 cents give a ratio of about 1.007: 440 Hz is paired
    // with about 443 Hz.
    const float twinRatio = std::pow(2.0f, tone.detuneCents / 1200.0f);
    const bool gliding = tone.endFrequency > 0.0f;
    const float glide = tone.glideTime > 0.0f ? tone.glideTime : total;
    const bool vibrato = tone.vibratoRate > 0.0f && tone.vibratoDepth != 0.0f;
    const bool lowOn = tone.lowPass > 0.0f;
    const bool highOn = tone.highPass > 0.0f;
    const bool lowGlides = lowOn && tone.lowPassEnd > 0.0f;
    const bool highGlides = highOn && tone.highPassEnd > 0.0f;
    const bool twoPoles = tone.filterPoles >= 2;
    LowPass low0(tone.lowPass), low1(tone.lowPass);
    HighPass high0(tone.highPass), high1(tone.highPass);
    // Pitch, vibrato, filter cutoffs and the envelope change slowly, so they
    // are worked out every kControl samples (0.36 ms); the envelope follows
    // straight lines between those points.
    constexpr std::size_t kControl = 16;
    const float gain = tone.gain;
    const std::size_t n = out.size();
    for (std::size_t start = 0; start < n; start += kControl) {
        const float t = static_cast<float>(secondsOf(start));
        float level = tone.envelope.level(t, tone.hold);
        // The slope aims at the envelope's value where the next block starts. Since level is read
        // afresh for each block, rounding from the repeated additions does not build up.
        const float levelStep =
            (tone.envelope.level(static_cast<float>(secondsOf(start + kControl)), tone.hold) - level) /
            kControl;
        float f = gliding ? sweep(tone.frequency, tone.endFrequency, t, glide) : tone.frequency;
        if (vibrato)
            f *= std::exp2(tone.vibratoDepth * static_cast<float>(std::sin(kTwoPi * tone.vibratoRate * t)) /
                           12.0f);
        osc.setFrequency(f);
        twin.setFrequency(f * twinRatio);
        // Changing the cutoff leaves the filter's memory alone, so the glide does not restart the
        // filter. It spans the whole sound, whatever glideTime says.
        if (lowGlides) {
            const float c = cutoffAt(tone.lowPass, tone.lowPassEnd, t, total);
            low0.setCutoff(c);
            low1.setCutoff(c);
        }
        if (highGlides) {
            const float c = cutoffAt(tone.highPass, tone.highPassEnd, t, total);
            high0.setCutoff(c);
            high1.setCutoff(c);
        }
        const std::size_t end = std::min(n, start + kControl);
        for (std::size_t i = start; i < end; ++i) {
            float v = osc.nextAs<W>();
            // Halving the sum keeps the pair within the range of a single oscillator.
            if (detuned) v = 0.5f * (v + twin.nextAs<W>());
            if (lowOn) {
                v = low0.process(v);
                if (twoPoles) v = low1.process(v);
            }
            if (highOn) {
                v = high0.process(v);
                if (twoPoles) v = high1.process(v);
            }
            out[i] = v * level * gain;
            level += levelStep;
        }
    }
}

} // namespace

Samples render(const Tone& tone) {
    Samples out(samplesFor(tone.envelope.length(tone.hold)));
    // The waveform is chosen once here, so the sample loop carries no switch.
    switch (tone.wave) {
    case Wave::sine:
        renderWave<Wave::sine>(tone, out);
        break;
    case Wave::square:
        renderWave<Wave::square>(tone, out);
        break;
    case Wave::saw:
        renderWave<Wave::saw>(tone, out);
        break;
    case Wave::triangle:
        renderWave<Wave::triangle>(tone, out);
        break;
    case Wave::noise:
        renderWave<Wave::noise>(tone, out);
        break;
    }
    return out;
}

void add(Samples& into, const Tone& tone, double atSeconds) {
    const Samples s = render(tone);
    mix(into, s, samplesFor(atSeconds));
}

void mix(Samples& into, std::span<const float> from, std::size_t at, float gain) {
    // Growing may move the buffer, so `from` must not be a view into `into`. Any gap before `at`
    // is filled with silence.
    if (into.size() < at + from.size()) into.resize(at + from.size(), 0.0f);
    for (std::size_t i = 0; i < from.size(); ++i)
        into[at + i] += from[i] * gain;
}

void mixWrapped(std::span<float> loop, std::span<const float> from, std::size_t at, float gain) {
    const std::size_t n = loop.size();
    if (n == 0) return;
    // In straight runs up to the end of the loop, then on from its start.
    std::size_t j = at % n;
    // After the first run, j restarts at 0. For a loop of 10 samples, 15 samples placed at 8 go in
    // as runs of 2, 10 and 3.
    for (std::size_t i = 0; i < from.size(); j = 0) {
        const std::size_t run = std::min(from.size() - i, n - j);
        for (std::size_t k = 0; k < run; ++k)
            loop[j + k] += from[i + k] * gain;
        i += run;
    }
}

void echo(Samples& samples, double delaySeconds, float feedback, int taps) {
    const std::size_t d = samplesFor(delaySeconds);
    if (d == 0 || taps <= 0) return;
    // The taps copy the untouched sound; reading from the buffer being mixed into would echo the
    // echoes too. With feedback 0.5 the copies come in at 0.5, 0.25 and 0.125.
    const Samples dry = samples;
    float g = 1.0f;
    for (int k = 1; k <= taps; ++k) {
        g *= feedback;
        mix(samples, dry, d * static_cast<std::size_t>(k), g);
    }
}

void echoWrapped(std::span<float> loop, double delaySeconds, float feedback, int taps) {
    const std::size_t d = samplesFor(delaySeconds);
    if (d == 0 || taps <= 0 || loop.empty()) return;
    const Samples dry(loop.begin(), loop.end());
    float g = 1.0f;
    for (int k = 1; k <= taps; ++k) {
        g *= feedback;
        mixWrapped(loop, dry, d * static_cast<std::size_t>(k), g);
    }
}

float peak(std::span<const float> samples) noexcept {
    float p = 0.0f;
    for (float s : samples)
        p = std::max(p, std::fabs(s));
    return p;
}

float rms(std::span<const float> samples) noexcept {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

// With a peak of 0.5 and a target of -20 dB the gain is 0.1 / 0.5 = 0.2. Fades belong before this
// call, as in SoundLibrary, because they can lower the peak measured here.
float normalize(std::span<float> samples, float peakDb) noexcept {
    const float p = peak(samples);
    if (!(p > 0.0f)) return 1.0f;
    const float g = dbToGain(peakDb) / p;
    scale(samples, g);
    return g;
}

void scale(std::span<float> samples, float gain) noexcept {
    for (float& s : samples)
        s *= gain;
}

void saturate(std::span<float> samples, float drive) noexcept {
    const float d = std::max(drive, 0.1f);
    // Maps an input of 1 back to 1. With drive 2, an input of 0.5 rises to about 0.79.
    const float norm = 1.0f / std::tanh(d);
    for (float& s : samples)
        s = std::tanh(d * s) * norm;
}

void fadeIn(std::span<float> samples, double seconds) noexcept {
    const std::size_t n = std::min(samplesFor(seconds), samples.size());
    for (std::size_t i = 0; i < n; ++i)
        samples[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / n));
}

void fadeOut(std::span<float> samples, double seconds) noexcept {
    // Using i + 1 below makes the last sample exactly 0, mirroring fadeIn(), whose first is 0.
    // Over 4 samples the gains are about 0.85, 0.5, 0.15 and 0.
    const std::size_t n = std::min(samplesFor(seconds), samples.size());
    const std::size_t start = samples.size() - n;
    for (std::size_t i = 0; i < n; ++i)
        samples[start + i] *=
            static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(i + 1) / n));
}

std::vector<std::int16_t> toInt16(std::span<const float> samples) {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        // Only NaN differs from itself; clamp would let it through to lround, which has no defined
        // result for it.
        if (!(s == s)) return std::int16_t{0};
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return out;
}

Samples toStereo(std::span<const float> mono, float pan) {
    // Pan becomes an angle from 0 to a quarter turn, so the squares of the two gains add up to 1.
    // The centre gives each side about 0.707.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    const auto left = static_cast<float>(std::cos(angle));
    const auto right = static_cast<float>(std::sin(angle));
    Samples out(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        out[2 * i] = mono[i] * left;
        out[2 * i + 1] = mono[i] * right;
    }
    return out;
}

Samples interleave(std::span<const float> left, std::span<const float> right) {
    const std::size_t n = std::max(left.size(), right.size());
    Samples out(n * 2, 0.0f);
    for (std::size_t i = 0; i < left.size(); ++i)
        out[2 * i] = left[i];
    for (std::size_t i = 0; i < right.size(); ++i)
        out[2 * i + 1] = right[i];
    return out;
}

} // namespace content::synth
