/*
 * Holds the geometry code for meshes and for the builder that assembles them from simple shapes.
 * Box, plane and quad hand their corners straight to emitFacet, while the round shapes describe a
 * profile that lathe sweeps around the y axis through facet. Everything ends in emitFacet, which
 * orients a polygon, places it and appends its own vertices. The builder's five arrays must stay
 * in step, since indices refer to positions by number. build then passes copies to Mesh::set,
 * which makes the arrays consistent and raises the version.
 */
#include "engine/render/Mesh.h"

#include "engine/render/RenderResource.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// ---- Mesh ----

Mesh::Mesh() : id_(render::nextResourceId()) {}

Mesh::~Mesh() {
    render::resourceReleased(id_);
}

void Mesh::set(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices,
               std::vector<glm::vec3> normals, std::vector<glm::vec4> colors, std::vector<glm::vec2> uvs) {
    positions_ = std::move(positions);
    // The vertex count is the reference for the other arrays: colours and uvs are padded or cut to
    // it, and normals are used only if their count matches exactly.
    const std::size_t n = positions_.size();
    // Keep only whole triangles whose corners all exist.
    indices_.clear();
    indices_.reserve(indices.size());
    // Leftover indices at the end that do not make a triangle are ignored: with 8 indices, the
    // last 2 are dropped.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n)
            indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    colors_ = std::move(colors);
    colors_.resize(n, glm::vec4(1.0f));
    uvs_ = std::move(uvs);
    uvs_.resize(n, glm::vec2(0.0f));
    const bool haveNormals = normals.size() == n;
    normals_ = std::move(normals);
    // Must come after the indices are filtered, because it looks up positions through them
    // unchecked. It raises the version too, so one set can raise it by two; only the fact that it
    // changed matters.
    if (!haveNormals) recalculateNormals();
    recalculateBounds();
    ++version_;
}

void Mesh::recalculateNormals() {
    normals_.assign(positions_.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const glm::vec3& a = positions_[indices_[i]];
        const glm::vec3& b = positions_[indices_[i + 1]];
        const glm::vec3& c = positions_[indices_[i + 2]];
        // The cross product's length is twice the triangle's area, so larger triangles pull a
        // shared vertex's normal further their way.
        const glm::vec3 n = glm::cross(b - a, c - a); // area-weighted
        for (int k = 0; k < 3; ++k)
            normals_[indices_[i + k]] += n;
    }
    for (auto& n : normals_) {
        const float len = glm::length(n);
        // Vertices in no triangle, or whose normals cancel out, get straight up instead of a
        // division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    ++version_;
}

// Multiplies into the stored colours, alpha included, so calls add up: tinting by 0.5 twice leaves
// a quarter.
void Mesh::tint(const glm::vec4& c) {
    for (auto& col : colors_)
        col *= c;
    ++version_;
}

void Mesh::recalculateBounds() {
    // An empty mesh gets zero bounds; front() below needs at least one position.
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    bounds_.min = bounds_.max = positions_.front();
    for (const auto& p : positions_) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

// ---- MeshBuilder ----

namespace {

// A polygon corner before placement, with its texture coordinate.
struct Corner {
    glm::vec3 p;
    glm::vec2 uv;
};

} // namespace

glm::mat4 MeshBuilder::at(const glm::vec3& position, const glm::vec3& eulerDegrees, const glm::vec3& scale) {
    const glm::vec3 r = glm::radians(eulerDegrees);
    // The rightmost factor acts first, so a point turns about z, then x, then y. The same reading
    // of the matrix product below gives scale, then rotation, then translation.
    const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), scale);
}

namespace {

// Emits one flat polygon (3 or 4 corners, in order around it) facing the
// reference direction, transformed by m.
void emitFacet(const glm::mat4& m, const glm::vec4& color, Corner* corners, int count,
               const glm::vec3& reference, std::vector<glm::vec3>& P, std::vector<glm::vec3>& N,
               std::vector<glm::vec4>& C, std::vector<glm::vec2>& U, std::vector<std::uint32_t>& I) {
    // For four corners the cross product of the diagonals gives the normal; for three, that of two
    // edges. Both follow the same winding, so the orientation test below serves either.
    glm::vec3 n = count == 4 ? glm::cross(corners[2].p - corners[0].p, corners[3].p - corners[1].p)
                             : glm::cross(corners[1].p - corners[0].p, corners[2].p - corners[0].p);
    if (glm::dot(n, n) < 1e-14f) return; // degenerate: no area
    // Callers may list corners either way round; reversing them and the normal together keeps
    // winding and normal in agreement.
    if (glm::dot(n, reference) < 0.0f) {
        std::reverse(corners, corners + count);
        n = -n;
    }
    const glm::mat3 m3(m);
    // The inverse transpose keeps normals perpendicular to the surface when the placement scales
    // axes unequally, where m3 alone would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(m3));
    const glm::vec3 wn = glm::normalize(normalMatrix * n);
    // A mirroring placement turns the winding over; turn it back.
    if (glm::determinant(m3) < 0.0f) std::reverse(corners, corners + count);
    // Each facet adds its own vertices and shares none with its neighbours, so every corner can
    // carry the flat facet normal.
    const auto base = static_cast<std::uint32_t>(P.size());
    for (int i = 0; i < count; ++i) {
        P.push_back(glm::vec3(m * glm::vec4(corners[i].p, 1.0f)));
        N.push_back(wn);
        C.push_back(color);
        U.push_back(corners[i].uv);
    }
    I.insert(I.end(), {base, base + 1, base + 2});
    // A quad is split along the diagonal from its first corner: with base 8 the triangles are 8,
    // 9, 10 and 8, 10, 11.
    if (count == 4) I.insert(I.end(), {base, base + 2, base + 3});
}

} // namespace

// The corners' average serves as the outward direction, which holds only for a shape that is
// convex around the origin before placement.
void MeshBuilder::facet(const glm::mat4& m, const glm::vec4& c, const glm::vec3& a, const glm::vec3& b,
                        const glm::vec3& d) {
    Corner cs[3] = {{a, {0, 0}}, {b, {1, 0}}, {d, {0.5f, 1}}};
    emitFacet(m, c, cs, 3, (a + b + d) / 3.0f, positions_, normals_, colors_, uvs_, indices_);
}

void MeshBuilder::facet(const glm::mat4& m, const glm::vec4& c, const glm::vec3& a, const glm::vec3& b,
                        const glm::vec3& d, const glm::vec3& e) {
    Corner cs[4] = {{a, {0, 0}}, {b, {1, 0}}, {d, {1, 1}}, {e, {0, 1}}};
    emitFacet(m, c, cs, 4, (a + b + d + e) * 0.25f, positions_, normals_, colors_, uvs_, indices_);
}

MeshBuilder& MeshBuilder::box(const glm::vec3& size, const glm::vec4& color, const glm::mat4& m) {
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        // u and v are the other two axes in cyclic order: for axis 1 (y) they are 2 (z) and 0 (x).
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 q[4];
            // Corner signs in order around the face. The same order is used for both sides; on the
            // negative side emitFacet reverses it to face outwards.
            const float du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                q[k][axis] = s * h[axis];
                q[k][u] = du[k] * h[u];
                q[k][v] = dv[k] * h[v];
            }
            Corner cs[4];
            for (int k = 0; k < 4; ++k)
                cs[k] = {q[k], {(du[k] + 1) * 0.5f, (dv[k] + 1) * 0.5f}};
            glm::vec3 out(0.0f);
            out[axis] = s;
            emitFacet(m, color, cs, 4, out, positions_, normals_, colors_, uvs_, indices_);
        }
    }
    return *this;
}

// Each pair of neighbouring profile points makes a band of facets around y. A cylinder with 8
// segments has three bands: 8 triangles for the top, 8 quads for the side and 8 triangles for the
// bottom, 32 triangles in all.
void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int segments, const glm::vec4& c,
                        const glm::mat4& m) {
    segments = std::max(segments, 3);
    auto ring = [&](std::size_t i, int j) {
        // The modulo brings the last corner back to angle 0, so the seam closes on exactly the
        // same position as the start.
        const float a =
            glm::two_pi<float>() * static_cast<float>(j % segments) / static_cast<float>(segments);
        return glm::vec3(profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a));
    };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const float r0 = profile[i].x, r1 = profile[i + 1].x;
        // A band lying wholly on the axis has no surface.
        if (r0 <= 0.0f && r1 <= 0.0f) continue;
        // Coinciding profile points make no band; this happens at a capsule's middle when it has
        // no straight part.
        if (std::abs(r0 - r1) < 1e-6f && std::abs(profile[i].y - profile[i + 1].y) < 1e-6f) continue;
        for (int j = 0; j < segments; ++j) {
            const glm::vec3 a = ring(i, j), b = ring(i, j + 1), cc = ring(i + 1, j + 1), d = ring(i + 1, j);
            // Where one end of the band is on the axis, two of the four corners coincide, so a
            // triangle is emitted in place of the quad.
            if (r0 <= 0.0f)
                facet(m, c, a, cc, d);
            else if (r1 <= 0.0f)
                facet(m, c, a, b, cc);
            else
                facet(m, c, a, b, cc, d);
        }
    }
}

MeshBuilder& MeshBuilder::sphere(float radius, const glm::vec4& color, const glm::mat4& m, int segments,
                                 int rings) {
    rings = std::max(rings, 2);
    std::vector<glm::vec2> profile;
    for (int k = 0; k <= rings; ++k) {
        const float phi = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(rings);
        // The poles are set to exactly 0 because the computed sine of pi may be slightly off, and
        // lathe tests for a radius of 0 to choose triangles.
        const float r = (k == 0 || k == rings) ? 0.0f : radius * std::sin(phi);
        profile.emplace_back(r, radius * std::cos(phi));
    }
    lathe(profile, segments, color, m);
    return *this;
}

MeshBuilder& MeshBuilder::cylinder(float radius, float height, const glm::vec4& color, const glm::mat4& m,
                                   int segments) {
    const float h = height * 0.5f;
    // The profile starts and ends on the axis, which is what closes the top and bottom.
    lathe({{0, h}, {radius, h}, {radius, -h}, {0, -h}}, segments, color, m);
    return *this;
}

MeshBuilder& MeshBuilder::cone(float radius, float height, const glm::vec4& color, const glm::mat4& m,
                               int segments) {
    const float h = height * 0.5f;
    lathe({{0, h}, {radius, -h}, {0, -h}}, segments, color, m);
    return *this;
}

MeshBuilder& MeshBuilder::capsule(float radius, float height, const glm::vec4& color, const glm::mat4& m,
                                  int segments, int capRings) {
    capRings = std::max(capRings, 1);
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5, so the top is at y =
    // 1; a height below twice the radius gives 0, a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<glm::vec2> profile;
    for (int k = 0; k <= capRings; ++k) {
        const float phi = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(capRings);
        profile.emplace_back(k == 0 ? 0.0f : radius * std::sin(phi), half + radius * std::cos(phi));
    }
    // Runs the angle backwards from equator to pole, so the profile continues downwards. The step
    // between the two loops forms the straight side.
    for (int k = capRings; k >= 0; --k) {
        const float phi = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(capRings);
        profile.emplace_back(k == 0 ? 0.0f : radius * std::sin(phi), -half - radius * std::cos(phi));
    }
    lathe(profile, segments, color, m);
    return *this;
}

MeshBuilder& MeshBuilder::plane(const glm::vec2& size, const glm::vec4& color, const glm::mat4& m,
                                int cells) {
    cells = std::max(cells, 1);
    const glm::vec2 step = size / static_cast<float>(cells);
    // The grid starts at the negative corner: size 10 with 4 cells has steps of 2.5 from -5 to 5.
    // Each cell emits its own 4 vertices, while uvs run from 0 to 1 across the whole plane.
    const glm::vec2 origin = -size * 0.5f;
    for (int iz = 0; iz < cells; ++iz) {
        for (int ix = 0; ix < cells; ++ix) {
            const float x0 = origin.x + step.x * ix, x1 = x0 + step.x;
            const float z0 = origin.y + step.y * iz, z1 = z0 + step.y;
            const float u0 = static_cast<float>(ix) / cells, u1 = static_cast<float>(ix + 1) / cells;
            const float v0 = static_cast<float>(iz) / cells, v1 = static_cast<float>(iz + 1) / cells;
            Corner cs[4] = {{{x0, 0, z0}, {u0, v0}},
                            {{x1, 0, z0}, {u1, v0}},
                            {{x1, 0, z1}, {u1, v1}},
                            {{x0, 0, z1}, {u0, v1}}};
            // Up is given outright, since a flat shape through the origin has no outward side to
            // derive from its corners.
            emitFacet(m, color, cs, 4, {0, 1, 0}, positions_, normals_, colors_, uvs_, indices_);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::quad(const glm::vec2& size, const glm::vec4& color, const glm::mat4& m) {
    const glm::vec2 h = size * 0.5f;
    Corner cs[4] = {{{-h.x, -h.y, 0}, {0, 0}},
                    {{h.x, -h.y, 0}, {1, 0}},
                    {{h.x, h.y, 0}, {1, 1}},
                    {{-h.x, h.y, 0}, {0, 1}}};
    // The corners above wind towards +z, so this reference makes emitFacet reverse them.
    emitFacet(m, color, cs, 4, {0, 0, -1}, positions_, normals_, colors_, uvs_, indices_);
    return *this;
}

MeshBuilder& MeshBuilder::append(const Mesh& mesh, const glm::mat4& m, const glm::vec4& color) {
    // Taken before any vertex is added; the mesh's indices are shifted by it to point at the
    // copied vertices.
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        positions_.push_back(glm::vec3(m * glm::vec4(mesh.positions()[i], 1.0f)));
        normals_.push_back(glm::normalize(normalMatrix * mesh.normals()[i]));
        colors_.push_back(mesh.colors()[i] * color);
        uvs_.push_back(mesh.uvs()[i]);
    }
    // A mirroring placement flips the winding, so two corners of each triangle are swapped: with
    // base 24, triangle 0, 1, 2 becomes 24, 26, 25.
    const bool mirror = glm::determinant(glm::mat3(m)) < 0.0f;
    const auto& idx = mesh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (mirror)
            indices_.insert(indices_.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
        else
            indices_.insert(indices_.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
    }
    return *this;
}

void MeshBuilder::clear() {
    positions_.clear();
    normals_.clear();
    colors_.clear();
    uvs_.clear();
    indices_.clear();
}

// The arrays are copied, so the builder keeps its shapes and can be extended and built again.
// Normals match the vertex count, so set keeps the flat ones.
std::shared_ptr<Mesh> MeshBuilder::build() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->set(positions_, indices_, normals_, colors_, uvs_);
    return mesh;
}

} // namespace engine
