// What a camera draws this frame, as plain data the GL renderer (and the null
// renderer's statistics) work from. Building it is pure: no GL, no scene.
//
// Meshes: opaque draws are sorted by (shader, material, mesh) and every run of
// the same material and mesh becomes one batch, drawn with one instanced call
// whatever the number of objects in it; transparent draws follow, far to near.
// Effects (lines, trails, particles) are camera-facing geometry in one vertex
// array, cut into one batch per run of the same material.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {
class Material;
class Mesh;
} // namespace engine

namespace engine::render {

// Per-object data of an instanced draw.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
    float depth = 0.0f; // distance in front of the camera, for ordering transparent draws
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

struct DrawList {
    std::vector<InstanceData> instances; // grouped by batch
    std::vector<DrawBatch> batches;      // opaque ones first
    std::size_t opaqueBatchCount = 0;
    std::uint64_t triangles = 0;

    [[nodiscard]] std::size_t drawCalls() const noexcept { return batches.size(); }
    [[nodiscard]] std::size_t objectCount() const noexcept { return instances.size(); }
    void clear();

    struct Key {
        std::uint32_t shader;
        std::uint64_t material;
        std::uint64_t mesh;
        float depth;
        std::uint32_t item;
    };
    std::vector<Key> scratch; // reused between builds
};

// Fills out (reusing its memory) from the items; items without a mesh or a
// material, or with an empty mesh, are left out.
void buildDrawList(std::span<const DrawItem> items, DrawList& out);

struct EffectVertex {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
};

struct EffectBatch {
    const Material* material = nullptr;
    bool softDot = false; // particles without a texture are drawn as soft round dots
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

// How a camera sees, for building camera-facing strips and sprites.
struct ViewInfo {
    glm::vec3 eye{0.0f}; // camera position
    glm::vec3 forward{0, 0, 1};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    bool orthographic = false;
};

struct EffectList {
    std::vector<EffectVertex> vertices; // triangles, three vertices each
    std::vector<EffectBatch> batches;
    int objects = 0;

    [[nodiscard]] std::size_t drawCalls() const noexcept { return batches.size(); }
    [[nodiscard]] std::uint64_t triangles() const noexcept { return vertices.size() / 3; }
    void clear();

    // Adds a strip through the points (at least two), with a width and a
    // colour per point; facing the view, or lying flat in the ground plane.
    // Colours are clamped to 0..1 here. Returns false when nothing was added.
    bool addRibbon(const Material* material, std::span<const glm::vec3> points, std::span<const float> widths,
                   std::span<const glm::vec4> colors, const ViewInfo& view, bool flat);
    // Adds one camera-facing square per centre, with its size and colour.
    void addSprite(const Material* material, bool softDot, const glm::vec3& center, float size,
                   const glm::vec4& color, const ViewInfo& view);

private:
    void open(const Material* material, bool softDot);
};

} // namespace engine::render
