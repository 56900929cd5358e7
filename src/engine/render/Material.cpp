/*
 * Implements materials and the process-wide table of named fragment shaders. A shader name is
 * turned into a small number, its key, which indexes parallel lists of names and sources; entry 0
 * is reserved for the built-in shader. Setting a shader on a material reserves a key if needed, so
 * a source can be registered before or after materials refer to it.
 */
#include "engine/render/Material.h"

#include "engine/render/RenderResource.h"

#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// names and sources grow together, so one key indexes both; keys are never removed or renumbered.
struct ShaderTable {
    std::unordered_map<std::string, std::uint32_t> keys;
    std::vector<std::string> names{""};
    std::vector<std::string> sources{""};
};

ShaderTable& shaders() {
    static ShaderTable table;
    return table;
}

} // namespace

Material::Material(const glm::vec4& color, Shading shading, BlendMode blend)
    : id_(render::nextResourceId()), color_(color), shading_(shading), blend_(blend) {}

Material::~Material() {
    render::resourceReleased(id_);
}

std::shared_ptr<Material> Material::create(const glm::vec4& color, Shading shading, BlendMode blend) {
    return std::make_shared<Material>(color, shading, blend);
}

// Copies the float parameters but shares the texture pointer; create supplies the fresh id.
std::shared_ptr<Material> Material::clone() const {
    auto m = create(color_, shading_, blend_);
    m->name_ = name_;
    m->texture_ = texture_;
    m->doubleSided_ = doubleSided_;
    m->floats_ = floats_;
    m->shader_ = shader_;
    m->shaderKey_ = shaderKey_;
    return m;
}

float Material::getFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

void Material::setShader(std::string name) {
    // The key must be taken before the next line moves name away.
    shaderKey_ = name.empty() ? 0 : materialShaderKey(name);
    shader_ = std::move(name);
}

void registerMaterialShader(const std::string& name, std::string fragmentSource) {
    const std::uint32_t key = materialShaderKey(name);
    shaders().sources[key] = std::move(fragmentSource);
}

const std::string* materialShaderSource(const std::string& name) {
    auto& t = shaders();
    auto it = t.keys.find(name);
    // A name that has a key but no source yet also gives nullptr. The returned pointer refers into
    // a vector, so adding a new name can invalidate it.
    if (it == t.keys.end() || t.sources[it->second].empty()) return nullptr;
    return &t.sources[it->second];
}

std::uint32_t materialShaderKey(const std::string& name) {
    if (name.empty()) return 0;
    auto& t = shaders();
    auto it = t.keys.find(name);
    if (it != t.keys.end()) return it->second;
    const auto key = static_cast<std::uint32_t>(t.names.size());
    t.keys.emplace(name, key);
    t.names.push_back(name);
    t.sources.emplace_back();
    return key;
}

const std::string& materialShaderName(std::uint32_t key) {
    auto& t = shaders();
    return key < t.names.size() ? t.names[key] : t.names[0];
}

} // namespace engine
