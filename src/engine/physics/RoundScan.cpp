#include "engine/physics/RoundScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LL_ROUND_SCAN_AVX2 1
#endif

namespace engine::physics {

void BodyColumns::reset(std::size_t n) {
    const std::size_t size = n + kScanPadding;
    for (auto* v : {&x, &y, &z, &halfSegment})
        v->assign(size, 0.0f);
    radius.assign(size, std::numeric_limits<float>::quiet_NaN());
    layerBit.assign(size, 0u);
    index.assign(size, 0u);
}

void BodyColumns::set(std::size_t k, float px, float py, float pz, float r, float half, std::uint32_t layer,
                      std::uint32_t proxy) noexcept {
    x[k] = px;
    y[k] = py;
    z[k] = pz;
    radius[k] = r;
    halfSegment[k] = half;
    layerBit[k] = layer;
    index[k] = proxy;
}

namespace {

// Four lanes of floats or of 32-bit integers (the compiler's vector
// extension: SSE on x86, NEON on ARM). The arithmetic per lane is exactly the
// scalar one.
constexpr std::uint32_t kLanes = 4;
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

template <class V, class T> V load(const T* from) noexcept {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

// Tested a block at a time: first which touch, then their indices.
constexpr std::uint32_t kBlock = 64;

} // namespace

std::size_t scanRoundFourLanes(const BodyColumns& bodies, const RoundProbe& probe, std::uint32_t k0,
                               std::uint32_t e, std::uint32_t* out) noexcept {
    // The last four lanes may read on into the items after e, or the
    // padding, and leave those out. The indices are then written one by one,
    // each kept or not with no branch to guess wrong.
    const float cx = probe.x, cy = probe.y, cz = probe.z;
    const float tr = probe.radius, th = probe.halfSegment;
    const auto wanted = static_cast<std::int32_t>(probe.wantedLayers);
    std::size_t kept = 0;
    std::array<std::uint32_t, kBlock> hit;
    for (std::uint32_t b0 = k0; b0 < e; b0 += kBlock) {
        const std::uint32_t count = std::min(kBlock, e - b0);
        const float* xs = bodies.x.data() + b0;
        const float* ys = bodies.y.data() + b0;
        const float* zs = bodies.z.data() + b0;
        const float* rs = bodies.radius.data() + b0;
        const float* hs = bodies.halfSegment.data() + b0;
        const std::uint32_t* bits = bodies.layerBit.data() + b0;
        for (std::uint32_t k = 0; k < count; k += kLanes) {
            const F4 dx = cx - load<F4>(xs + k);
            const F4 dz = cz - load<F4>(zs + k);
            const F4 up = cy - load<F4>(ys + k);
            const F4 above = std::bit_cast<F4>(std::bit_cast<I4>(up) & 0x7fffffff) - (th + load<F4>(hs + k));
            const F4 dy = above > 0.0f ? above : F4{};
            const F4 r = tr + load<F4>(rs + k);
            const I4 lane = static_cast<std::int32_t>(k) + I4{0, 1, 2, 3};
            const I4 touches = (dx * dx + dy * dy + dz * dz <= r * r) & ((load<I4>(bits + k) & wanted) != 0) &
                               (lane < static_cast<std::int32_t>(count));
            std::memcpy(hit.data() + k, &touches, sizeof touches);
        }
        const std::uint32_t* indices = bodies.index.data() + b0;
        for (std::uint32_t k = 0; k < count; ++k) {
            out[kept] = indices[k];
            kept += hit[k] & 1u;
        }
    }
    return kept;
}

#ifdef LL_ROUND_SCAN_AVX2
namespace {

// For each set of lanes that touch (a bit per lane), the lanes in order,
// for a permute that packs their indices to the front.
struct PackTable {
    alignas(32) std::uint32_t lanes[256][8];
};
constexpr PackTable makePackTable() {
    PackTable t{};
    for (std::uint32_t mask = 0; mask < 256; ++mask) {
        std::uint32_t n = 0;
        for (std::uint32_t lane = 0; lane < 8; ++lane)
            if (mask & (1u << lane)) t.lanes[mask][n++] = lane;
    }
    return t;
}
constexpr PackTable kPack = makePackTable();

// Eight lanes at a time, packing each eight's touching indices with one
// permute. Only AVX2 is asked of the compiler, not FMA, so the products and
// sums stay separate roundings, as in the scalar test.
__attribute__((target("avx2,popcnt"))) std::size_t scanRoundEightLanes(const BodyColumns& bodies,
                                                                       const RoundProbe& probe,
                                                                       std::uint32_t k0, std::uint32_t e,
                                                                       std::uint32_t* out) noexcept {
    const __m256 cx = _mm256_set1_ps(probe.x), cy = _mm256_set1_ps(probe.y), cz = _mm256_set1_ps(probe.z);
    const __m256 tr = _mm256_set1_ps(probe.radius), th = _mm256_set1_ps(probe.halfSegment);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 zero = _mm256_setzero_ps();
    const __m256i wanted = _mm256_set1_epi32(static_cast<std::int32_t>(probe.wantedLayers));
    const float* xs = bodies.x.data();
    const float* ys = bodies.y.data();
    const float* zs = bodies.z.data();
    const float* rs = bodies.radius.data();
    const float* hs = bodies.halfSegment.data();
    const std::uint32_t* bits = bodies.layerBit.data();
    const std::uint32_t* indices = bodies.index.data();
    std::size_t kept = 0;
    for (std::uint32_t k = k0; k < e; k += 8) {
        const __m256 dx = _mm256_sub_ps(cx, _mm256_loadu_ps(xs + k));
        const __m256 dz = _mm256_sub_ps(cz, _mm256_loadu_ps(zs + k));
        const __m256 up = _mm256_sub_ps(cy, _mm256_loadu_ps(ys + k));
        const __m256 above =
            _mm256_sub_ps(_mm256_and_ps(up, magnitude), _mm256_add_ps(th, _mm256_loadu_ps(hs + k)));
        const __m256 dy = _mm256_and_ps(above, _mm256_cmp_ps(above, zero, _CMP_GT_OQ)); // above > 0, else 0
        const __m256 r = _mm256_add_ps(tr, _mm256_loadu_ps(rs + k));
        const __m256 d2 =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
        const __m256 inReach = _mm256_cmp_ps(d2, _mm256_mul_ps(r, r), _CMP_LE_OQ);
        const __m256i unwanted = _mm256_cmpeq_epi32(
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + k)), wanted),
            _mm256_setzero_si256());
        auto mask = static_cast<std::uint32_t>(
            _mm256_movemask_ps(_mm256_andnot_ps(_mm256_castsi256_ps(unwanted), inReach)));
        if (e - k < 8) mask &= (1u << (e - k)) - 1u; // lanes past the run
        const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPack.lanes[mask]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kept),
                            _mm256_permutevar8x32_epi32(
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + k)), order));
        kept += static_cast<std::size_t>(__builtin_popcount(mask));
    }
    return kept;
}

} // namespace
#endif

RoundScanFn wideRoundScan() noexcept {
#ifdef LL_ROUND_SCAN_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return avx2 ? &scanRoundEightLanes : nullptr;
#else
    return nullptr;
#endif
}

std::size_t scanRound(const BodyColumns& bodies, const RoundProbe& probe, std::uint32_t k0, std::uint32_t e,
                      std::uint32_t* out) noexcept {
    static const RoundScanFn wide = wideRoundScan();
    return wide ? wide(bodies, probe, k0, e, out) : scanRoundFourLanes(bodies, probe, k0, e, out);
}

} // namespace engine::physics
