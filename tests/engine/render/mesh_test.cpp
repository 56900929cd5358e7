// The mesh builder's shapes: their sizes, unit normals that agree with the
// winding and point outwards, and closed surfaces for the solid shapes.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

using namespace engine;

namespace {

// Checks the triangle meshes that MeshBuilder produces and Mesh stores. A table of cases feeds one
// parameterised test, which runs each case's build function on a fresh builder and compares the
// result with the expected triangle count, size and closedness. The single tests after it cover
// facing, merging, placement, appending, the filling in done by Mesh::set, and mesh identity. The
// facing checks share one convention: the cross product of the edges from a triangle's first
// corner to its second and third gives the outward normal.
struct ShapeCase {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    std::size_t triangles;
    bool closed;
    glm::vec3 size; // of the bounds
};

// Positions welded on a fine grid, so facets that share a corner share a key.
using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so 0.5 and 0.50001 both become 5000. Comparing positions rather than
// indices is needed because flat facets that meet at a corner have different normals there and so
// hold separate vertices.
Key key(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// A closed, consistently wound surface uses every edge once in each direction.
bool isClosed(const Mesh& m) {
    // Counts directed edges, each triangle's third corner wrapping back to its first. Two
    // neighbours wound alike run along their shared edge in opposite directions.
    std::map<std::pair<Key, Key>, int> edges;
    const auto& idx = m.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{key(m.positions()[idx[i + k]]), key(m.positions()[idx[i + (k + 1) % 3]])}];
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        // A count above one means two triangles run the same way along an edge, as when one of
        // them is flipped; a missing reverse is an open border. A quad's diagonal passes this
        // check, but its four outer edges have no partner.
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, HaveTheirSizeCountAndSoundNormals) {
    const ShapeCase& c = GetParam();
    MeshBuilder b;
    c.build(b);
    const auto mesh = b.build();
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    const glm::vec3 size = mesh->bounds().size();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(size[i], c.size[i], 1e-4f) << "axis " << i;
    EXPECT_NEAR(glm::length(mesh->bounds().center()), 0.0f, 1e-4f); // centred on the origin
    const auto& P = mesh->positions();
    const auto& N = mesh->normals();
    const auto& I = mesh->indices();
    for (const auto& n : N)
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (std::size_t i = 0; i < I.size(); i += 3) {
        const glm::vec3 a = P[I[i]], bb = P[I[i + 1]], cc = P[I[i + 2]];
        // Corners are taken in index order, so a reversed winding turns this vector round and
        // makes the dot products below negative.
        const glm::vec3 face = glm::normalize(glm::cross(bb - a, cc - a));
        // Flat facets: the winding's normal is the vertex normal.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(face, N[I[i + k]]), 0.999f) << c.name << " triangle " << i / 3;
        // Convex solids around the origin face away from it.
        if (c.closed) {
            // The origin lies inside these solids, so the centroid seen from it leans the same way
            // as the outward normal. The plane and the quad pass through the origin, where the
            // product would be 0.
            ASSERT_GT(glm::dot(face, (a + bb + cc) / 3.0f), 0.0f) << c.name << " triangle " << i / 3;
        }
    }
    // Compared as a value, so the open shapes must also be recognised as open.
    EXPECT_EQ(isClosed(*mesh), c.closed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Builder, Shapes,
    ::testing::Values(
        ShapeCase{"box",
                  [](MeshBuilder& b) {
                      b.box({1, 2, 3});
                  },
                  12,
                  true,
                  {1, 2, 3}},
        // 8 slices, 6 bands: the polar bands are fans, the rest quads.
        ShapeCase{"sphere", [](MeshBuilder& b) { b.sphere(0.5f); }, 2 * 8 * 5, true, {1, 1, 1}},
        ShapeCase{"cylinder", [](MeshBuilder& b) { b.cylinder(0.5f, 2.0f); }, 4 * 8, true, {1, 2, 1}},
        ShapeCase{"cone",
                  [](MeshBuilder& b) { b.cone(0.5f, 1.0f, glm::vec4(1), glm::mat4(1), 6); },
                  2 * 6,
                  true,
                  {1, 1, 1.0f * 0.8660254f}}, // six slices: the bounds across z are the hexagon's width
        ShapeCase{"capsule",
                  [](MeshBuilder& b) { b.capsule(0.5f, 2.0f); },
                  2 * (8 + 2 * 8) + 2 * 8,
                  true,
                  {1, 2, 1}},
        ShapeCase{
            "squat capsule", [](MeshBuilder& b) { b.capsule(0.5f, 0.5f); }, 2 * (8 + 2 * 8), true, {1, 1, 1}},
        ShapeCase{"plane",
                  [](MeshBuilder& b) {
                      // Three cells along each side give 3 * 3 * 2 = 18 triangles; the second
                      // extent, 2, lies along z, which leaves y flat.
                      b.plane({4, 2}, glm::vec4(1), glm::mat4(1), 3);
                  },
                  18,
                  false,
                  {4, 0, 2}},
        ShapeCase{"quad",
                  [](MeshBuilder& b) {
                      b.quad({2, 1});
                  },
                  2,
                  false,
                  {2, 1, 0}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "squat capsule"
        // becomes "squat_capsule".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(MeshBuilder, FlatShapesFaceTheWayTheySay) {
    const auto plane = MeshBuilder().plane({1, 1}).build();
    for (const auto& n : plane->normals())
        EXPECT_GT(n.y, 0.999f);
    const auto quad = MeshBuilder().quad({1, 1}).build();
    for (const auto& n : quad->normals())
        EXPECT_LT(n.z, -0.999f);
    // The quad's uv origin is its bottom-left corner as seen from in front (-z, +x to the right).
    for (std::size_t i = 0; i < quad->vertexCount(); ++i) {
        // A unit quad centred on the origin runs from -0.5 to 0.5, so adding 0.5 gives coordinates
        // from 0 to 1.
        EXPECT_FLOAT_EQ(quad->uvs()[i].x, quad->positions()[i].x + 0.5f);
        EXPECT_FLOAT_EQ(quad->uvs()[i].y, quad->positions()[i].y + 0.5f);
    }
}

TEST(MeshBuilder, MergesPlacedColouredPartsIntoOneMesh) {
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    MeshBuilder b;
    b.box(glm::vec3(1.0f), red, MeshBuilder::at({0, 0.5f, 0}));
    b.sphere(0.25f, blue, MeshBuilder::at({0, 1.3f, 0}));
    const auto m = b.build();
    EXPECT_EQ(m->triangleCount(), 12u + 80u);
    // The box spans y from 0 to 1 and the sphere from 1.3 - 0.25 = 1.05 to 1.55. That gap lets the
    // colour check below split the parts at y > 1, with the box's top at exactly 1 still counted
    // as red.
    EXPECT_NEAR(m->bounds().min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(m->bounds().max.y, 1.55f, 1e-5f);
    for (std::size_t i = 0; i < m->vertexCount(); ++i)
        EXPECT_EQ(m->colors()[i], m->positions()[i].y > 1.0f ? blue : red);
}

TEST(MeshBuilder, PlacementsThatScaleRotateOrMirrorKeepFacesOutward) {
    // The first placement scales unevenly, which tilts normals off their faces if they are
    // transformed like positions. The second mirrors x, which turns the winding inside out unless
    // the corner order is swapped to match.
    for (const glm::mat4& m : {MeshBuilder::at({1, 2, 3}, {30, 45, 10}, {2, 0.5f, 1}),
                               MeshBuilder::at({0, 0, 0}, {0, 0, 0}, {-1, 1, 1})}) {
        MeshBuilder b;
        b.cylinder(0.5f, 1.0f, glm::vec4(1), m);
        const auto mesh = b.build();
        // The matrix's fourth column is its translation, so this is where the cylinder's middle
        // lands.
        const glm::vec3 centre(m[3]);
        const auto& P = mesh->positions();
        const auto& I = mesh->indices();
        for (std::size_t i = 0; i < I.size(); i += 3) {
            const glm::vec3 face = glm::cross(P[I[i + 1]] - P[I[i]], P[I[i + 2]] - P[I[i]]);
            ASSERT_GT(glm::dot(face, (P[I[i]] + P[I[i + 1]] + P[I[i + 2]]) / 3.0f - centre), 0.0f);
            ASSERT_GT(glm::dot(glm::normalize(face), mesh->normals()[I[i]]), 0.999f);
        }
        EXPECT_TRUE(isClosed(*mesh));
    }
}

TEST(MeshBuilder, AppendsAnotherMeshPlacedAndTinted) {
    const auto part = MeshBuilder().box(glm::vec3(1.0f), {1, 1, 1, 1}).build();
    MeshBuilder b;
    b.append(*part, MeshBuilder::at({5, 0, 0}), {0.5f, 0.5f, 0.5f, 1});
    const auto m = b.build();
    EXPECT_EQ(m->triangleCount(), 12u);
    EXPECT_NEAR(m->bounds().center().x, 5.0f, 1e-5f);
    EXPECT_EQ(m->colors().front(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

TEST(Mesh, SetFillsWhatIsMissingAndDropsBrokenTriangles) {
    Mesh m;
    const auto before = m.version();
    // No normals, colours or uvs are passed, so the checks below read what set supplies for the
    // three vertices: computed normals, white colours and uvs of matching count.
    m.set({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 7, 2});
    EXPECT_GT(m.version(), before);
    EXPECT_EQ(m.triangleCount(), 1u); // the one with corner 7 and the loose index are gone
    ASSERT_EQ(m.normals().size(), 3u);
    for (const auto& n : m.normals())
        EXPECT_NEAR(n.y, 1.0f, 1e-6f); // cross((0,0,1),(1,0,0)) = +y
    EXPECT_EQ(m.colors(), std::vector<glm::vec4>(3, glm::vec4(1.0f)));
    EXPECT_EQ(m.uvs().size(), 3u);
    EXPECT_EQ(m.bounds().max, glm::vec3(1, 0, 1));
}

TEST(Mesh, EveryMeshHasItsOwnIdentity) {
    Mesh a, b;
    EXPECT_NE(a.id(), b.id());
}

} // namespace
