// The round trigger's scan over many bodies at once, in both its forms,
// against the one-body test: the same bodies, in grid order, for runs of any
// length and start, bodies on unwanted layers and boxes left out, and
// touching at exactly the summed radius counted.
#include "engine/physics/RoundScan.h"
#include "engine/physics/Shapes.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using physics::BodyColumns;
using physics::RoundProbe;

namespace {

constexpr float kNoRadius = std::numeric_limits<float>::quiet_NaN(); // a box

struct Body {
    float x, y, z, radius, half;
    std::uint32_t layerBit;
};

BodyColumns columnsOf(const std::vector<Body>& bodies) {
    BodyColumns c;
    c.reset(bodies.size());
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        const Body& b = bodies[k];
        // Indices unlike grid positions, so that a lane mix-up shows.
        c.set(k, b.x, b.y, b.z, b.radius, b.half, b.layerBit, static_cast<std::uint32_t>(1000 + 7 * k));
    }
    return c;
}

std::vector<std::uint32_t> expected(const std::vector<Body>& bodies, const RoundProbe& p, std::uint32_t k0,
                                    std::uint32_t e) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t k = k0; k < e; ++k) {
        const Body& b = bodies[k];
        if ((b.layerBit & p.wantedLayers) == 0 || b.radius != b.radius) continue;
        if (physics::roundsOverlap({p.x, p.y, p.z}, p.radius, p.halfSegment, {b.x, b.y, b.z}, b.radius,
                                   b.half))
            out.push_back(1000 + 7 * k);
    }
    return out;
}

// What a form of the scan finds; the room past its count is filled with a
// marker first, and must not be written beyond the slack.
std::vector<std::uint32_t> scanned(physics::RoundScanFn scan, const BodyColumns& c, const RoundProbe& p,
                                   std::uint32_t k0, std::uint32_t e) {
    constexpr std::uint32_t kMarker = 0xdeadbeef;
    const std::size_t room = e - k0 + physics::kScanSlack;
    std::vector<std::uint32_t> out(room + 16, kMarker);
    const std::size_t n = scan(c, p, k0, e, out.data());
    for (std::size_t i = room; i < out.size(); ++i)
        EXPECT_EQ(out[i], kMarker) << "written past the room at " << i;
    EXPECT_LE(n, static_cast<std::size_t>(e - k0));
    out.resize(std::min(n, out.size()));
    return out;
}

// A crowd around the probe: spheres and capsules at all heights, a few
// boxes, on two layers.
std::vector<Body> crowd(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-8.0f, 8.0f), height(-3.0f, 3.0f), size(0.2f, 1.2f);
    std::vector<Body> bodies;
    for (std::size_t k = 0; k < n; ++k) {
        const bool box = rng() % 11 == 0;
        const bool capsule = rng() % 2 == 0;
        bodies.push_back({pos(rng), height(rng), pos(rng), box ? kNoRadius : size(rng),
                          capsule ? size(rng) : 0.0f, rng() % 5 == 0 ? 2u : 1u});
    }
    return bodies;
}

std::vector<std::pair<std::string, physics::RoundScanFn>> forms() {
    std::vector<std::pair<std::string, physics::RoundScanFn>> f{{"four lanes", &physics::scanRoundFourLanes}};
    if (physics::RoundScanFn wide = physics::wideRoundScan()) f.emplace_back("eight lanes", wide);
    f.emplace_back("picked", &physics::scanRound);
    return f;
}

TEST(RoundScan, FindsWhatTheOneBodyTestFindsForEveryRun) {
    const std::vector<Body> bodies = crowd(203, 7);
    const BodyColumns columns = columnsOf(bodies);
    const std::vector<RoundProbe> probes{
        {0.0f, 0.0f, 0.0f, 6.0f, 0.0f, 1u},  // a range sphere, one layer
        {1.5f, 0.5f, -2.0f, 4.0f, 0.8f, 3u}, // a capsule trigger, both layers
        {-3.0f, 2.0f, 3.0f, 0.5f, 0.0f, 2u}, // small, the rarer layer
        {0.0f, 0.0f, 0.0f, 20.0f, 0.0f, 0u}, // no layer wanted: nothing
    };
    // Runs: empty, shorter than a lane group, ragged ends, one block, more
    // than a block, the whole list.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> runs{
        {0, 0}, {5, 5}, {0, 1}, {3, 6}, {1, 9}, {7, 15}, {0, 64}, {13, 78}, {60, 203}, {0, 203}, {202, 203}};
    for (const auto& [name, scan] : forms())
        for (std::size_t p = 0; p < probes.size(); ++p)
            for (const auto& [k0, e] : runs) {
                SCOPED_TRACE(name + ", probe " + std::to_string(p) + ", run " + std::to_string(k0) + ".." +
                             std::to_string(e));
                EXPECT_EQ(scanned(scan, columns, probes[p], k0, e), expected(bodies, probes[p], k0, e));
            }
}

TEST(RoundScan, TouchingCountsAndGapsOrHeightsDoNot) {
    // Along x at exactly the summed radius, just beyond it, and capsules
    // whose segments just reach or miss the probe's height.
    const std::vector<Body> bodies{
        {3.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1u},      // touches: 3 = 2 + 1
        {-3.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1u},     // touches from the other side
        {3.001f, 0.0f, 0.0f, 1.0f, 0.0f, 1u},    // a gap
        {0.0f, 5.0f, 0.0f, 1.0f, 2.0f, 1u},      // segment end at 3, sphere top at 2, radius 1: touches
        {0.0f, -5.5f, 0.0f, 1.0f, 2.0f, 1u},     // half a unit short below
        {0.0f, 0.0f, 0.0f, kNoRadius, 0.0f, 1u}, // a box, left to its own test
        {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 4u},      // on a layer not wanted
        {0.0f, 0.0f, 2.5f, 0.5f, 0.0f, 1u},      // touches along z
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f, 0.0f, 1u}, // a broken position
    };
    const BodyColumns columns = columnsOf(bodies);
    const RoundProbe probe{0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 3u};
    const auto n = static_cast<std::uint32_t>(bodies.size());
    const std::vector<std::uint32_t> touching{1000, 1007, 1021, 1049};
    ASSERT_EQ(expected(bodies, probe, 0, n), touching);
    for (const auto& [name, scan] : forms()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(scanned(scan, columns, probe, 0, n), touching);
    }
}

} // namespace
