// How a surface looks: a colour tint, an optional texture, lit or unlit
// shading, how it blends (opaque, transparent, additive) and named float
// parameters ("_Fill"). Renderers share materials through shared_ptr, so
// changing a material changes every object that uses it, and swapping a
// renderer's material is one assignment.
//
// A material can name a shader registered with registerMaterialShader: a
// fragment program that reads the same inputs as the built-in one and gets
// every float parameter as a uniform of the same name. This is how content
// gives a parameter such as "_Fill" a visible meaning.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture;

enum class Shading { Lit, Unlit };
enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    explicit Material(const glm::vec4& color = glm::vec4(1.0f), Shading shading = Shading::Lit,
                      BlendMode blend = BlendMode::Opaque);
    ~Material();
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    [[nodiscard]] static std::shared_ptr<Material> create(const glm::vec4& color = glm::vec4(1.0f),
                                                          Shading shading = Shading::Lit,
                                                          BlendMode blend = BlendMode::Opaque);
    // A new material with the same settings (and a new identity).
    [[nodiscard]] std::shared_ptr<Material> clone() const;

    [[nodiscard]] std::uint64_t id() const noexcept { return id_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    [[nodiscard]] const glm::vec4& color() const noexcept { return color_; }
    void setColor(const glm::vec4& c) noexcept { color_ = c; }
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const noexcept { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    [[nodiscard]] Shading shading() const noexcept { return shading_; }
    void setShading(Shading s) noexcept { shading_ = s; }
    [[nodiscard]] BlendMode blendMode() const noexcept { return blend_; }
    void setBlendMode(BlendMode b) noexcept { blend_ = b; }
    [[nodiscard]] bool isTransparent() const noexcept { return blend_ != BlendMode::Opaque; }
    // Draw both faces (flat cards, leaves); otherwise back faces are culled.
    [[nodiscard]] bool doubleSided() const noexcept { return doubleSided_; }
    void setDoubleSided(bool on) noexcept { doubleSided_ = on; }

    // Named float parameters; reading a missing one gives the fallback.
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    [[nodiscard]] float getFloat(const std::string& name, float fallback = 0.0f) const;
    [[nodiscard]] bool hasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    [[nodiscard]] const std::map<std::string, float>& floats() const noexcept { return floats_; }

    // The registered shader this material draws with; empty for the built-in one.
    [[nodiscard]] const std::string& shader() const noexcept { return shader_; }
    void setShader(std::string name);
    // A small number naming the shader, for sorting draws (0 is the built-in one).
    [[nodiscard]] std::uint32_t shaderKey() const noexcept { return shaderKey_; }

private:
    std::uint64_t id_;
    std::string name_;
    glm::vec4 color_;
    std::shared_ptr<Texture> texture_;
    Shading shading_;
    BlendMode blend_;
    bool doubleSided_ = false;
    std::map<std::string, float> floats_;
    std::string shader_;
    std::uint32_t shaderKey_ = 0;
};

// Registers (or replaces) a fragment shader by name. The source is the body of
// a GLSL 3.30 / GLSL ES 3.00 fragment program without the version line; the
// renderer puts in front of it:
//   in vec3 vWorldPos; in vec3 vLocalPos; in vec3 vNormal; in vec4 vColor; in vec2 vUv;
//   uniform vec4 uColor; uniform sampler2D uTexture; uniform int uHasTexture;
//   uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient;
//   out vec4 fragColor;
//   vec3 lighting(vec3 normal);   // ambient + diffuse light reaching the surface
// and the source declares `uniform float <name>;` for the parameters it reads.
void registerMaterialShader(const std::string& name, std::string fragmentSource);
// The source registered under name, or nullptr.
[[nodiscard]] const std::string* materialShaderSource(const std::string& name);
// The key of a registered shader name (registering it empty if unknown).
[[nodiscard]] std::uint32_t materialShaderKey(const std::string& name);
// The name for a key ("" for 0).
[[nodiscard]] const std::string& materialShaderName(std::uint32_t key);

} // namespace engine
