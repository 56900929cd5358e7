/*
 * Checks clips, sources and the output device, partly without a device, where playback runs on the
 * engine's clock, and partly on SDL_mixer, whose channels are then inspected directly. Clips are
 * short generated tones or small WAV files written to a temporary directory. Silent tests advance
 * time with te.steps and watch isPlaying, while device tests call Audio::open first and then play
 * in real time. Whether audio is open or headless is state shared by the whole process, so the
 * fixture resets it after each test.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/storage/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;

namespace {

// A clip of `seconds` of a quiet tone at 1000 samples per second.
std::shared_ptr<AudioClip> tone(float seconds, const char* name = "tone") {
    // A thousand samples per second keeps counts easy to predict: tone(0.05f) has 50 samples.
    // Rounding rather than truncating keeps a product just under a whole number from losing a
    // sample.
    const int rate = 1000;
    std::vector<float> s(static_cast<std::size_t>(std::lround(seconds * rate)));
    // The 0.2 amplitude stays well inside -1 to 1, so nothing is clipped. A phase step of 0.3
    // radians gives about 48 Hz at this rate.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.2f * std::sin(static_cast<float>(i) * 0.3f);
    return AudioClip::fromSamples(std::span<const float>(s), rate, name);
}

// A 16-bit mono WAV file with `frames` samples at `rate`.
void writeWav(const std::string& path, int frames, int rate) {
    // The two helpers copy integers in the machine's own byte order, which matches the
    // little-endian fields of a WAV file on a little-endian host.
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per mono sample. The 36 added below counts what follows the RIFF size field before
    // the samples: 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's header. With
    // 1500 frames, the sizes are 3000 and 3036.
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames) * 2;
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    // The format chunk holds 16 bytes: PCM, one channel, sample rate, bytes per second, bytes per
    // frame and bits per sample. The rate and the frame size must agree with the data, since a
    // reader derives the length from them.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (int i = 0; i < frames; ++i)
        u16(0);
}

// Every test leaves the audio as it found it: closed and not headless.
class AudioTest : public ::testing::Test {
protected:
    // Runs while te is still alive, so the device closes before the engine and its sources go
    // away. Leaving headless on would make Audio::open fail in whichever test runs next.
    void TearDown() override {
        Audio::close();
        Audio::setHeadless(false);
    }
    AudioSource* newSource(const char* name = "speaker") {
        return engine::GameObject::create(name)->addComponent<AudioSource>();
    }
    // As a member it exists before SetUp and the test body, so sources can be created at once, and
    // it is destroyed only after TearDown.
    testsupport::TestEngine te;
};

// ------------------------------------------------------------------ clips

TEST_F(AudioTest, ClipsFromSamplesLastTheirSampleCountOverTheRate) {
    struct Case {
        std::size_t samples;
        int rate;
        float seconds;
    };
    // The third case works out as 3000 / 8000 = 0.375 s. The last shows that no samples at all
    // still give a valid clip, of length zero, rather than null.
    const Case cases[] = {{22050, 22050, 1.0f}, {441, 44100, 0.01f}, {3000, 8000, 0.375f}, {0, 44100, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " at " << c.rate);
        // Both sample types get the same count and rate, so a length that depended on the size of
        // a sample would show up as a difference.
        const std::vector<float> f(c.samples, 0.1f);
        const std::vector<std::int16_t> i(c.samples, 100);
        auto a = AudioClip::fromSamples(std::span<const float>(f), c.rate, "f");
        auto b = AudioClip::fromSamples(std::span<const std::int16_t>(i), c.rate, "i");
        ASSERT_TRUE(a && b);
        EXPECT_FLOAT_EQ(a->length(), c.seconds);
        EXPECT_FLOAT_EQ(b->length(), c.seconds);
        EXPECT_EQ(a->name(), "f");
    }
}

TEST_F(AudioTest, ClipsNeedAPositiveSampleRate) {
    testsupport::LogCapture log;
    const std::vector<float> s(10, 0.0f);
    for (int rate : {0, -44100})
        EXPECT_EQ(AudioClip::fromSamples(std::span<const float>(s), rate, "bad"), nullptr);
    // One line for each refused rate, zero and negative, so a caller that gets null also finds a
    // reason in the log.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(AudioTest, FloatSamplesAreClippedAndScaledToSixteenBits) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
    // The byte count and sample positions checked below hold only for 16-bit stereo at 44100 Hz.
    // In another format the mixer data would be resampled or laid out differently, so the test
    // steps aside.
    if (freq != 44100 || format != AUDIO_S16SYS || channels != 2) GTEST_SKIP() << "device format differs";
    const std::vector<float> in = {
        1.0f, -1.0f, 2.0f, -3.0f, 0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    auto clip = AudioClip::fromSamples(std::span<const float>(in), 44100, "edge");
    Mix_Chunk* chunk = clip->chunk();
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(chunk->alen, in.size() * 2 * 2); // the same rate, now stereo
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    // Values are limited to -1..1, then scaled by 32767: 2.0 becomes 32767, -3.0 becomes -32767
    // and 0.5 becomes 16383.5, rounded to 16384. NaN must turn into silence, because converting it
    // to an integer directly is undefined.
    const std::int16_t want[] = {32767, -32767, 32767, -32767, 16384, 0, 0};
    // SDL's mono-to-stereo conversion may round the last bit.
    for (std::size_t k = 0; k < in.size(); ++k) {
        // Stereo samples are interleaved, so mono sample k lands at 2k for the left and 2k + 1 for
        // the right, with the same value in both.
        EXPECT_NEAR(pcm[2 * k], want[k], 2) << k;
        EXPECT_NEAR(pcm[2 * k + 1], want[k], 2) << k;
    }
}

TEST_F(AudioTest, LoadingFiles) {
    testsupport::TempDir dir;
    const std::string wav = dir.file("click.wav");
    const std::string junk = dir.file("junk.wav");
    writeWav(wav, 1500, 6000);
    std::ofstream(junk) << "not a sound";

    // The silent pass has to come first: once the second pass opens the device, it stays open
    // until TearDown.
    for (bool device : {false, true}) {
        SCOPED_TRACE(device ? "with a device" : "silent");
        if (device) {
            ASSERT_TRUE(Audio::open()) << Audio::error();
        }
        // Starts after Audio::open, so messages from opening are not counted. The missing file and
        // the junk file must together account for at least two lines in both modes.
        testsupport::LogCapture log;
        auto clip = AudioClip::load(wav);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), "click");
        // 1500 frames at 6000 per second last 0.25 s, and the length must come out the same
        // whether or not a device is open.
        EXPECT_FLOAT_EQ(clip->length(), 0.25f);

        EXPECT_EQ(AudioClip::load(dir.file("missing.wav")), nullptr);
        auto bad = AudioClip::load(junk);
        if (device) {
            EXPECT_EQ(bad, nullptr); // cannot be decoded
        } else {
            // Without a device only WAV files can be checked; others wait for one.
            ASSERT_NE(bad, nullptr);
            EXPECT_EQ(bad->length(), 0.0f);
        }
        EXPECT_GE(log.lines().size(), 2u);
    }
}

TEST_F(AudioTest, LoadingAResourceTriesTheSoundExtensions) {
    testsupport::TempDir dir;
    const std::string oldRoot = engine::storage::Resources::root();
    engine::storage::Resources::setRoot(dir.path().string());
    writeWav(dir.file("beep.wav"), 100, 1000);
    auto clip = AudioClip::loadResource("beep");
    // Capturing begins only after "beep" has loaded, so the lines checked at the end can come only
    // from the failed lookup.
    testsupport::LogCapture log;
    auto none = AudioClip::loadResource("nothing");
    // The root is shared by the whole process. It is restored before the first ASSERT, since a
    // failing ASSERT returns from the test and would leave later tests pointing at a deleted
    // directory.
    engine::storage::Resources::setRoot(oldRoot);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(log.lines().empty());
}

// ------------------------------------------------- sources without a device

class SilentSourceTest : public AudioTest {
protected:
    void SetUp() override { Audio::setHeadless(true); }
};

// The empty error is what lets a caller tell chosen silence from a device that failed to open, as
// both make open return false.
TEST_F(SilentSourceTest, HeadlessNeverOpensADevice) {
    EXPECT_FALSE(Audio::open());
    EXPECT_FALSE(Audio::isOpen());
    EXPECT_TRUE(Audio::error().empty()) << "headless is no failure";
}

TEST_F(SilentSourceTest, APlayingClipStopsWhenItsLengthHasPassed) {
    auto* src = newSource();
    src->setClip(tone(0.1f));
    EXPECT_FALSE(src->isPlaying());
    src->play();
    EXPECT_TRUE(src->isPlaying());
    // A step is 0.02 s. The checks sit at 0.08 and 0.12 s, on either side of the 0.1 s length, and
    // avoid step five, where rounding could decide the result.
    te.steps(4); // 0.08 s
    EXPECT_TRUE(src->isPlaying());
    te.steps(2); // 0.12 s
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SilentSourceTest, PlayingAgainRestartsFromTheBeginning) {
    auto* src = newSource();
    src->setClip(tone(0.1f));
    src->play();
    te.steps(3);
    // Were this second start ignored, the clip would end 0.1 s after the first one and the next
    // check would fail.
    src->play();
    te.steps(4); // 0.14 s after the first start, 0.08 s after the second
    EXPECT_TRUE(src->isPlaying());
    te.steps(2);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SilentSourceTest, StopLoopAndClipChanges) {
    auto clip = tone(0.1f);
    auto* src = newSource();
    src->setClip(clip);

    src->setLoop(true);
    src->play();
    te.steps(50); // ten lengths
    EXPECT_TRUE(src->isPlaying()) << "a looping clip plays on";
    src->stop();
    EXPECT_FALSE(src->isPlaying());

    src->play();
    src->setClip(clip); // the same clip: nothing changes
    EXPECT_TRUE(src->isPlaying());
    src->setClip(tone(1.0f, "other")); // another clip stops the one playing
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->clip()->name(), "other");

    src->setClip(nullptr);
    src->play(); // nothing to play
    EXPECT_FALSE(src->isPlaying());
}

// NaN fails every ordered comparison, so a clamp made only of comparisons can pass it through. It
// must end as 0, a value the mixer can use.
TEST_F(SilentSourceTest, VolumeIsClampedToZeroToOne) {
    const struct {
        float given, kept;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    auto* src = newSource();
    EXPECT_EQ(src->volume(), 1.0f);
    for (const auto& c : cases) {
        src->setVolume(c.given);
        EXPECT_EQ(src->volume(), c.kept) << c.given;
    }
}

TEST_F(SilentSourceTest, OneShotsPlayOnTopWithoutTakingTheClip) {
    auto music = tone(1.0f, "music");
    auto* src = newSource();
    src->setClip(music);
    src->playOneShot(tone(0.1f, "shot"));
    EXPECT_EQ(src->clip(), music);
    // Play has not been called yet, so isPlaying must count one-shots as well as the source's own
    // clip.
    EXPECT_TRUE(src->isPlaying());
    src->play();
    src->playOneShot(tone(0.1f, "shot"));
    // Six steps are 0.12 s, which outlasts both 0.1 s shots but not the 1 s clip.
    te.steps(6);
    EXPECT_TRUE(src->isPlaying()) << "the clip still plays after the shots";
    src->stop();
    EXPECT_FALSE(src->isPlaying());

    src->playOneShot(tone(0.1f, "shot"));
    src->play(); // restarting the clip keeps the shot going
    src->stop();
    EXPECT_FALSE(src->isPlaying()) << "stop ends shots too";
}

TEST_F(SilentSourceTest, AnInactiveSourceDoesNotPlayAndDisablingStopsIt) {
    auto* src = newSource();
    src->setClip(tone(1.0f));
    src->setEnabled(false);
    src->play();
    src->playOneShot(tone(1.0f));
    EXPECT_FALSE(src->isPlaying());

    src->setEnabled(true);
    src->play();
    EXPECT_TRUE(src->isPlaying());
    // The source's own enabled flag stays on here; switching off the object that carries it must
    // be enough to stop the sound.
    src->gameObject().setActive(false);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(SilentSourceTest, SoundPlaysOnWhileTheGameIsPaused) {
    // A device plays in real time, whatever the game's time scale.
    auto* src = newSource();
    src->setClip(tone(0.1f));
    // With a scale of 0 game time stands still, so silent playback has to be timed by unscaled
    // time: six steps still add up to 0.12 s and end the 0.1 s clip.
    te.engine.clock().setTimeScale(0.0f);
    src->play();
    te.steps(6);
    EXPECT_FALSE(src->isPlaying());
}

// ---------------------------------------------------------- the device

TEST_F(AudioTest, TheDummyDriverOpensARealDevice) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "run under ctest (SDL_AUDIODRIVER=dummy)";
    ASSERT_TRUE(Audio::open()) << Audio::error();
    EXPECT_TRUE(Audio::open()) << "opening twice is harmless";
    EXPECT_TRUE(Audio::isOpen());
    // Passing -1 only asks how many channels exist and changes nothing.
    EXPECT_EQ(Mix_AllocateChannels(-1), Audio::kMixingChannels);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
    EXPECT_EQ(freq, Audio::kFrequency);
    EXPECT_EQ(channels, Audio::kOutputChannels);
}

TEST_F(AudioTest, SourcesPlayOnTheMixerWithTheirOwnVolume) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    auto* music = newSource("music");
    auto* ui = newSource("ui");
    music->setClip(tone(5.0f, "music"));
    music->setLoop(true);
    music->setVolume(0.5f);
    ui->setClip(tone(5.0f, "click"));
    music->play();
    ui->play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(ui->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 2) << "two channels sound at once";

    // The channels the two sources use, told apart by volume.
    std::vector<int> volumes;
    // A volume of -1 likewise only reads the setting. Which channel a source gets is not fixed, so
    // the values are sorted before comparing. On SDL_mixer's scale of 0 to 128, 0.5 gives 64 and
    // the untouched default of 1 gives 128.
    for (int c = 0; c < Audio::kMixingChannels; ++c)
        if (Mix_Playing(c)) volumes.push_back(Mix_Volume(c, -1));
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (std::vector<int>{64, 128}));
    music->setVolume(0.25f);
    volumes.clear();
    for (int c = 0; c < Audio::kMixingChannels; ++c)
        if (Mix_Playing(c)) volumes.push_back(Mix_Volume(c, -1));
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (std::vector<int>{32, 128})) << "volume changes reach the playing channel";

    ui->stop();
    EXPECT_FALSE(ui->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioTest, ADeviceSoundEndsWhenItHasPlayedOut) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    auto* src = newSource();
    src->setClip(tone(0.05f));
    src->play();
    EXPECT_TRUE(src->isPlaying());
    // The device plays on its own in real time, so te.steps would not move it along. The deadline
    // turns a stalled device into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (src->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, ASourceDoesNotClaimAChannelThatALaterSoundTookOver) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    auto* first = newSource("first");
    auto* second = newSource("second");
    first->setClip(tone(5.0f));
    second->setClip(tone(5.0f));
    first->play();
    // Free the channel behind the first source's back, as a finished sound does.
    Mix_HaltChannel(-1);
    second->play(); // takes the same free channel
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FALSE(first->isPlaying());
    first->stop(); // must not cut the second source's sound
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(AudioTest, MoreSoundsThanChannelsStillCountAsPlaying) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    auto clip = tone(5.0f);
    std::vector<AudioSource*> sources;
    // Eight more sounds than there are channels, so some cannot get one. They must still report as
    // playing, so game logic that waits on isPlaying does not depend on how busy the mixer is.
    for (int i = 0; i < Audio::kMixingChannels + 8; ++i) {
        sources.push_back(newSource());
        sources.back()->setClip(clip);
        sources.back()->play();
    }
    for (auto* s : sources)
        EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, ClipsOutliveTheSourcesAndReferencesThatPlayedThem) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    {
        auto* src = newSource();
        src->setClip(tone(2.0f));
        src->playOneShot(tone(2.0f));
        src->play();
        engine::destroy(&src->gameObject());
    }
    te.steps(3); // the source is freed; its sounds were stopped, nothing dangles
    EXPECT_EQ(Mix_Playing(-1), 0);

    auto* keeps = newSource();
    keeps->setClip(tone(2.0f));
    keeps->play();
    // The mixer reads a chunk's samples in place while a channel plays them. The channel must
    // therefore be halted before the last reference goes, or the mixer would read freed memory.
    keeps->setClip(nullptr); // the only holder of the clip lets go while it plays
    te.steps(3);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, ClosingSilencesAndReopeningPlaysAgain) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    auto clip = tone(5.0f);
    auto* src = newSource();
    src->setClip(clip);
    src->play();
    ASSERT_TRUE(src->isPlaying());
    Audio::close();
    EXPECT_FALSE(Audio::isOpen());
    EXPECT_FALSE(src->isPlaying());
    src->play(); // silently, on the clock
    EXPECT_TRUE(src->isPlaying());
    ASSERT_TRUE(Audio::open()) << Audio::error();
    // The clip's first mixer data was made for the device that has since closed, so playing on the
    // new one needs fresh data. The silent playback above holds no channel, which is why exactly
    // one is expected.
    src->play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1) << "the clip was remade for the new device";
}

TEST_F(AudioTest, TurningHeadlessOnClosesTheDevice) {
    ASSERT_TRUE(Audio::open()) << Audio::error();
    Audio::setHeadless(true);
    EXPECT_FALSE(Audio::isOpen());
    EXPECT_FALSE(Audio::open());
}

// Sets an environment variable for the test's lifetime and restores it.
class ScopedEnv {
public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. The name is kept as a bare pointer, so it must outlive this object, as a string
    // literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // The optional separates a variable that was not set, which must be removed again, from
        // one that had a value to put back.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(AudioTest, AFailedOpenLeavesTheGameWorkingSilently) {
    testsupport::LogCapture log;
    {
        // The inner scope ends right after the failed attempt, so the original driver setting is
        // back in place for the open at the end of the test.
        ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(Audio::open());
    }
    EXPECT_FALSE(Audio::isOpen());
    EXPECT_FALSE(Audio::error().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the reason after it free to vary.
    EXPECT_EQ(log.lines()[0].rfind("sound is off: ", 0), 0u) << log.lines()[0];

    auto* src = newSource();
    src->setClip(tone(0.1f));
    src->play();
    EXPECT_TRUE(src->isPlaying());
    te.steps(6);
    EXPECT_FALSE(src->isPlaying());

    // A later open with a working driver succeeds.
    EXPECT_TRUE(Audio::open()) << Audio::error();
    // A successful open must clear the earlier failure, or error() would go on reporting a problem
    // that is gone.
    EXPECT_TRUE(Audio::error().empty());
}

} // namespace
