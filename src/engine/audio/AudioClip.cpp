/*
 * Keeps each sound as encoded bytes and decodes them into a mixer chunk when a device first needs
 * it. Files are stored as read and samples are wrapped in a WAV in memory, so both kinds go
 * through chunk(). That method is const but updates the cached chunk, its device generation and,
 * if still unknown, the length. Lengths otherwise come from the WAV data or the sample count,
 * which needs no device.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Little-endian writers into a buffer of known size.
void put16(std::uint8_t* at, std::uint16_t v) {
    // The low byte goes first whatever the machine's own byte order: 0x1234 is stored as 34 12.
    at[0] = static_cast<std::uint8_t>(v & 0xff);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}

// Copies exactly four characters and no terminator, so tag must have at least four.
void putTag(std::uint8_t* at, const char* tag) {
    std::memcpy(at, tag, 4);
}

// A 16-bit mono PCM WAV file in memory; SDL2_mixer converts it to the device's
// format when the clip is first played.
std::vector<std::uint8_t> monoWav(std::span<const std::int16_t> samples, int sampleRate) {
    // 12 bytes of RIFF header, 24 of format block with its heading, and 8 of data heading.
    constexpr std::size_t kHeader = 44;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<std::uint8_t> out(kHeader + dataBytes);
    std::uint8_t* p = out.data();
    putTag(p + 0, "RIFF");
    // Counts what follows the first 8 bytes, which is 44 - 8 plus the samples. For 100 samples the
    // data is 200 bytes, this field 236 and the whole buffer 244.
    put32(p + 4, 36 + dataBytes);
    putTag(p + 8, "WAVE");
    putTag(p + 12, "fmt ");
    put32(p + 16, 16);       // size of the format block
    put16(p + 20, 1);        // integer PCM
    put16(p + 22, 1);        // one channel
    put32(p + 24, rate);     // frames per second
    put32(p + 28, rate * 2); // bytes per second
    put16(p + 32, 2);        // bytes per frame
    put16(p + 34, 16);       // bits per sample
    putTag(p + 36, "data");
    put32(p + 40, dataBytes);
    // The cast keeps the bit pattern of negative samples: -1 becomes 0xffff, as signed 16-bit PCM
    // expects.
    for (std::size_t i = 0; i < samples.size(); ++i)
        put16(p + kHeader + 2 * i, static_cast<std::uint16_t>(samples[i]));
    return out;
}

// Seconds of sound in a WAV file, read without a device; a negative value when
// the data is no WAV SDL can read.
float wavLength(const std::vector<std::uint8_t>& data) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The argument 1 makes SDL close the stream, also on failure, so it must not be closed again
    // here.
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &bytes)) return -1.0f;
    SDL_FreeWAV(buffer);
    const int frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
    if (frameBytes <= 0 || format.freq <= 0) return -1.0f;
    // Whole frames over the rate: 176400 bytes of 16-bit stereo are 44100 frames of 4 bytes, or 1
    // second at 44100 Hz.
    return static_cast<float>(bytes / static_cast<Uint32>(frameBytes)) / static_cast<float>(format.freq);
}

// Seconds of sound in a chunk made for the open device.
float chunkLength(const Mix_Chunk* chunk) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The chunk's bytes are already in the device's format, so they are measured by the device's
    // specification and not the file's.
    if (!chunk || !Mix_QuerySpec(&freq, &format, &channels)) return 0.0f;
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frameBytes <= 0 || freq <= 0) return 0.0f;
    return static_cast<float>(chunk->alen / static_cast<Uint32>(frameBytes)) / static_cast<float>(freq);
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // Only the last extension goes, so "sound/a.b.ogg" gives "a.b". A dot in first place stays, or
    // the name would end up empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<std::uint8_t> data, float length)
    : name_(std::move(name)), data_(std::move(data)), length_(length) {}

AudioClip::~AudioClip() {
    freeChunk();
}

void AudioClip::freeChunk() const {
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
}

Mix_Chunk* AudioClip::chunk() const {
    if (!Audio::isOpen() || data_.empty()) return nullptr;
    const std::uint64_t generation = Audio::deviceGeneration();
    // A failed decode is remembered as well: chunk_ is then null and is returned without a new
    // attempt or log line until another device opens. The initial generation 0 never matches,
    // because an open device has at least 1.
    if (chunkGeneration_ == generation) return chunk_;
    freeChunk();
    chunkGeneration_ = generation;
    // The stream is closed here rather than by SDL2_mixer, which forgets to on
    // some decoding errors.
    SDL_RWops* rw = SDL_RWFromConstMem(data_.data(), static_cast<int>(data_.size()));
    chunk_ = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk_) {
        log::write("cannot decode the sound " + name_ + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    // Formats other than WAV only tell their length once decoded.
    if (length_ <= 0.0f) length_ = chunkLength(chunk_);
    return chunk_;
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
    const auto text = storage::readTextFile(path);
    if (!text) {
        log::write("cannot read the sound file " + path);
        return nullptr;
    }
    if (text->empty()) {
        log::write("the sound file " + path + " is empty");
        return nullptr;
    }
    std::vector<std::uint8_t> data(text->begin(), text->end());
    float length = wavLength(data);
    // An unreadable length of -1 is stored as 0, which chunk() takes as the sign to fill it in
    // after decoding.
    std::shared_ptr<AudioClip> clip(new AudioClip(baseName(path), std::move(data), std::max(length, 0.0f)));
    // With a device open the data is decoded right away, so a broken file fails here and not at
    // its first play. Without one, data that is no WAV is still accepted.
    if (Audio::isOpen()) {
        if (!clip->chunk()) return nullptr; // logged
    } else if (length < 0.0f) {
        log::write("the sound file " + path + " is no WAV file: its length is unknown until sound is on");
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::loadResource(const std::string& path) {
    static const char* const kExts[] = {"", ".ogg", ".wav", nullptr};
    const auto file = storage::Resources::find(path, kExts);
    if (!file) {
        log::write("no sound resource " + path);
        return nullptr;
    }
    auto clip = load(*file);
    // The name follows the path asked for, not the file that was found.
    if (clip) clip->name_ = baseName(path);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::span<const std::int16_t> samples, int sampleRate,
                                                  std::string name) {
    if (sampleRate <= 0) {
        log::write("cannot make the sound " + name + ": sample rate " + std::to_string(sampleRate));
        return nullptr;
    }
    // Divided as double, since a float cannot hold every large sample count exactly. 22050 samples
    // at 44100 give 0.5 seconds.
    const float length = static_cast<float>(static_cast<double>(samples.size()) / sampleRate);
    std::vector<std::uint8_t> data;
    // No samples leave the data empty: the clip is valid with length 0, but chunk() returns
    // nullptr for it.
    if (!samples.empty()) data = monoWav(samples, sampleRate);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(data), length));
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::span<const float> samples, int sampleRate,
                                                  std::string name) {
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        if (!(s == s)) return std::int16_t{0}; // NaN is silence
        // Scaling by 32767 keeps both ends within 16 bits: 1 gives 32767, -1 gives -32767 and 0.5
        // gives 16384. Clamping first stops louder values from wrapping round.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return fromSamples(std::span<const std::int16_t>(pcm), sampleRate, std::move(name));
}

} // namespace engine
