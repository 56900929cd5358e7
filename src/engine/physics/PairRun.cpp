#include "engine/physics/PairRun.h"

#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LL_PAIR_RUN_AVX2 1
#endif

namespace engine::physics {

std::size_t takeUnchangedOneByOne(const RunPair* was, RunPair* now, std::size_t most) noexcept {
    std::size_t same = 0;
    while (same < most && now[same].serial == was[same].serial && was[same].entered())
        now[same++].enter();
    return same;
}

#ifdef LL_PAIR_RUN_AVX2
namespace {

// Four pairs at a time: their serials compared and the entered bits read in
// one go, then the four marked entered with one store.
__attribute__((target("avx2"))) std::size_t takeUnchangedFourAtOnce(const RunPair* was, RunPair* now,
                                                                    std::size_t most) noexcept {
    // In each pair's 64 bits: the serial below, the entered bit on top.
    const __m256i enteredBits =
        _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{RunPair::kEnteredBit} << 32));
    std::size_t same = 0;
    for (; same + 4 <= most; same += 4) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(was + same));
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + same));
        // Per 32-bit lane: serials alike (even lanes), and the top bit (odd
        // lanes: entered).
        const auto alike =
            static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(w, n))));
        const auto top = static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(w)));
        const std::uint32_t taken = alike & (top >> 1) & 0x55u; // one bit per pair, on its even lane
        if (taken != 0x55u) {
            // The pairs before the first that differs go on.
            const std::size_t goOn = static_cast<std::size_t>(std::countr_one(taken | 0xaau)) / 2;
            for (std::size_t k = 0; k < goOn; ++k)
                now[same + k].enter();
            return same + goOn;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(now + same), _mm256_or_si256(n, enteredBits));
    }
    return same + takeUnchangedOneByOne(was + same, now + same, most - same);
}

} // namespace
#endif

TakeUnchangedFn wideTakeUnchanged() noexcept {
#ifdef LL_PAIR_RUN_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? &takeUnchangedFourAtOnce : nullptr;
#else
    return nullptr;
#endif
}

std::size_t takeUnchanged(const RunPair* was, RunPair* now, std::size_t most) noexcept {
    static const TakeUnchangedFn wide = wideTakeUnchanged();
    return wide ? wide(was, now, most) : takeUnchangedOneByOne(was, now, most);
}

} // namespace engine::physics
