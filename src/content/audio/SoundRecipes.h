// The recipes of the game's sounds, one function per clip of the sound
// library (see SoundLibrary.h for what each sounds like). Each returns the raw
// mono samples at 44100 Hz; the library sets the final level.
#pragma once

#include "content/audio/Sequencer.h"
#include "content/audio/Synth.h"

namespace content::recipes {

// Interface sounds and jingles.
[[nodiscard]] synth::Samples btnClick();
[[nodiscard]] synth::Samples popup();
[[nodiscard]] synth::Samples btnOpen();
[[nodiscard]] synth::Samples clickCard();
[[nodiscard]] synth::Samples putCard();
[[nodiscard]] synth::Samples openCardUI();
[[nodiscard]] synth::Samples openCheckUI();
[[nodiscard]] synth::Samples openLevelUI();
[[nodiscard]] synth::Samples satrtGame();
[[nodiscard]] synth::Samples soliderDied();
[[nodiscard]] synth::Samples winSound();
[[nodiscard]] synth::Samples loseSound();

// Battle sounds.
[[nodiscard]] synth::Samples attackSword();
[[nodiscard]] synth::Samples attackAxe();
[[nodiscard]] synth::Samples attackBow();
[[nodiscard]] synth::Samples attackMagic();
[[nodiscard]] synth::Samples arrowFly();
[[nodiscard]] synth::Samples magicFly();
[[nodiscard]] synth::Samples impact();
[[nodiscard]] synth::Samples blast();
[[nodiscard]] synth::Samples smoke();

// The two music loops, as songs (their tempo and bars fix the loop length)
// and rendered.
[[nodiscard]] synth::Song menuSong();
[[nodiscard]] synth::Song battleSong();
[[nodiscard]] synth::Samples mainBgm();
[[nodiscard]] synth::Samples battleBgm();

} // namespace content::recipes
