/*
 * Runs one main sound and a list of one-shots, each a Playback that start() ties either to a
 * device voice or, when none is given, to an end time on the unscaled clock. That choice is made
 * once per sound, and sounding() and halt() follow it afterwards.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {
namespace {

// Sound plays in real time whatever the game's time scale, so silent playback
// is timed on the unscaled clock.
double now() {
    Engine* e = Engine::currentIfAny();
    return e ? e->clock().unscaledTime() : 0.0;
}

float clampVolume(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
} // NaN is 0 too

} // namespace

AudioSource::~AudioSource() {
    stop();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (hasMain_) {
        halt(main_);
        hasMain_ = false;
    }
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = clampVolume(volume);
    // The sound's own scale is applied again: volume 0.5 with scale 0.5 plays at 0.25. Silent
    // playbacks have no voice to adjust.
    if (hasMain_ && main_.onDevice) Audio::setVolume(main_.voice, volume_ * main_.volumeScale);
    for (const Playback& p : oneShots_)
        if (p.onDevice) Audio::setVolume(p.voice, volume_ * p.volumeScale);
}

bool AudioSource::canPlay() const {
    return enabled() && gameObject().activeInHierarchy();
}

AudioSource::Playback AudioSource::start(std::shared_ptr<AudioClip> clip, float volumeScale,
                                         bool loop) const {
    Playback p;
    p.loop = loop;
    p.volumeScale = volumeScale;
    p.voice = Audio::play(clip, volume_ * volumeScale, loop);
    p.onDevice = p.voice.channel >= 0;
    // Read after Audio::play, which may decode the clip and so learn its length. A 2.5 second clip
    // started at 10 ends at 12.5.
    p.end = now() + clip->length();
    p.clip = std::move(clip);
    return p;
}

bool AudioSource::sounding(const Playback& p) {
    if (p.onDevice) return Audio::isPlaying(p.voice);
    // A silent loop has no end time to reach, but a clip of length 0 never counts as sounding.
    return p.loop ? p.clip->length() > 0.0f : now() < p.end;
}

void AudioSource::halt(Playback& p) {
    if (p.onDevice) Audio::stop(p.voice);
    p.clip.reset();
}

void AudioSource::play() {
    if (!clip_ || !canPlay()) return;
    // Stopping first frees the channel, so a restart can succeed even when all the others are
    // busy.
    if (hasMain_) halt(main_);
    main_ = start(clip_, 1.0f, loop_);
    hasMain_ = true;
}

void AudioSource::stop() {
    if (hasMain_) halt(main_);
    hasMain_ = false;
    for (Playback& p : oneShots_)
        halt(p);
    oneShots_.clear();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !canPlay()) return;
    // Finished one-shots are dropped only here and in stop(), and they hold their clips until
    // then.
    std::erase_if(oneShots_, [](const Playback& p) { return !sounding(p); });
    oneShots_.push_back(start(std::move(clip), volumeScale > 0.0f ? volumeScale : 0.0f, false));
}

bool AudioSource::isPlaying() const {
    if (hasMain_ && sounding(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Playback& p) { return sounding(p); });
}

} // namespace engine
