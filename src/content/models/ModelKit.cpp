/*
 * Supplies the shared means of building models: materials, flat-shaded solids, part rigs, clip
 * writing and lookups in finished object trees. The solids collect their faces in a FacetSink,
 * which orients them outward and appends them to a MeshBuilder. A Rig lists parts by path with
 * their rest poses; instantiate turns the list into objects, and ClipWriter uses the same list to
 * turn offsets into absolute keys. Parts and followers therefore have to be in the rig before
 * clips are written. The shared materials are created on first use, and changing one affects
 * whatever is drawn with it.
 */
#include "content/models/ModelKit.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <limits>

namespace content::models {

using engine::BlendMode;
using engine::Material;
using engine::MeshBuilder;
using engine::Shading;

glm::vec4 sideColor(int force) {
    return force == 0 ? glm::vec4(0.22f, 0.50f, 1.00f, 1.0f) : glm::vec4(1.00f, 0.27f, 0.22f, 1.0f);
}

namespace {

// Soft, bright shading for the models: half-Lambert light so no side of a
// model falls into darkness, a lift from the sky, and a white flash mixed in
// by the parameter "_Flash" (0 none, 1 all white) for hit reactions.
constexpr const char* kToonShader = R"(
uniform float _Flash;
void main() {
    vec4 c = vColor * uColor;
    if (uHasTexture != 0) c *= texture(uTexture, vUv);
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    float wrap = dot(n, -uLightDir) * 0.5 + 0.5;
    float sky = 0.5 + 0.5 * n.y;
    vec3 light = uAmbient * (0.8 + 0.4 * sky) + uLightColor * (wrap * wrap) * 0.85;
    c.rgb = mix(c.rgb * light, vec3(1.0), clamp(_Flash, 0.0, 1.0));
    fragColor = clamp(c, 0.0, 1.0);
}
)";

} // namespace

std::shared_ptr<Material> makeToonMaterial(const glm::vec4& color, float flash) {
    // Initialising this static registers the shader once, on the first call and before setShader
    // below uses its name. Each call still returns a new material, so flash values can differ.
    static const bool registered = [] {
        engine::registerMaterialShader(kToonShaderName, kToonShader);
        return true;
    }();
    (void)registered;
    auto mat = Material::create(color, Shading::Lit);
    mat->setShader(kToonShaderName);
    mat->setFloat("_Flash", flash);
    return mat;
}

// White leaves the vertex colours as they are, since the shader multiplies the two. A "_Flash" set
// here whitens all parts that share the material.
const std::shared_ptr<Material>& modelMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = makeToonMaterial(glm::vec4(1.0f));
        mat->setName("model");
        return mat;
    }();
    return m;
}

const std::shared_ptr<Material>& glowMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::create(glm::vec4(1.0f), Shading::Unlit);
        mat->setName("glow");
        return mat;
    }();
    return m;
}

// The side colour multiplies the vertex colours, so only white vertices show it unchanged. Force 0
// gets the first material, any other number the second.
const std::shared_ptr<Material>& sideMaterial(int force) {
    static const std::shared_ptr<Material> own = [] {
        auto mat = makeToonMaterial(sideColor(0));
        mat->setName("side0");
        return mat;
    }();
    static const std::shared_ptr<Material> enemy = [] {
        auto mat = makeToonMaterial(sideColor(1));
        mat->setName("side1");
        return mat;
    }();
    return force == 0 ? own : enemy;
}

const std::shared_ptr<Material>& glowParticleMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::create(glm::vec4(1.0f), Shading::Unlit, BlendMode::Additive);
        mat->setName("glowParticles");
        return mat;
    }();
    return m;
}

const std::shared_ptr<Material>& smokeParticleMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::create(glm::vec4(1.0f), Shading::Unlit, BlendMode::Transparent);
        mat->setName("smokeParticles");
        return mat;
    }();
    return m;
}

namespace {

// Appends flat polygons (each its own vertices and normal) as a mesh.
class FacetSink {
public:
    // The corners must follow the edge of the face, but may run in either direction.
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& inside) {
        poly({a, b, c, d}, inside);
    }
    // A planar polygon; wound so its normal points away from `inside`.
    void poly(std::vector<glm::vec3> pts, const glm::vec3& inside) {
        if (pts.size() < 3) return;
        // Summing the cross products of the whole fan gives a usable normal even when the first
        // three points lie on one line.
        glm::vec3 n(0.0f);
        for (std::size_t i = 1; i + 1 < pts.size(); ++i)
            n += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
        // A face without area has no direction to normalise and is dropped, such as the top of a
        // box tapered to a point.
        if (glm::dot(n, n) < 1e-14f) return;
        glm::vec3 centre(0.0f);
        for (const auto& p : pts)
            centre += p;
        centre /= static_cast<float>(pts.size());
        // Winding and normal are flipped together, because the shader negates the normal on back
        // faces and would light a mismatched face from the wrong side. In hexa, top and bottom are
        // listed in the same direction: the bottom's normal already points down and stays, the
        // top's also points down and is reversed.
        if (glm::dot(n, centre - inside) < 0.0f) {
            std::reverse(pts.begin(), pts.end());
            n = -n;
        }
        n = glm::normalize(n);
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (const auto& p : pts) {
            positions.push_back(p);
            normals.push_back(n);
        }
        // A fan around the first point: four points give the triangles 0 1 2 and 0 2 3. This suits
        // convex outlines; a concave one may be filled outside its edge.
        for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) {
            indices.push_back(base);
            indices.push_back(base + i);
            indices.push_back(base + i + 1);
        }
    }
    // Moves the collected vectors into the mesh, so a sink serves for one flush.
    void flush(MeshBuilder& b, const glm::vec4& color, const glm::mat4& placement) {
        engine::Mesh mesh;
        mesh.set(std::move(positions), std::move(indices), std::move(normals));
        b.append(mesh, placement, color);
    }

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;
};

} // namespace

// Corners 0 to 3 go around the bottom and 4 to 7 around the top in the same order, each above its
// partner. The average of the corners has to lie inside the solid, since the faces are turned away
// from it.
void hexa(MeshBuilder& b, const std::array<glm::vec3, 8>& c, const glm::vec4& color,
          const glm::mat4& placement) {
    glm::vec3 inside(0.0f);
    for (const auto& p : c)
        inside += p;
    inside /= 8.0f;
    FacetSink s;
    s.quad(c[0], c[1], c[2], c[3], inside); // bottom
    s.quad(c[4], c[5], c[6], c[7], inside); // top
    s.quad(c[0], c[1], c[5], c[4], inside); // -z
    s.quad(c[1], c[2], c[6], c[5], inside); // +x
    s.quad(c[2], c[3], c[7], c[6], inside); // +z
    s.quad(c[3], c[0], c[4], c[7], inside); // -x
    s.flush(b, color, placement);
}

void taperedBox(MeshBuilder& b, const glm::vec2& bottom, const glm::vec2& top, float height,
                const glm::vec4& color, const glm::mat4& placement, const glm::vec2& topShift) {
    const float h = height * 0.5f;
    const glm::vec2 lb = bottom * 0.5f, lt = top * 0.5f;
    hexa(b,
         {glm::vec3(-lb.x, -h, -lb.y), glm::vec3(lb.x, -h, -lb.y), glm::vec3(lb.x, -h, lb.y),
          glm::vec3(-lb.x, -h, lb.y), glm::vec3(-lt.x + topShift.x, h, -lt.y + topShift.y),
          glm::vec3(lt.x + topShift.x, h, -lt.y + topShift.y),
          glm::vec3(lt.x + topShift.x, h, lt.y + topShift.y),
          glm::vec3(-lt.x + topShift.x, h, lt.y + topShift.y)},
         color, placement);
}

// The outline lies in the xy plane, in either direction, and is extruded by half the depth to both
// sides of z 0. It should be convex, since its average point serves as the inside. Fewer than
// three points add nothing.
void prism(MeshBuilder& b, const std::vector<glm::vec2>& outline, float depth, const glm::vec4& color,
           const glm::mat4& placement) {
    if (outline.size() < 3) return;
    const float h = depth * 0.5f;
    glm::vec2 c2(0.0f);
    for (const auto& p : outline)
        c2 += p;
    c2 /= static_cast<float>(outline.size());
    const glm::vec3 inside(c2, 0.0f);
    FacetSink s;
    std::vector<glm::vec3> front, back;
    for (const auto& p : outline) {
        front.emplace_back(p, h);
        back.emplace_back(p, -h);
    }
    s.poly(front, inside);
    s.poly(back, inside);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const std::size_t j = (i + 1) % outline.size();
        s.quad(front[i], front[j], back[j], back[i], inside);
    }
    s.flush(b, color, placement);
}

// Unlike taperedBox, the base sits at y 0 and the tip at y = height, so the placement is where the
// pyramid stands.
void pyramid(MeshBuilder& b, const glm::vec2& base, float height, const glm::vec4& color,
             const glm::mat4& placement) {
    const glm::vec2 l = base * 0.5f;
    const glm::vec3 tip(0, height, 0);
    const glm::vec3 c[4] = {{-l.x, 0, -l.y}, {l.x, 0, -l.y}, {l.x, 0, l.y}, {-l.x, 0, l.y}};
    const glm::vec3 inside(0, height * 0.25f, 0);
    FacetSink s;
    s.quad(c[0], c[1], c[2], c[3], inside);
    for (int i = 0; i < 4; ++i)
        s.poly({c[i], c[(i + 1) % 4], tip}, inside);
    s.flush(b, color, placement);
}

// The returned reference points into the stored list, so use it before adding the next part. Paths
// are not checked for duplicates, and find returns the first match.
RigPart& Rig::add(std::string path, const glm::vec3& position, const glm::vec3& euler,
                  std::shared_ptr<engine::Mesh> mesh, PartMaterial material) {
    RigPart p;
    p.path = std::move(path);
    p.position = position;
    p.euler = euler;
    p.mesh = std::move(mesh);
    p.material = material;
    parts_.push_back(std::move(p));
    return parts_.back();
}

const RigPart* Rig::find(std::string_view path) const {
    for (const auto& p : parts_)
        if (p.path == path) return &p;
    return nullptr;
}

void Rig::follow(std::string follower, std::string leader) {
    followers_.emplace_back(std::move(follower), std::move(leader));
}

// Parts are made in the order they were added, so a parent must come before its children. "a/b"
// creates "b" under "a"; if "a" is not found, the part hangs on the root and its position counts
// from there.
void Rig::instantiate(engine::GameObject* root, int force) const {
    for (const RigPart& p : parts_) {
        const auto slash = p.path.rfind('/');
        engine::GameObject* parent = root;
        if (slash != std::string::npos) parent = root->find(std::string_view(p.path).substr(0, slash));
        if (!parent) parent = root;
        const std::string name = slash == std::string::npos ? p.path : p.path.substr(slash + 1);
        engine::GameObject* o = engine::GameObject::create(name, parent);
        o->transform().setLocalPosition(p.position);
        o->transform().setLocalEulerAngles(p.euler);
        // A part without a mesh becomes a bare pivot for its children.
        if (p.mesh) {
            const std::shared_ptr<Material>& mat = p.material == PartMaterial::Glow   ? glowMaterial()
                                                   : p.material == PartMaterial::Side ? sideMaterial(force)
                                                                                      : modelMaterial();
            o->addComponent<engine::MeshRenderer>(p.mesh, mat);
        }
        if (!p.active) o->setActive(false);
    }
}

// Applies fn to the named part and its direct followers, each with its own rest pose. Followers of
// followers are not reached, and an unknown path writes no key for itself.
template <class Fn> void ClipWriter::each(std::string_view path, Fn&& fn) {
    if (const RigPart* p = rig_.find(path)) fn(*p);
    for (const auto& [follower, leader] : rig_.followers())
        if (leader == path)
            if (const RigPart* f = rig_.find(follower)) fn(*f);
}

// The rest rotation stands on the left, so the given turn happens about the part's own axes after
// its rest pose. Zero degrees gives back the rest pose.
ClipWriter& ClipWriter::rot(std::string_view path, float time, const glm::vec3& degrees) {
    each(path, [&](const RigPart& p) {
        clip_.track(p.path).rotation(time, engine::anim::eulerDegreesToQuat(p.euler) *
                                               engine::anim::eulerDegreesToQuat(degrees));
    });
    return *this;
}

// The offset is added to the rest position and so runs along the parent's axes, whatever the
// part's own rotation.
ClipWriter& ClipWriter::pos(std::string_view path, float time, const glm::vec3& offset) {
    each(path, [&](const RigPart& p) { clip_.track(p.path).position(time, p.position + offset); });
    return *this;
}

// The factor is written as it is, because a rig part holds no rest scale to combine it with.
ClipWriter& ClipWriter::scl(std::string_view path, float time, const glm::vec3& factor) {
    each(path, [&](const RigPart& p) { clip_.track(p.path).scale(time, factor); });
    return *this;
}

// Scale is not keyed here; a clip that uses scl has to return to 1 itself.
ClipWriter& ClipWriter::rest(std::string_view path, float time) {
    rot(path, time, glm::vec3(0.0f));
    return pos(path, time, glm::vec3(0.0f));
}

// Searches depth first, so a match deep under an earlier child wins over a later direct child. It
// compares single names, not paths, and does not test the root itself.
engine::GameObject* findPart(const engine::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        engine::GameObject* c = root->child(i);
        if (c->name() == name) return c;
        if (engine::GameObject* deeper = findPart(c, name)) return deeper;
    }
    return nullptr;
}

engine::Bounds modelBounds(const engine::GameObject* root) {
    engine::Bounds out;
    if (!root) return out;
    // The extremes are reversed at the start so that the first corner replaces both. lowest() is
    // needed because min() of a float is the smallest positive value.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    // Undoing the root's own transform makes the result independent of where the model stands.
    const glm::mat4 toRoot = root->transform().worldToLocalMatrix();
    for (const engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh() || r->mesh()->vertexCount() == 0) continue;
        const glm::mat4 m = toRoot * r->transform().localToWorldMatrix();
        const engine::Bounds& b = r->mesh()->bounds();
        // The bits of i pick the corner: 5 is max x, min y, max z. All eight are needed, since a
        // rotated part can have its extreme at any of them.
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                   (i & 4) ? b.max.z : b.min.z);
            const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            any = true;
        }
    }
    // Without a mesh to measure, the default bounds are returned instead of the reversed extremes.
    if (any) {
        out.min = lo;
        out.max = hi;
    }
    return out;
}

engine::GameObject* meshPart(engine::GameObject* parent, const std::string& name, const glm::vec3& position,
                             const std::shared_ptr<engine::Mesh>& mesh,
                             const std::shared_ptr<engine::Material>& material) {
    engine::GameObject* o = engine::GameObject::create(name, parent);
    o->transform().setLocalPosition(position);
    o->addComponent<engine::MeshRenderer>(mesh, material);
    return o;
}

} // namespace content::models
