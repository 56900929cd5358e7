// The broad phase against a brute-force reference: whatever the cell size,
// objects on cell borders, objects spanning many cells or the whole field, and
// objects far from everything else give exactly the pairs that the shapes
// say, in the documented order.
#include "PhysicsTestSupport.h"

#include "engine/physics/Shapes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

using namespace engine;
using physicstest::Journal;
using ::testing::ElementsAre;

namespace {

class Grid : public physicstest::PhysicsFixture {
protected:
    // The enter lines the first step must give: every overlapping pair with a
    // trigger in it, not of one body, heard first by its first collider.
    Journal expectedEnters() {
        std::vector<Collider*> all;
        const physics::ColliderList list = physics::allColliders();
        for (std::size_t i = 0; i < list.size; ++i)
            if (list.data[i] && list.data[i]->simulated()) all.push_back(list.data[i]);
        std::sort(all.begin(), all.end(),
                  [](Collider* a, Collider* b) { return a->creationIndex() < b->creationIndex(); });
        struct Line {
            std::uint32_t first, second;
            std::string text;
        };
        std::vector<Line> lines;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                Collider* a = all[i];
                Collider* b = all[j];
                if (!a->isTrigger() && !b->isTrigger()) continue;
                if (&a->gameObject() == &b->gameObject() || a->gameObject().isChildOf(b->gameObject()) ||
                    b->gameObject().isChildOf(a->gameObject()))
                    continue;
                if (!physics::overlaps(a->worldShape(), b->worldShape())) continue;
                if (!a->isTrigger()) std::swap(a, b); // the trigger comes first
                const std::string an = a->gameObject().name();
                const std::string bn = b->gameObject().name();
                lines.push_back({a->creationIndex(), b->creationIndex(), an + " enter " + bn});
                lines.push_back({a->creationIndex(), b->creationIndex(), bn + " enter " + an});
            }
        std::stable_sort(lines.begin(), lines.end(), [](const Line& x, const Line& y) {
            return x.first != y.first ? x.first < y.first : x.second < y.second;
        });
        Journal out;
        for (const Line& l : lines)
            out.push_back(l.text);
        return out;
    }
};

struct Scatter {
    const char* name;
    float cellSize;
    float spread;   // half width of the square the objects are scattered over
    float maxReach; // largest sensor radius
};

class GridScatter : public Grid, public ::testing::WithParamInterface<Scatter> {};

TEST_P(GridScatter, FindsExactlyThePairsOfABruteForceSearch) {
    const Scatter& c = GetParam();
    world.setCellSize(c.cellSize);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-c.spread, c.spread);
    std::uniform_real_distribution<float> reach(0.0f, c.maxReach);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        const std::string name = "o" + std::to_string(i);
        // Some positions snap to the cell borders of a 2-unit grid.
        glm::vec3 at{pos(rng), pos(rng) * 0.1f, pos(rng)};
        if (i % 5 == 0) at = glm::round(at / 2.0f) * 2.0f;
        const float kind = unit(rng);
        if (kind < 0.4f) {
            body(name, at, 0.3f + unit(rng));
        } else if (kind < 0.8f) {
            GameObject* u = body(name, at);
            sensor(name + "/range", at, reach(rng), u);
        } else if (kind < 0.9f) {
            GameObject* o = GameObject::create(name);
            o->transform().setPosition(at);
            o->transform().setEulerAngles({unit(rng) * 90, unit(rng) * 360, 0});
            o->addComponent<BoxCollider>(glm::vec3(0.5f + 3 * unit(rng), 1, 0.5f + 3 * unit(rng)))
                ->setTrigger(unit(rng) < 0.5f);
            o->addComponent<physicstest::Recorder>(journal);
        } else {
            sensor(name, at, reach(rng));
        }
    }
    // Things bigger than any cell: a ground box under everything and one huge sensor.
    GameObject* ground = GameObject::create("PlaneGround");
    ground->transform().setPosition({0, -1.0f, 0});
    ground->addComponent<BoxCollider>(glm::vec3(4 * c.spread, 0.2f, 4 * c.spread));
    ground->addComponent<physicstest::Recorder>(journal);
    sensor("huge", {c.spread, 0, 0}, c.spread);
    // A few strays far from everyone else, in touch with each other.
    for (int k = 0; k < 3; ++k) {
        const glm::vec3 far{k == 1 ? -1e5f : 1e5f, 0, k == 2 ? -1e5f : 1e5f};
        sensor("stray" + std::to_string(k), far, 1.0f);
        body("strayBody" + std::to_string(k), far + glm::vec3(1.2f, 0, 0));
    }

    const Journal expected = expectedEnters();
    ASSERT_GT(expected.size(), 100u);
    EXPECT_EQ(step(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridScatter,
                         ::testing::Values(Scatter{"DenseDefaultCells", 2.0f, 15.0f, 7.0f},
                                           Scatter{"TinyCells", 0.3f, 15.0f, 7.0f},
                                           Scatter{"CellsBiggerThanTheField", 1000.0f, 15.0f, 7.0f},
                                           Scatter{"SpreadOut", 2.0f, 200.0f, 7.0f},
                                           Scatter{"SmallReachesOnCellBorders", 2.0f, 10.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<Scatter>& i) {
                             return std::string(i.param.name);
                         });

struct Placement {
    const char* name;
    glm::vec3 sensorAt;
    float radius;
    glm::vec3 bodyAt;
    bool pairs;
};

class GridPlacement : public Grid, public ::testing::WithParamInterface<Placement> {};

TEST_P(GridPlacement, PairsWhereverTheyStand) {
    const Placement& c = GetParam();
    sensor("S", c.sensorAt, c.radius);
    body("B", c.bodyAt);
    if (c.pairs)
        EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S"));
    else
        EXPECT_THAT(step(), ::testing::IsEmpty());
}

// Cells are 2 units wide; the capsule's radius is 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPlacement,
    ::testing::Values(
        Placement{"TouchingAcrossACellBorder", {1, 0, 0}, 1.0f, {2.5f, 0, 0}, true},
        Placement{"TouchingAcrossANegativeBorder", {-1, 0, -1}, 1.0f, {-2.5f, 0, -1}, true},
        Placement{"TouchingAcrossARowBorder", {0, 0, 3}, 1.0f, {0, 0, 4.5f}, true},
        Placement{"JustShortOfACellBorder", {1, 0, 0}, 1.0f, {2.51f, 0, 0}, false},
        Placement{"BothOnACorner", {2, 0, 2}, 0.5f, {2, 0, 2}, true},
        Placement{"SensorSpanningManyCells", {0, 0, 0}, 12.0f, {-12.4f, 0, 0.5f}, true},
        // Near the sensor's bounding square's corner, just inside and just
        // outside its disc (5.5 from the centre at the most).
        Placement{"TouchingOnTheDiagonal", {0, 0, 0}, 5.0f, {3.88f, 0, -3.88f}, true},
        Placement{"InTheCornerOutsideTheDisc", {0, 0, 0}, 5.0f, {3.9f, 0, -3.9f}, false},
        Placement{"SensorSpanningTheField", {0, 0, 0}, 60.0f, {0, 0, 60.5f}, true},
        Placement{"HugeSensorMissing", {0, 0, 0}, 60.0f, {43, 0, 43}, false},
        Placement{"FarAway", {1e6f, 0, -1e6f}, 1.0f, {1e6f + 1.2f, 0, -1e6f}, true},
        Placement{"BeyondTheCellNumbers", {1e12f, 0, 1e12f}, 1.0f, {1e12f, 0, 1e12f}, true},
        Placement{"FarApartBeyondTheCellNumbers", {1e12f, 0, 1e12f}, 1.0f, {-1e12f, 0, 1e12f}, false}),
    [](const ::testing::TestParamInfo<Placement>& i) { return std::string(i.param.name); });

TEST_F(Grid, ObjectsFarFromTheRestChangeNothingForThem) {
    sensor("S", {0, 0, 0}, 2.0f);
    body("B", {1, 0, 0});
    sensor("Far", {5e5f, 0, 5e5f}, 2.0f);
    body("FarB", {5e5f + 1, 0, 5e5f});
    EXPECT_THAT(step(), ElementsAre("S enter B", "B enter S", "Far enter FarB", "FarB enter Far"));
}

} // namespace
