/*
 * Plays clips on the channels of one SDL2_mixer device, with everything it knows held in a single
 * static State. play pairs the channel the mixer picks with a fresh token, and stop, isPlaying and
 * setVolume act only while that token still owns the channel, so an outdated voice does nothing.
 * Nothing plays until open has succeeded, and close silences the mixer before it lets go of the
 * clips.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

struct State {
    bool open = false;
    bool headless = false;
    std::string error;
    // Rises with each successful open, so a clip can tell that its chunk was made for an earlier
    // device.
    std::uint64_t generation = 0;
    // Starts at 1 because token 0 marks a channel nobody owns. Closing does not reset it, so a
    // voice from before a reopening never matches a new one.
    std::uint64_t nextToken = 1;
    // Which voice each channel plays, and the clip it plays, so that a clip
    // is never freed while the mixer may still read it.
    std::array<std::uint64_t, Audio::kMixingChannels> owner{};
    std::array<std::shared_ptr<const AudioClip>, Audio::kMixingChannels> playing{};
};

State& state() {
    static State s;
    return s;
}

int mixVolume(float volume) {
    // Written as a negated test so that NaN gives silence too. Otherwise 0..1 maps to the mixer's
    // 0..128: 0.5 becomes 64, and 3.0 is capped at 128.
    if (!(volume > 0.0f)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

bool owns(const Audio::Voice& v) {
    const State& s = state();
    return s.open && v.channel >= 0 && v.channel < Audio::kMixingChannels && v.token != 0 &&
           s.owner[static_cast<std::size_t>(v.channel)] == v.token;
}

bool fail(const std::string& why) {
    state().error = why;
    log::write("sound is off: " + why);
    return false;
}

} // namespace

bool Audio::open() {
    State& s = state();
    if (s.open) return true;
    if (s.headless) return false;
    s.error.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail(std::string("no audio device (") + SDL_GetError() + ")");
    // OGG support is optional: WAV always works.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, 1024) != 0) {
        // The reason is read before the clean-up calls, which could replace SDL's error text.
        const std::string why = std::string("cannot open the audio device (") + Mix_GetError() + ")";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    Mix_AllocateChannels(kMixingChannels);
    s.open = true;
    ++s.generation;
    s.owner.fill(0);
    return true;
}

void Audio::close() {
    State& s = state();
    if (!s.open) return;
    // Must come before the clips are released: dropping the last reference to a clip frees the
    // chunk a channel may be reading.
    Mix_HaltChannel(-1);
    s.owner.fill(0);
    for (auto& clip : s.playing)
        clip.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
}

bool Audio::isOpen() noexcept {
    return state().open;
}
const std::string& Audio::error() noexcept {
    return state().error;
}

void Audio::setHeadless(bool headless) {
    state().headless = headless;
    if (headless) close();
}

bool Audio::headless() noexcept {
    return state().headless;
}
std::uint64_t Audio::deviceGeneration() noexcept {
    return state().generation;
}

Audio::Voice Audio::play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    State& s = state();
    if (!s.open || !clip) return {};
    Mix_Chunk* chunk = clip->chunk();
    if (!chunk) return {};
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kMixingChannels) {
        if (channel >= 0) Mix_HaltChannel(channel);
        return {};
    }
    Mix_Volume(channel, mixVolume(volume));
    const auto c = static_cast<std::size_t>(channel);
    // The channel now plays the new chunk, so the clip it played before may go.
    s.playing[c] = clip;
    // Overwriting the token is what retires the channel's earlier voice: if it held token 7 and
    // now gets 12, calls with 7 are ignored.
    s.owner[c] = s.nextToken++;
    return {channel, s.owner[c]};
}

bool Audio::isPlaying(const Voice& voice) {
    // A sound that runs out keeps its token, so ownership alone does not mean it is still heard.
    return owns(voice) && Mix_Playing(voice.channel) != 0;
}

void Audio::stop(const Voice& voice) {
    if (!owns(voice)) return;
    Mix_HaltChannel(voice.channel);
    const auto c = static_cast<std::size_t>(voice.channel);
    state().owner[c] = 0;
    state().playing[c].reset();
}

void Audio::setVolume(const Voice& voice, float volume) {
    if (owns(voice)) Mix_Volume(voice.channel, mixVolume(volume));
}

} // namespace engine
