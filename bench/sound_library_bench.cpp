// Start-up cost of synthesising every sound of the game, and of its two music
// loops alone (the bulk of it).
#include "content/audio/SoundLibrary.h"
#include "content/audio/SoundRecipes.h"

#include <benchmark/benchmark.h>

static void BM_SoundLibraryBuild(benchmark::State& state) {
    for (auto _ : state) {
        content::SoundLibrary library;
        benchmark::DoNotOptimize(library.samples("mainBgm").data());
    }
}
BENCHMARK(BM_SoundLibraryBuild)->Unit(benchmark::kMillisecond);

static void BM_MusicLoops(benchmark::State& state) {
    for (auto _ : state) {
        auto menu = content::recipes::mainBgm();
        auto battle = content::recipes::battleBgm();
        benchmark::DoNotOptimize(menu.data());
        benchmark::DoNotOptimize(battle.data());
    }
}
BENCHMARK(BM_MusicLoops)->Unit(benchmark::kMillisecond);
