// A sound that audio sources play: loaded from a WAV or OGG file, or made from
// mono samples computed in code (the game synthesises most of its sounds).
// Clips are shared: every source playing one holds it, so a clip outlives the
// sounds made from it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file at path (WAV, or OGG and the other formats SDL2_mixer reads).
    // nullptr, and a log line, when it cannot be read or decoded. Without a
    // device only WAV files tell their length; others count as length 0 until
    // a device opens.
    [[nodiscard]] static std::shared_ptr<AudioClip> load(const std::string& path);
    // A shipped resource by path without extension ("sound/click"): tries the
    // path as given, then with ".ogg" and ".wav".
    [[nodiscard]] static std::shared_ptr<AudioClip> loadResource(const std::string& path);
    // Mono samples at sampleRate samples per second. Float samples run from -1
    // to 1 (values outside are clipped). nullptr when sampleRate is not positive.
    [[nodiscard]] static std::shared_ptr<AudioClip> fromSamples(std::span<const float> samples,
                                                                int sampleRate, std::string name = {});
    [[nodiscard]] static std::shared_ptr<AudioClip> fromSamples(std::span<const std::int16_t> samples,
                                                                int sampleRate, std::string name = {});

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // Seconds the clip plays for.
    [[nodiscard]] float length() const noexcept { return length_; }

    // The clip's sound in the open device's format, made on first use for each
    // device; nullptr when no device is open or the data cannot be decoded.
    [[nodiscard]] Mix_Chunk* chunk() const;

private:
    AudioClip(std::string name, std::vector<std::uint8_t> data, float length);
    void freeChunk() const;

    std::string name_;
    std::vector<std::uint8_t> data_; // the encoded file (a WAV for sample clips)
    mutable float length_ = 0.0f;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable std::uint64_t chunkGeneration_ = 0;
};

} // namespace engine
