// One trigger's pairs as the world keeps them from one step to the next, and
// the walk that finds how far a run goes on as in the last step. In a crowd
// most of a run's pairs go on unchanged, so that walk is most of the
// comparison between two steps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::physics {

// A step's pairs come one trigger's run at a time: a run says whose it is,
// each pair only who the other is. Small, because a crowded battle has
// hundreds of thousands of pairs a step.
struct RunPair {
    std::uint32_t serial; // the other collider's creation index
    // Its proxy in the step that found the pair; above it the other's tag
    // in three bits (see tagBits), so that a run of stays can be read past
    // the others of a tag without looking them up; on top one bit: whether
    // the enter report went out.
    std::uint32_t otherAndEntered;
    // Left unset, so that room for a run's pairs costs nothing to make.
    RunPair() noexcept {} // NOLINT(modernize-use-equals-default): = default would zero it
    RunPair(std::uint32_t s, std::uint32_t other, std::uint32_t tag = 0) noexcept
        : serial(s), otherAndEntered(other | (tagBits(tag) << kTagShift)) {}
    [[nodiscard]] std::uint32_t second() const noexcept { return otherAndEntered & kProxyMask; }
    [[nodiscard]] bool entered() const noexcept { return (otherAndEntered & kEnteredBit) != 0; }
    void enter() noexcept { otherAndEntered |= kEnteredBit; }
    // The other's tag as kept in the pair: tags 0 to 6 as they are, any
    // greater one as 7.
    [[nodiscard]] std::uint32_t tag() const noexcept { return (otherAndEntered >> kTagShift) & kTagMask; }
    [[nodiscard]] static constexpr std::uint32_t tagBits(std::uint32_t tag) noexcept {
        return tag < kTagMask ? tag : kTagMask;
    }
    static constexpr std::uint32_t kEnteredBit = 0x80000000u;
    static constexpr std::uint32_t kTagShift = 28, kTagMask = 7;
    // Proxies a step may have: far more than memory holds.
    static constexpr std::uint32_t kProxyMask = (1u << kTagShift) - 1u;
};
static_assert(sizeof(RunPair) == 8, "the walk reads pairs as two words");

// How many of the first `most` pairs of `now` have the same other as the
// pair at the same place in `was`, whose enter went out; those pairs of
// `now` are marked entered too. Stops at the first that differs.
std::size_t takeUnchanged(const RunPair* was, RunPair* now, std::size_t most) noexcept;

// The walk's two forms, for the tests that hold them to the same results:
// one pair at a time on any machine, and four with AVX2 where the processor
// has it (null elsewhere). takeUnchanged picks the wider one it can.
using TakeUnchangedFn = std::size_t (*)(const RunPair*, RunPair*, std::size_t) noexcept;
std::size_t takeUnchangedOneByOne(const RunPair* was, RunPair* now, std::size_t most) noexcept;
[[nodiscard]] TakeUnchangedFn wideTakeUnchanged() noexcept;

} // namespace engine::physics
