// Writes every clip of the sound library to a WAV file and reads it back with
// the engine, so that the files can be inspected by ear or with audio tools:
// set LL_SOUND_DUMP to a folder to keep them there; otherwise they go to a
// temporary folder that is removed afterwards.
#include "content/audio/SoundLibrary.h"
#include "content/audio/Synth.h"
#include "engine/audio/AudioClip.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void putLe(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A 16-bit mono PCM WAV file.
void writeWav(const std::string& path, std::span<const float> samples) {
    const auto pcm = content::synth::toInt16(samples);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, 1, 2);
    putLe(out, content::synth::kSampleRate, 4);
    putLe(out, content::synth::kSampleRate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, dataBytes, 4);
    for (std::int16_t s : pcm)
        putLe(out, static_cast<std::uint16_t>(s), 2);
}

TEST(SoundFiles, EveryClipWritesAsAWavFileTheEngineReadsBack) {
    testsupport::TempDir temp;
    const char* dump = std::getenv("LL_SOUND_DUMP");
    const std::filesystem::path folder = dump && *dump ? std::filesystem::path(dump) : temp.path();
    std::filesystem::create_directories(folder);
    const auto& library = content::SoundLibrary::shared();
    for (std::string_view name : content::SoundLibrary::names()) {
        SCOPED_TRACE(std::string(name));
        const std::string path = (folder / (std::string(name) + ".wav")).string();
        const auto samples = library.samples(name);
        writeWav(path, samples);
        const auto clip = engine::AudioClip::load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->length(), content::synth::secondsOf(samples.size()), 1e-4);
    }
}

} // namespace
