// Triangle meshes and the builder of low-poly shapes. A mesh holds positions,
// normals, per-vertex colours, texture coordinates and triangle indices; the GL
// buffers are made by the renderer when it first draws the mesh and remade
// after a change. Meshes are shared (shared_ptr) by every renderer that shows
// them, which is what lets hundreds of units of a type share one draw call.
//
// Triangles wind so that, with a the first corner, cross(b - a, c - a) points
// out of the front face; the builder's shapes all face outwards.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    [[nodiscard]] glm::vec3 center() const noexcept { return (min + max) * 0.5f; }
    [[nodiscard]] glm::vec3 size() const noexcept { return max - min; }
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    [[nodiscard]] std::uint64_t id() const noexcept { return id_; }
    // Counts up on every change, so the renderer knows to upload again.
    [[nodiscard]] std::uint64_t version() const noexcept { return version_; }

    [[nodiscard]] const std::vector<glm::vec3>& positions() const noexcept { return positions_; }
    [[nodiscard]] const std::vector<glm::vec3>& normals() const noexcept { return normals_; }
    [[nodiscard]] const std::vector<glm::vec4>& colors() const noexcept { return colors_; }
    [[nodiscard]] const std::vector<glm::vec2>& uvs() const noexcept { return uvs_; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const noexcept { return indices_; }

    // Replaces the whole mesh. Missing normals are computed from the
    // triangles, missing colours are white and missing uvs zero; indices
    // beyond the vertex count are dropped with their triangle.
    void set(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices,
             std::vector<glm::vec3> normals = {}, std::vector<glm::vec4> colors = {},
             std::vector<glm::vec2> uvs = {});
    // Every vertex gets the average normal of the triangles that use it.
    void recalculateNormals();
    // Multiplies every vertex colour by c.
    void tint(const glm::vec4& c);

    [[nodiscard]] std::size_t vertexCount() const noexcept { return positions_.size(); }
    [[nodiscard]] std::size_t triangleCount() const noexcept { return indices_.size() / 3; }
    [[nodiscard]] const Bounds& bounds() const noexcept { return bounds_; }

private:
    void recalculateBounds();

    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    Bounds bounds_;
};

// Builds one mesh out of primitive shapes, each placed by a matrix and given a
// vertex colour, so a whole low-poly figure is a single mesh (and a single
// draw per material). Shapes are centred on the origin before placement and
// have flat faces (each facet its own normal), which gives the faceted look.
//
//   MeshBuilder b;
//   b.box({0.6f, 0.8f, 0.4f}, red, MeshBuilder::at({0, 0.9f, 0}));
//   b.sphere(0.25f, skin, MeshBuilder::at({0, 1.55f, 0}));
//   std::shared_ptr<Mesh> soldier = b.build();
class MeshBuilder {
public:
    // Placement helpers: translation, then rotation (Euler degrees, applied
    // z, x, y as for transforms), then scale.
    [[nodiscard]] static glm::mat4 at(const glm::vec3& position,
                                      const glm::vec3& eulerDegrees = glm::vec3(0.0f),
                                      const glm::vec3& scale = glm::vec3(1.0f));

    // Axis-aligned box of the given full size.
    MeshBuilder& box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f),
                     const glm::mat4& placement = glm::mat4(1.0f));
    // Sphere made of `segments` slices around y and `rings` bands from pole to pole.
    MeshBuilder& sphere(float radius, const glm::vec4& color = glm::vec4(1.0f),
                        const glm::mat4& placement = glm::mat4(1.0f), int segments = 8, int rings = 6);
    // Closed cylinder along y, of the given full height.
    MeshBuilder& cylinder(float radius, float height, const glm::vec4& color = glm::vec4(1.0f),
                          const glm::mat4& placement = glm::mat4(1.0f), int segments = 8);
    // Closed cone along y: base at -height/2, tip at +height/2.
    MeshBuilder& cone(float radius, float height, const glm::vec4& color = glm::vec4(1.0f),
                      const glm::mat4& placement = glm::mat4(1.0f), int segments = 8);
    // Capsule along y; height is the full height, caps included (at least 2 radius).
    MeshBuilder& capsule(float radius, float height, const glm::vec4& color = glm::vec4(1.0f),
                         const glm::mat4& placement = glm::mat4(1.0f), int segments = 8, int capRings = 2);
    // Flat rectangle in the x-z plane facing +y, split into cells x cells squares.
    MeshBuilder& plane(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f),
                       const glm::mat4& placement = glm::mat4(1.0f), int cells = 1);
    // Flat rectangle in the x-y plane facing -z (towards a default camera in front of it).
    MeshBuilder& quad(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f),
                      const glm::mat4& placement = glm::mat4(1.0f));
    // Another mesh, placed, with its vertex colours multiplied by color.
    MeshBuilder& append(const Mesh& mesh, const glm::mat4& placement = glm::mat4(1.0f),
                        const glm::vec4& color = glm::vec4(1.0f));

    [[nodiscard]] std::size_t vertexCount() const noexcept { return positions_.size(); }
    [[nodiscard]] std::size_t triangleCount() const noexcept { return indices_.size() / 3; }
    void clear();
    [[nodiscard]] std::shared_ptr<Mesh> build() const;

private:
    // Flat facets of a convex shape around the origin: turned so they face away from it.
    void facet(const glm::mat4& m, const glm::vec4& c, const glm::vec3& a, const glm::vec3& b,
               const glm::vec3& d);
    void facet(const glm::mat4& m, const glm::vec4& c, const glm::vec3& a, const glm::vec3& b,
               const glm::vec3& d, const glm::vec3& e);
    // A solid of revolution around y from a profile of (radius, y) points, top to bottom.
    void lathe(const std::vector<glm::vec2>& profile, int segments, const glm::vec4& c, const glm::mat4& m);

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uvs_;
    std::vector<std::uint32_t> indices_;
};

} // namespace engine
