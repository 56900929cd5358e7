// Every sound of the game, synthesised once by our own code when the library
// is made, and handed out as engine clips by name.
//
// Names of the sound manager's clips (the manager's field names):
//   mainBgm      menu music, a seamless loop of 8 bars
//   battleBgm    battle music, a seamless loop of 8 bars
//   btnClick     button click: a soft, short pop
//   Popup        a pop-up panel opens: a rising bloop
//   btnOpen      two-note chime (no screen plays it)
//   clickCard    a card is picked: a light flick with a pluck
//   putCard      a card goes into the battle queue: a wooden knock and a chime
//   openCardUI   the card page opens: a soft whoosh and a rising arpeggio
//   openCheckUI  the stage page opens: a marimba run
//   openLevelUI  the upgrade page opens: a quick sparkling arpeggio
//   satrtGame    the start button enters a battle: a short fanfare
//   soliderDied  a soldier falls: a soft falling bwoop with a puff (the
//                game's death sound; no screen plays it)
//   winSound     victory jingle
//   loseSound    a gentle, comic "wah wah" falling phrase
//
// Battle sounds, for the unit, projectile and effect templates:
//   unitAttack_sword  sword swing: a swish and a light clink (a unit's attack clip)
//   unitAttack_axe    axe chop: a heavier whoosh and a thud
//   unitAttack_bow    bow release: a short string twang
//   unitAttack_magic  spell cast: a rising shimmer
//   arrowFly          flight sound of arrows: an airy whistle
//   magicFly          flight sound of magic projectiles: a sparkling hum
//   impact            arrival of a magic projectile: a soft thump and crackle
//   blast             area blast of exploding projectiles: a bigger, deeper boom
//   smoke             death smoke: a soft poof
//
// Every clip peaks at -3 dBFS or below. The battle sounds, which pile up when
// many units fight at once, sit lower than the interface sounds. One-shots
// start and end in silence; the two loops end exactly on a bar boundary with
// their tails folded back onto the beginning, so they repeat without a click.
#pragma once

#include "content/audio/Synth.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

namespace content {

namespace sound {
inline constexpr std::string_view kMainBgm = "mainBgm";
inline constexpr std::string_view kBattleBgm = "battleBgm";
inline constexpr std::string_view kBtnClick = "btnClick";
inline constexpr std::string_view kPopup = "Popup";
inline constexpr std::string_view kBtnOpen = "btnOpen";
inline constexpr std::string_view kClickCard = "clickCard";
inline constexpr std::string_view kPutCard = "putCard";
inline constexpr std::string_view kOpenCardUI = "openCardUI";
inline constexpr std::string_view kOpenCheckUI = "openCheckUI";
inline constexpr std::string_view kOpenLevelUI = "openLevelUI";
inline constexpr std::string_view kSatrtGame = "satrtGame";
inline constexpr std::string_view kSoliderDied = "soliderDied";
inline constexpr std::string_view kWinSound = "winSound";
inline constexpr std::string_view kLoseSound = "loseSound";
inline constexpr std::string_view kAttackSword = "unitAttack_sword";
inline constexpr std::string_view kAttackAxe = "unitAttack_axe";
inline constexpr std::string_view kAttackBow = "unitAttack_bow";
inline constexpr std::string_view kAttackMagic = "unitAttack_magic";
inline constexpr std::string_view kArrowFly = "arrowFly";
inline constexpr std::string_view kMagicFly = "magicFly";
inline constexpr std::string_view kImpact = "impact";
inline constexpr std::string_view kBlast = "blast";
inline constexpr std::string_view kSmoke = "smoke";
} // namespace sound

class SoundLibrary {
public:
    // Synthesises every clip (about a tenth of a second in a release build).
    SoundLibrary();
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // The one library of the run, made on first use; call it at start-up so
    // that the synthesis does not fall in the middle of play.
    [[nodiscard]] static const SoundLibrary& shared();

    // Every clip name, in a fixed order.
    [[nodiscard]] static std::span<const std::string_view> names() noexcept;

    // The clip by name, the same shared clip on every call; nullptr, and a
    // log line, for an unknown name.
    [[nodiscard]] std::shared_ptr<engine::AudioClip> clip(std::string_view name) const;
    // The samples the clip was made from (mono, 44100 Hz); empty when unknown.
    [[nodiscard]] std::span<const float> samples(std::string_view name) const;
    // Whether the clip is one of the music loops.
    [[nodiscard]] bool isLoop(std::string_view name) const noexcept;

    // Seconds the synthesis took when the library was made.
    [[nodiscard]] double buildSeconds() const noexcept { return buildSeconds_; }

private:
    struct Entry {
        std::string_view name;
        bool loop = false;
        synth::Samples samples;
        std::shared_ptr<engine::AudioClip> clip;
    };
    [[nodiscard]] const Entry* find(std::string_view name) const noexcept;

    std::vector<Entry> entries_;
    double buildSeconds_ = 0.0;
};

} // namespace content
