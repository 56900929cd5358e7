// Draws a shared mesh with a shared material at its object's transform. Every
// renderer showing the same mesh with the same material is drawn by one
// instanced draw call. Swap the material at any time (a hit flash, a side
// colour); a per-renderer tint multiplies the material's colour without
// making a new material, so it does not split the batch.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class Material;
class Mesh;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : mesh_(std::move(mesh)), material_(std::move(material)) {}

    [[nodiscard]] const std::shared_ptr<Mesh>& mesh() const noexcept { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    // The material is shared with every other renderer that uses it.
    [[nodiscard]] const std::shared_ptr<Material>& material() const noexcept { return material_; }
    void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    [[nodiscard]] const glm::vec4& tint() const noexcept { return tint_; }
    void setTint(const glm::vec4& t) noexcept { tint_ = t; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class render::OrderedList<MeshRenderer>;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    glm::vec4 tint_{1.0f};
    std::size_t listSlot_ = render::OrderedList<MeshRenderer>::kUnlisted; // in the registry's list
};

} // namespace engine
