#include "content/audio/SoundLibrary.h"

#include "content/audio/SoundRecipes.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

#include <array>
#include <chrono>
#include <string>

namespace content {
namespace {

struct Recipe {
    std::string_view name;
    synth::Samples (*make)();
    float peakDb; // the level the clip's loudest sample is set to
    bool loop;
};

// Peak levels, chosen by measuring each sound's level in the band the ear
// hears best (300 Hz to 5 kHz) so that sounds of one kind come out about
// equally loud: interface sounds and jingles loudest, the music under them,
// and the battle sounds, many of which can sound at once, lower still. Sounds
// rich in steady tones are louder for their peak than noisy or percussive
// ones, hence the spread.
constexpr Recipe kRecipes[] = {
    {sound::kMainBgm, recipes::mainBgm, -5.0f, true},
    {sound::kBattleBgm, recipes::battleBgm, -3.5f, true},
    {sound::kBtnClick, recipes::btnClick, -3.0f, false},
    {sound::kPopup, recipes::popup, -5.0f, false},
    {sound::kBtnOpen, recipes::btnOpen, -4.0f, false},
    {sound::kClickCard, recipes::clickCard, -3.0f, false},
    {sound::kPutCard, recipes::putCard, -3.0f, false},
    {sound::kOpenCardUI, recipes::openCardUI, -4.0f, false},
    {sound::kOpenCheckUI, recipes::openCheckUI, -4.0f, false},
    {sound::kOpenLevelUI, recipes::openLevelUI, -3.0f, false},
    {sound::kSatrtGame, recipes::satrtGame, -3.0f, false},
    {sound::kSoliderDied, recipes::soliderDied, -8.0f, false},
    {sound::kWinSound, recipes::winSound, -3.0f, false},
    {sound::kLoseSound, recipes::loseSound, -6.0f, false},
    {sound::kAttackSword, recipes::attackSword, -7.0f, false},
    {sound::kAttackAxe, recipes::attackAxe, -5.0f, false},
    {sound::kAttackBow, recipes::attackBow, -7.0f, false},
    {sound::kAttackMagic, recipes::attackMagic, -12.0f, false},
    {sound::kArrowFly, recipes::arrowFly, -7.0f, false},
    {sound::kMagicFly, recipes::magicFly, -11.0f, false},
    {sound::kImpact, recipes::impact, -6.0f, false},
    {sound::kBlast, recipes::blast, -5.0f, false},
    {sound::kSmoke, recipes::smoke, -8.0f, false},
};

constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kRecipes)> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = kRecipes[i].name;
    return names;
}();

// Seconds of the short fades that make sure a one-shot starts and ends in
// silence whatever its recipe does (too short to soften a sound).
constexpr double kEdgeFadeIn = 0.001;
constexpr double kEdgeFadeOut = 0.004;

} // namespace

SoundLibrary::SoundLibrary() {
    const auto start = std::chrono::steady_clock::now();
    entries_.reserve(std::size(kRecipes));
    for (const Recipe& r : kRecipes) {
        Entry e;
        e.name = r.name;
        e.loop = r.loop;
        e.samples = r.make();
        if (!r.loop) {
            synth::fadeIn(e.samples, kEdgeFadeIn);
            synth::fadeOut(e.samples, kEdgeFadeOut);
        }
        synth::normalize(e.samples, r.peakDb);
        e.clip = engine::AudioClip::fromSamples(std::span<const float>(e.samples), synth::kSampleRate,
                                                std::string(r.name));
        entries_.push_back(std::move(e));
    }
    buildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

SoundLibrary::~SoundLibrary() = default;

const SoundLibrary& SoundLibrary::shared() {
    static const SoundLibrary library;
    return library;
}

std::span<const std::string_view> SoundLibrary::names() noexcept {
    return kNames;
}

const SoundLibrary::Entry* SoundLibrary::find(std::string_view name) const noexcept {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

std::shared_ptr<engine::AudioClip> SoundLibrary::clip(std::string_view name) const {
    if (const Entry* e = find(name)) return e->clip;
    engine::log::write("no sound named " + std::string(name));
    return nullptr;
}

std::span<const float> SoundLibrary::samples(std::string_view name) const {
    if (const Entry* e = find(name)) return e->samples;
    return {};
}

bool SoundLibrary::isLoop(std::string_view name) const noexcept {
    const Entry* e = find(name);
    return e && e->loop;
}

} // namespace content
