// The grid's bodies kept field by field, and the scan that finds which of a
// run of them touch a round trigger (a sphere or upright capsule). This scan
// is most of the pair search in a crowd: a range sphere is tested against a
// couple of hundred bodies each step, so it tests many at once, with no
// branch per body.
//
// Each body is tested exactly as physics::roundsOverlap would test it, with
// the same float operations in the same order, whatever the width of the
// machine's vectors: the pairs found never depend on the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics {

// Items a scan may read past the end of its run, and entries it may write
// past the count it returns.
inline constexpr std::size_t kScanPadding = 8;
inline constexpr std::size_t kScanSlack = 8;

// Bodies by field, in grid order, followed by kScanPadding items that touch
// nothing. A box has a NaN radius, so a round scan never takes it (boxes are
// tested on their own).
struct BodyColumns {
    std::vector<float> x, y, z, radius, halfSegment;
    std::vector<std::uint32_t> layerBit, index;

    // Room for n bodies and the padding; the bodies are then set one by one.
    void reset(std::size_t n);
    void set(std::size_t k, float px, float py, float pz, float r, float half, std::uint32_t layer,
             std::uint32_t proxy) noexcept;
};

struct RoundProbe {
    float x, y, z, radius, halfSegment;
    std::uint32_t wantedLayers; // bodies on none of these layers are left out
};

// Writes to out the index of every body among [k0, e) that touches the
// probe, in grid order, and returns how many. out must have room for
// e - k0 + kScanSlack entries.
std::size_t scanRound(const BodyColumns& bodies, const RoundProbe& probe, std::uint32_t k0, std::uint32_t e,
                      std::uint32_t* out) noexcept;

// The scan's two forms, for the tests that hold them to the same results:
// four lanes on any machine, and eight with AVX2 where the processor has it
// (null elsewhere). scanRound picks the wider one it can.
using RoundScanFn = std::size_t (*)(const BodyColumns&, const RoundProbe&, std::uint32_t, std::uint32_t,
                                    std::uint32_t*) noexcept;
std::size_t scanRoundFourLanes(const BodyColumns& bodies, const RoundProbe& probe, std::uint32_t k0,
                               std::uint32_t e, std::uint32_t* out) noexcept;
[[nodiscard]] RoundScanFn wideRoundScan() noexcept;

} // namespace engine::physics
