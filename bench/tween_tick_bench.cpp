// Cost of one tween tick with many tweens running at once: endless yoyo moves,
// scale pulses in sequences and value tweens, as a busy interface and battle
// have. The time per tick should grow linearly with the count, and a tick in
// steady state should allocate nothing ("allocs/tick" stays 0).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"
#include "engine/time/TweenManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

// Counts every allocation of the program, to show that ticking allocates nothing.
// (The compiler cannot tell that these replacements pair malloc with free.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace engine;

void BM_TweenTick(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    float sink = 0.0f;
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::create("o");
        switch (i % 3) {
        case 0:
            tween::moveLocal(o, {1.0f + i, 0, 2}, 0.5f + 0.01f * (i % 7)).loops(-1, LoopType::Yoyo);
            break;
        case 1: {
            Sequence s = tween::sequence(o);
            s.append(tween::scale(o, 1.2f, 0.3f).ease(Ease::OutSine))
                .append(tween::scale(o, 1.0f, 0.3f).ease(Ease::InSine))
                .loops(-1);
            break;
        }
        default:
            tween::value(o, 0.0f, 1.0f, 0.7f, [&sink](float v) { sink += v; }).loops(-1).ease(Ease::OutExpo);
            break;
        }
    }
    TweenManager& tweens = engine.tweens();
    for (int i = 0; i < 5; ++i)
        tweens.tick(0.02f, 0.02f); // every tween started
    const long before = gAllocations.load();
    long ticks = 0;
    for (auto _ : state) {
        tweens.tick(0.02f, 0.02f);
        ++ticks;
    }
    state.counters["allocs/tick"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(ticks));
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TweenTick)->Arg(100)->Arg(500)->Arg(2000);

} // namespace
