// Cost of one tween tick with many tweens running at once: endless yoyo moves,
// scale pulses in sequences and value tweens, as a busy interface has. The time
// per tick should grow linearly with the count, and a tick in steady state
// should allocate nothing ("allocs/tick" stays 0). BM_TweenBattleMix runs the
// short-lived turns, swells and colour changes a battle makes.
#include "engine/core/Colorable.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"
#include "engine/time/TweenManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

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

// A marker's picture: something with a colour to tween.
class ColorSwatch : public Component, public Colorable {
public:
    [[nodiscard]] glm::vec4 color() const override { return color_; }
    void setColor(const glm::vec4& c) override { color_ = c; }

private:
    glm::vec4 color_{1.0f};
};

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

// The mix a battle runs, with as many soldiers as the argument: every fixed
// step some soldiers pick a new goal and turn toward it for 0.2 s (a soldier
// often still turns from the goal before, so several turns of one soldier
// overlap), bullets that hit swell for 0.8 s and hand themselves back when done,
// and fallen soldiers' markers change colour for 1 s. Each tick makes, runs and
// frees tweens, as a battle does.
void BM_TweenBattleMix(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> soldiers;
    std::vector<GameObject*> bullets;
    for (int i = 0; i < count; ++i) {
        GameObject* s = GameObject::create("soldier");
        s->transform().setPosition({0.37f * i, 0, 0.11f * (i % 17)});
        soldiers.push_back(s);
    }
    for (int i = 0; i < count / 4 + 1; ++i)
        bullets.push_back(GameObject::create("bullet"));
    auto* marker = GameObject::create("marker")->addComponent<ColorSwatch>();
    int handedBack = 0;
    TweenManager& tweens = engine.tweens();
    long step = 0;
    auto oneStep = [&] {
        // About one soldier in 25 re-aims per step, as in a running battle.
        for (int k = 0; k < count / 25 + 1; ++k) {
            const long pick = (step * 7919 + k * 104729) % count;
            GameObject* s = soldiers[static_cast<std::size_t>(pick)];
            tween::lookAt(s, {static_cast<float>(step % 53), 0, static_cast<float>(k % 31)}, 0.2f);
        }
        if (step % 2 == 0) {
            GameObject* b = bullets[static_cast<std::size_t>(step / 2 % bullets.size())];
            tween::killTweensOf(b);
            tween::scale(b, 1.0f, 0.8f).onComplete([&handedBack] { ++handedBack; });
        }
        if (step % 50 == 0) tween::color(marker, {0.5f, 0.08f, 0.0f, 1.0f}, 1.0f);
        tweens.tick(0.02f, 0.02f);
        ++step;
    };
    for (int i = 0; i < 100; ++i)
        oneStep(); // the mix has settled
    for (auto _ : state)
        oneStep();
    state.SetItemsProcessed(state.iterations() * static_cast<long>(tweens.activeCount()));
    benchmark::DoNotOptimize(handedBack);
}
BENCHMARK(BM_TweenBattleMix)->Arg(250)->Arg(2000);

} // namespace
