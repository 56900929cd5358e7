/*
 * Turns model shots into square pictures, preferring one real frame of the engine's renderer and
 * falling back to a software rasteriser on the CPU. Both paths frame a shot with the same fitted
 * view, draw at a multiple of the wanted size and average down, which gives the soft edges. The GL
 * path builds the whole batch side by side in a temporary studio and succeeds or fails as a whole.
 * The fallback builds, draws and destroys one model at a time. Either way the pictures come out in
 * the order of the shots.
 */
#include "content/models/ModelRender.h"

#include "content/models/ModelKit.h"
#include "content/models/Studio.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content::models {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Field of view in degrees, used both by the framing maths and by the studio camera. Pictures are
// square, so it holds for width and height alike.
constexpr float kFov = 24.0f;
// Pixels drawn per output pixel along each axis: 2 means four samples averaged into one, so a 256
// picture is drawn at 512 x 512.
constexpr int kSupersample = 2;
// The studio light: from the upper front left of the camera's side of the model.
const vec3 kLightTravel = glm::normalize(vec3(0.35f, -0.75f, -0.55f));
// Keep the three components equal: the GL light gets white as its colour and only the x value as
// its intensity, while the rasteriser uses the whole vector.
const vec3 kLightColor(0.88f);
const vec3 kAmbient(0.5f, 0.52f, 0.56f);

// A pinhole camera in the model's local space. Its axes are left-handed: looking along -z with y
// up, right is -x.
struct View {
    vec3 eye{0.0f}, target{0.0f};
    vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float tanHalf = std::tan(glm::radians(kFov * 0.5f));

    [[nodiscard]] vec3 project(const vec3& p) const { // x, y in -1..1 (y up), z the depth
        const vec3 v = p - eye;
        // The floor on the depth avoids dividing by zero, or flipping the sign, for points at or
        // behind the eye.
        const float z = std::max(glm::dot(v, forward), 1e-4f);
        return {glm::dot(v, right) / (z * tanHalf), glm::dot(v, up) / (z * tanHalf), z};
    }
    // The viewing direction must not be vertical, because its cross product with the y axis would
    // then be zero and have no direction to normalise.
    void aim(const vec3& from, const vec3& at) {
        eye = from;
        target = at;
        forward = glm::normalize(at - from);
        right = glm::normalize(glm::cross(vec3(0, 1, 0), forward));
        up = glm::cross(forward, right);
    }
};

// A camera from the shot's angles that fits the model's box in the picture.
View frameBounds(const engine::Bounds& b, const ModelShot& shot) {
    const float yaw = glm::radians(shot.yaw), pitch = glm::radians(shot.pitch);
    const vec3 dir(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    vec3 centre = b.center();
    // First guess: the sphere around the box just touches the view cone. With a half diagonal of 1
    // and a half angle of 12 degrees that is 1 / 0.208, about 4.8 units. The 0.05 floor keeps a
    // tiny or flat model from putting the eye on the target.
    float dist = std::max(glm::length(b.size()) * 0.5f, 0.05f) / std::sin(glm::radians(kFov * 0.5f));
    View v;
    // Moving the camera changes the perspective and so the projected box, which is why one
    // correction is not exact; three passes bring it close.
    for (int pass = 0; pass < 3; ++pass) {
        v.aim(centre + dir * dist, centre);
        vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. So i = 5 is
            // max x, min y, max z.
            const vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                         (i & 4) ? b.max.z : b.min.z);
            const vec3 p = v.project(c);
            lo = glm::min(lo, vec2(p));
            hi = glm::max(hi, vec2(p));
        }
        // Re-centre on the projected box and move so its larger side fills 90 %.
        const vec2 mid = (lo + hi) * 0.5f;
        const float z = glm::dot(centre - v.eye, v.forward);
        // Multiplying by depth and tanHalf undoes the projection, turning the offset on the
        // picture into model units at the centre's depth.
        centre += (v.right * mid.x + v.up * mid.y) * z * v.tanHalf;
        const float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
        // Size on the picture is roughly inverse to distance. An extent of 0.45 at zoom 1 halves
        // the distance; an extent of 0.9 at zoom 2 halves it too, so the model then overfills the
        // picture.
        dist *= extent / (0.9f * shot.zoom);
    }
    v.aim(centre + dir * dist, centre);
    return v;
}

// Box filter down by kSupersample, from premultiplied floats to bytes.
engine::Picture downsample(const std::vector<vec4>& px, int bigSize, int size) {
    engine::Picture out(size, size);
    const float inv = 1.0f / static_cast<float>(kSupersample * kSupersample);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Averaging premultiplied values lets clear pixels add nothing to the colour. One
            // opaque white sample in four gives 0.25 in each channel, stored as 64.
            vec4 sum(0.0f);
            for (int j = 0; j < kSupersample; ++j)
                for (int i = 0; i < kSupersample; ++i)
                    sum += px[static_cast<std::size_t>(y * kSupersample + j) *
                                  static_cast<std::size_t>(bigSize) +
                              static_cast<std::size_t>(x * kSupersample + i)];
            out.setPixel(x, y, glm::u8vec4(glm::round(glm::clamp(sum * inv, 0.0f, 1.0f) * 255.0f)));
        }
    return out;
}

// Brings a read-back picture to 0..1 floats so both paths share one filter. It expects a square
// picture kSupersample times the wanted size.
engine::Picture downsample(const engine::Picture& big, int size) {
    std::vector<vec4> px(static_cast<std::size_t>(big.width) * static_cast<std::size_t>(big.height));
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(big.width) +
               static_cast<std::size_t>(x)] = vec4(big.pixel(x, y)) / 255.0f;
    return downsample(px, big.width, size);
}

// The GL path; false when the renderer cannot draw the studio now.
bool renderWithGl(const std::vector<ModelShot>& shots, std::vector<engine::Picture>& out) {
    engine::Renderer* renderer = engine::Renderer::current();
    engine::Engine* eng = engine::Engine::currentIfAny();
    if (!renderer || renderer->headless() || !eng || eng->constructing()) return false;
    static bool busy = false; // a model builder asking for pictures must not recurse
    if (busy) return false;
    busy = true;
    // Clears the flag on each way out from here on. It is declared after the busy check, so a
    // nested call that returns early leaves the outer call's flag set.
    struct Release {
        ~Release() { busy = false; }
    } release;

    engine::GameObject* studio = engine::GameObject::create("modelStudio");
    studio->transform().setPosition({0.0f, -5000.0f, 0.0f});
    engine::GameObject* sun = engine::GameObject::create("studioLight", studio);
    sun->transform().lookAt(sun->transform().position() + kLightTravel);
    auto* light = sun->addComponent<engine::DirectionalLight>();
    light->setColor(vec3(1.0f));
    light->setIntensity(kLightColor.x);
    light->setAmbient(kAmbient);

    std::vector<std::shared_ptr<engine::RenderTexture>> targets;
    bool live = true;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        engine::GameObject* holder = engine::GameObject::create("shot", studio);
        holder->transform().setLocalPosition({static_cast<float>(i) * 40.0f, 0.0f, 0.0f});
        engine::GameObject* model = shots[i].build ? shots[i].build(holder) : nullptr;
        const int big = std::max(shots[i].size, 1) * kSupersample;
        // Added even when no model was built, so that targets[i] still belongs to shots[i] in the
        // read-back loop.
        targets.push_back(engine::RenderTexture::create(big, big));
        if (!model) continue;
        const View v = frameBounds(modelBounds(model), shots[i]);
        engine::GameObject* camObj = engine::GameObject::create("studioCamera", holder);
        // The view was fitted in the model's local space, so eye and target go through the model's
        // matrix to reach its place in the studio.
        const glm::mat4 toWorld = model->transform().localToWorldMatrix();
        camObj->transform().setPosition(vec3(toWorld * vec4(v.eye, 1.0f)));
        camObj->transform().lookAt(vec3(toWorld * vec4(v.target, 1.0f)));
        auto* cam = camObj->addComponent<engine::Camera>();
        cam->setFieldOfView(kFov);
        cam->setNearClip(0.05f);
        cam->setFarClip(200.0f);
        cam->setBackgroundColor(vec4(0.0f));
        cam->setCullingMask(1u << kStudioLayer);
        cam->setTargetTexture(targets.back());
        const auto* r = model->getComponentInChildren<engine::MeshRenderer>();
        // An object that is not active and enabled yet would be missing from the frame. One such
        // shot gives up the whole batch, and the caller builds the models again for the
        // rasteriser.
        if (!r || !r->isActiveAndEnabled() || !cam->isActiveAndEnabled()) live = false;
    }
    // Done after the loop, when models, cameras and light exist. The layer must match the cameras'
    // culling mask.
    setLayerTree(studio, kStudioLayer);
    if (live) {
        renderer->onRender();
        for (std::size_t i = 0; i < shots.size(); ++i)
            out.push_back(downsample(renderer->captureTexture(*targets[i]), std::max(shots[i].size, 1)));
    }
    engine::destroy(studio);
    return live;
}

} // namespace

engine::Picture rasterizeModel(const engine::GameObject& model, const ModelShot& shot) {
    const int size = std::max(shot.size, 1), big = size * kSupersample;
    const View view = frameBounds(modelBounds(&model), shot);
    std::vector<vec4> color(static_cast<std::size_t>(big) * static_cast<std::size_t>(big), vec4(0.0f));
    std::vector<float> depth(color.size(), std::numeric_limits<float>::max());
    // Taking each part into the model's own space cancels where the model stands in the world. The
    // light direction is therefore relative to the model here.
    const glm::mat4 toModel = model.transform().worldToLocalMatrix();
    for (const engine::MeshRenderer* r : model.getComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->mesh() || !r->material()) continue;
        const engine::Mesh& mesh = *r->mesh();
        const engine::Material& mat = *r->material();
        const glm::mat4 m = toModel * r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their faces when a part is scaled
        // unevenly.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        const vec4 tint = mat.color() * r->tint();
        const bool lit = mat.shading() == engine::Shading::Lit;
        const auto& pos = mesh.positions();
        const auto& nor = mesh.normals();
        const auto& col = mesh.colors();
        const auto& idx = mesh.indices();
        std::vector<vec3> screen(pos.size());
        for (std::size_t i = 0; i < pos.size(); ++i) {
            const vec3 p = view.project(vec3(m * vec4(pos[i], 1.0f)));
            // Maps -1..1 to pixels and flips y, as row 0 is the top: y = 1 lands on 0. The view
            // depth is kept in z.
            screen[i] = {(p.x * 0.5f + 0.5f) * big, (0.5f - p.y * 0.5f) * big, p.z};
        }
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const std::uint32_t ia = idx[t], ib = idx[t + 1], ic = idx[t + 2];
            const vec3 &a = screen[ia], &b = screen[ib], &c = screen[ic];
            const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            // Edge-on triangles cover nothing and would divide by almost zero below.
            if (std::abs(area) < 1e-8f) continue;
            // One light value per facet: the models are flat shaded.
            vec3 light(1.0f);
            if (lit) {
                const vec3 n = glm::normalize(nm * (nor[ia] + nor[ib] + nor[ic]));
                // Wrapped diffuse light: 1 facing the light, 0.5 side-on and 0 facing away.
                // Squaring it makes side-on 0.25, so the shade fades gently instead of stopping at
                // the side-on angle.
                const float wrap = glm::dot(n, -kLightTravel) * 0.5f + 0.5f;
                const float sky = 0.5f + 0.5f * n.y;
                light = kAmbient * (0.8f + 0.4f * sky) + kLightColor * (wrap * wrap) * 0.85f;
            }
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    // Dividing by the signed area makes the weights positive inside the triangle
                    // for either winding, so back faces are drawn too and the depth test sorts
                    // them out.
                    const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                    const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                    // Depth from 1/z, which is linear on the screen.
                    const float z = 1.0f / (w0 / a.z + w1 / b.z + w2 / c.z);
                    const std::size_t k = static_cast<std::size_t>(y) * static_cast<std::size_t>(big) +
                                          static_cast<std::size_t>(x);
                    if (z >= depth[k]) continue;
                    depth[k] = z;
                    const vec4 vc = col[ia] * w0 + col[ib] * w1 + col[ic] * w2;
                    const vec3 rgb = glm::clamp(vec3(vc * tint) * light, 0.0f, 1.0f);
                    color[k] = vec4(rgb, 1.0f);
                }
        }
    }
    return downsample(color, big, size);
}

// Asks the GL path first and otherwise works shot by shot. A shot that cannot be built still adds
// an empty picture, so result i stays with shot i.
std::vector<engine::Picture> renderModels(const std::vector<ModelShot>& shots, bool* usedGl) {
    std::vector<engine::Picture> out;
    if (usedGl) *usedGl = false;
    if (renderWithGl(shots, out)) {
        if (usedGl) *usedGl = true;
        return out;
    }
    out.clear();
    for (const ModelShot& shot : shots) {
        if (!engine::Engine::currentIfAny() || !shot.build) {
            out.emplace_back();
            continue;
        }
        engine::GameObject* holder = engine::GameObject::create("modelStudio");
        engine::GameObject* model = shot.build(holder);
        out.push_back(model ? rasterizeModel(*model, shot) : engine::Picture());
        engine::destroy(holder);
    }
    return out;
}

} // namespace content::models
