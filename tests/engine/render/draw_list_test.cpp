// Building draw lists: opaque draws grouped into one batch per material and
// mesh (whatever their number), transparent draws far to near, and the
// effect geometry of lines and particles.
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;
using namespace engine::render;

namespace {

// Checks how buildDrawList sorts loose items into batches that point into one instance array, and
// how EffectList gathers sprites and ribbons into runs of vertices. The item helper puts a number
// of the test's choosing into the x of the model matrix, and the tests read it back from the
// instances to see which item landed where. Items hold raw pointers, so the fixture's shared
// meshes and materials must outlive the list built from them.
struct Pair {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

DrawItem item(const Pair& p, float x, float depth = 0.0f) {
    DrawItem it;
    it.mesh = p.mesh.get();
    it.material = p.material.get();
    it.model = glm::translate(glm::mat4(1.0f), {x, 0, 0});
    it.depth = depth;
    return it;
}

class DrawListTest : public ::testing::Test {
protected:
    std::shared_ptr<Mesh> box = MeshBuilder().box(glm::vec3(1)).build();
    std::shared_ptr<Mesh> ball = MeshBuilder().sphere(0.5f).build();
    std::shared_ptr<Material> red = Material::create({1, 0, 0, 1});
    std::shared_ptr<Material> blue = Material::create({0, 0, 1, 1});
    std::shared_ptr<Material> glass = Material::create({1, 1, 1, 0.5f}, Shading::Lit, BlendMode::Transparent);
    DrawList list;
};

TEST_F(DrawListTest, ManyRenderersOfThreePairsMakeThreeBatches) {
    // The third pair shares its material with the first and its mesh with neither, so grouping by
    // material alone would give two batches, and by mesh alone also two.
    const Pair pairs[3] = {{box, red}, {box, blue}, {ball, red}};
    std::vector<DrawItem> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(item(pairs[i % 3], static_cast<float>(i)));
    buildDrawList(items, list);
    ASSERT_EQ(list.drawCalls(), 3u);
    EXPECT_EQ(list.opaqueBatchCount, 3u);
    EXPECT_EQ(list.objectCount(), 300u);
    // A box has 12 triangles and this ball 80, so 100 of each pair make 100 * 104 = 10400.
    EXPECT_EQ(list.triangles, 100u * (12 + 12 + 80));
    std::uint32_t next = 0;
    for (const DrawBatch& b : list.batches) {
        // The batches must cover the instances without gap or overlap: they start at 0, 100 and
        // 200.
        EXPECT_EQ(b.firstInstance, next); // contiguous, in order
        EXPECT_EQ(b.instanceCount, 100u);
        next += b.instanceCount;
        // Every instance in the batch is one of its own renderers.
        for (std::uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount; ++k) {
            // Column 3 of a glm matrix is the translation, so x gives back the item's index i, and
            // i % 3 its pair.
            const int i = static_cast<int>(list.instances[k].model[3].x);
            EXPECT_EQ(pairs[i % 3].mesh.get(), b.mesh);
            EXPECT_EQ(pairs[i % 3].material.get(), b.material);
        }
    }
}

TEST_F(DrawListTest, TheNumberOfDrawsDoesNotGrowWithTheNumberOfObjects) {
    for (int n : {1, 10, 1000}) {
        std::vector<DrawItem> items;
        for (int i = 0; i < n; ++i)
            items.push_back(item({box, red}, 0));
        // The same list is filled again on each pass, so a build must drop the old contents;
        // otherwise the second pass would hold 11 instances instead of 10.
        buildDrawList(items, list);
        EXPECT_EQ(list.drawCalls(), 1u) << n;
        EXPECT_EQ(list.batches[0].instanceCount, static_cast<std::uint32_t>(n));
    }
}

TEST_F(DrawListTest, TransparentDrawsComeLastFarToNear) {
    std::vector<DrawItem> items = {item({box, glass}, 1, 5.0f), item({box, red}, 2, 1.0f),
                                   item({ball, glass}, 3, 7.0f), item({box, glass}, 4, 10.0f),
                                   item({box, glass}, 5, 9.0f)};
    buildDrawList(items, list);
    ASSERT_EQ(list.opaqueBatchCount, 1u);
    EXPECT_EQ(list.batches[0].material, red.get());
    // Far to near: boxes at 10 and 9 together, the ball at 7, the box at 5 on its own.
    ASSERT_EQ(list.drawCalls(), 4u);
    EXPECT_EQ(list.batches[1].instanceCount, 2u);
    EXPECT_EQ(list.instances[list.batches[1].firstInstance].model[3].x, 4.0f);
    EXPECT_EQ(list.batches[2].mesh, ball.get());
    // This box has the same mesh and material as the pair in batch 1, but the ball at 7 lies
    // between them. Joining them would draw the box at 5 before the ball and break the far to near
    // order.
    EXPECT_EQ(list.batches[3].instanceCount, 1u);
    EXPECT_EQ(list.instances[list.batches[3].firstInstance].model[3].x, 1.0f);
}

TEST_F(DrawListTest, IncompleteItemsAreLeftOut) {
    auto empty = std::make_shared<Mesh>();
    // One complete item, then one without a mesh, one without a material and one whose mesh has no
    // geometry.
    std::vector<DrawItem> items = {item({box, red}, 0), item({nullptr, red}, 1), item({box, nullptr}, 2),
                                   item({empty, red}, 3)};
    buildDrawList(items, list);
    EXPECT_EQ(list.drawCalls(), 1u);
    EXPECT_EQ(list.objectCount(), 1u);
}

TEST_F(DrawListTest, BatchesOfOneShaderStayTogether) {
    auto special = Material::create();
    special->setShader("test/special");
    auto special2 = Material::create();
    special2->setShader("test/special");
    std::vector<DrawItem> items = {item({box, special}, 0), item({box, red}, 1), item({box, special2}, 2),
                                   item({box, blue}, 3)};
    buildDrawList(items, list);
    ASSERT_EQ(list.drawCalls(), 4u);
    // The items come in alternating between the two shaders. Key 0 is the built-in shader and
    // sorts first; the two special materials are separate objects but get one key, as they name
    // the same shader.
    EXPECT_EQ(list.batches[0].material->shaderKey(), 0u);
    EXPECT_EQ(list.batches[1].material->shaderKey(), 0u);
    EXPECT_NE(list.batches[2].material->shaderKey(), 0u);
    EXPECT_EQ(list.batches[2].material->shaderKey(), list.batches[3].material->shaderKey());
}

TEST(EffectList, RibbonsHaveTheirWidthAndClampedColours) {
    EffectList fx;
    auto mat = Material::create();
    const glm::vec3 pts[] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}}; // a repeated point
    const float widths[] = {1.0f, 0.5f, 0.5f, 0.0f};
    const glm::vec4 colors[] = {{1, 0, 0, 3}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 0}};
    ViewInfo flatView;
    ASSERT_TRUE(fx.addRibbon(mat.get(), pts, widths, colors, flatView, true));
    // Four points make three segments of two triangles, 6 vertices each. The segment of no length
    // between the repeated points keeps its 6 vertices.
    ASSERT_EQ(fx.vertices.size(), 3u * 6u);
    for (const auto& v : fx.vertices) {
        // The repeated point gives a direction of length zero, and normalizing that would divide
        // by zero and yield NaN.
        EXPECT_FALSE(glm::any(glm::isnan(v.position)));
        // The first colour comes in with alpha 3, which must be cut to 1.
        EXPECT_LE(v.color.a, 1.0f);
        EXPECT_FLOAT_EQ(v.position.y, 0.0f); // lying in the ground plane
    }
    // The first two vertices are the two sides of the first point: one width apart.
    EXPECT_NEAR(glm::distance(fx.vertices[0].position, fx.vertices[1].position), 1.0f, 1e-5f);
    EXPECT_EQ(fx.triangles(), 6u);
    // Facing a camera above, a view-aligned strip also lies flat.
    ViewInfo above;
    // The line runs along x and the eye is in the plane z = 0, so the direction square to both the
    // line and the line of sight is pure z. The strip widens along z and its y stays 0, even at
    // the ends, which the eye sees at a slant.
    above.eye = {2, 10, 0};
    EffectList fx2;
    ASSERT_TRUE(fx2.addRibbon(mat.get(), pts, widths, colors, above, false));
    for (const auto& v : fx2.vertices)
        EXPECT_NEAR(v.position.y, 0.0f, 1e-5f);
}

TEST(EffectList, OneBatchPerRunOfTheSameMaterial) {
    EffectList fx;
    auto a = Material::create(), b = Material::create();
    ViewInfo view;
    fx.addSprite(a.get(), true, {0, 0, 0}, 1.0f, glm::vec4(1), view);
    fx.addSprite(a.get(), true, {1, 0, 0}, 1.0f, glm::vec4(1), view);
    fx.addSprite(b.get(), true, {2, 0, 0}, 1.0f, glm::vec4(1), view);
    const glm::vec3 pts[] = {{0, 0, 0}, {1, 0, 0}};
    const float w[] = {1, 1};
    const glm::vec4 c[] = {glm::vec4(1), glm::vec4(1)};
    fx.addRibbon(b.get(), pts, w, c, view, true); // same material, but strips are not soft dots
    // Two sprites of a, then one of b, then the ribbon. At 6 vertices a sprite, the first batch
    // holds 12 and the second starts at 12.
    ASSERT_EQ(fx.drawCalls(), 3u);
    EXPECT_EQ(fx.batches[0].vertexCount, 12u);
    EXPECT_EQ(fx.batches[1].firstVertex, 12u);
    EXPECT_FALSE(fx.batches[2].softDot);
    EXPECT_FALSE(fx.addRibbon(b.get(), std::span(pts, 1), w, c, view, true)); // one point draws nothing
}

} // namespace
