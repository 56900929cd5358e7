// A component that plays clips from its object: the clip it holds (play, stop,
// loop, volume) and any number of one-shot sounds on top. Music and effects are
// both just sources. Without a sound device the source behaves the same, only
// silently (see Audio.h).
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const noexcept { return clip_; }
    // Giving a different clip stops the one playing.
    void setClip(std::shared_ptr<AudioClip> clip);

    // 0 to 1; other values are clamped. Applies at once, also to sounds playing.
    [[nodiscard]] float volume() const noexcept { return volume_; }
    void setVolume(float volume);

    // Whether play() repeats the clip until stopped. Takes effect at the next play().
    [[nodiscard]] bool loop() const noexcept { return loop_; }
    void setLoop(bool loop) noexcept { loop_ = loop; }

    // Plays the clip from its beginning, cutting off the clip if it was playing
    // (one-shots go on). Does nothing without a clip, or while the source is
    // disabled or its object inactive.
    void play();
    // Stops the clip and every one-shot.
    void stop();
    // Plays clip once at volume() x volumeScale, on top of whatever plays, without
    // changing clip(). Same conditions as play().
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // True while the clip or a one-shot is sounding.
    [[nodiscard]] bool isPlaying() const;

    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    struct Playback {
        Audio::Voice voice;
        bool onDevice = false; // false: silent, timed on the clock
        double end = 0.0;      // unscaled time the clip has played out (silent playback)
        bool loop = false;
        float volumeScale = 1.0f;
        std::shared_ptr<AudioClip> clip; // keeps the clip while it sounds
    };
    [[nodiscard]] bool canPlay() const;
    [[nodiscard]] Playback start(std::shared_ptr<AudioClip> clip, float volumeScale, bool loop) const;
    [[nodiscard]] static bool sounding(const Playback& p);
    static void halt(Playback& p);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool hasMain_ = false;
    Playback main_;
    std::vector<Playback> oneShots_;
};

} // namespace engine
