// The sound device, opened once for the whole run on SDL2_mixer (44100 Hz,
// stereo, 32 mixing channels so that many sources sound at once).
//
// When there is no device (headless runs, tests, or opening failed) the game
// still works the same way, only silently: sources keep their state and a
// playing source stops being "playing" once its clip's length has passed on
// the engine's unscaled clock, just as a real device would play it out. With
// SDL_AUDIODRIVER=dummy the device opens and mixes without making a sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

class Audio {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kMixingChannels = 32;

    // Opens the device unless it is open already or the audio is headless.
    // True when a device plays; false (with error() saying why, and logged)
    // when the game goes on silently.
    static bool open();
    // Stops every sound and closes the device; sources go on silently.
    static void close();
    // True while a device is open.
    [[nodiscard]] static bool isOpen() noexcept;
    // Why the last open() failed, empty when it did not.
    [[nodiscard]] static const std::string& error() noexcept;

    // Headless audio never opens a device; turning it on closes an open one.
    static void setHeadless(bool headless);
    [[nodiscard]] static bool headless() noexcept;

    // Counts device openings; clips remake their sound data for a new device.
    [[nodiscard]] static std::uint64_t deviceGeneration() noexcept;

    // One sound started on a mixing channel by AudioSource. A voice is
    // forgotten by the device when its channel is given to a later sound.
    struct Voice {
        int channel = -1;
        std::uint64_t token = 0;
    };
    // Starts the clip on a free channel at volume 0..1, looping forever or once.
    // Returns a voice with channel -1 when nothing could be started (no device,
    // no free channel, undecodable clip).
    static Voice play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    [[nodiscard]] static bool isPlaying(const Voice& voice);
    static void stop(const Voice& voice);
    static void setVolume(const Voice& voice, float volume);
};

} // namespace engine
