#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Renderer* gCurrent = nullptr;

const Material* defaultStripMaterial() {
    static const auto m = Material::create(glm::vec4(1.0f), Shading::Unlit, BlendMode::Transparent);
    return m.get();
}

const Material* defaultParticleMaterial() {
    static const auto m = Material::create(glm::vec4(1.0f), Shading::Unlit, BlendMode::Transparent);
    return m.get();
}

template <class T> void sortByMaterial(std::vector<T*>& list) {
    std::stable_sort(list.begin(), list.end(), [](const T* a, const T* b) {
        const auto ka = a->material() ? a->material()->id() : 0, kb = b->material() ? b->material()->id() : 0;
        return ka < kb;
    });
}

} // namespace

Renderer::Renderer(std::unique_ptr<SpriteBatch> sprites) : sprites_(std::move(sprites)) {
    if (!sprites_) sprites_ = std::make_unique<SpriteBatch>();
    previous_ = gCurrent;
    gCurrent = this;
}

Renderer::~Renderer() {
    if (gCurrent == this) gCurrent = previous_;
}

Renderer* Renderer::current() noexcept {
    return gCurrent;
}

int Renderer::addOverlay(Overlay overlay, int order) {
    const int token = nextOverlay_++;
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const OverlayEntry& e) { return o < e.order; });
    overlays_.insert(at, {token, order, std::move(overlay)});
    return token;
}

void Renderer::removeOverlay(int token) {
    std::erase_if(overlays_, [token](const OverlayEntry& e) { return e.token == token; });
}

void Renderer::buildCameraFrame(const Camera& cam, CameraFrame& f) {
    f.camera = &cam;
    f.target = cam.targetTexture().get();
    f.targetSize = cam.targetSize();
    const glm::vec4 r = cam.pixelRect();
    f.viewport = glm::ivec4(std::lround(r.x), std::lround(r.y), std::lround(r.z), std::lround(r.w));
    f.view = cam.viewMatrix();
    f.projection = cam.projectionMatrix();
    const Transform& ct = cam.transform();
    f.viewInfo = {ct.position(), ct.forward(), ct.right(), ct.up(), cam.orthographic()};
    f.clearFlags = static_cast<int>(cam.clearFlags());
    f.clearColor = cam.backgroundColor();
    f.light = DirectionalLight::current();

    auto& reg = render::registry();
    const glm::vec3 eye = f.viewInfo.eye, forward = f.viewInfo.forward;

    items_.clear();
    for (const MeshRenderer* mr : reg.meshRenderers.items()) {
        if (!mr->mesh() || !mr->material() || !cam.seesLayer(mr->gameObject().layer())) continue;
        render::DrawItem item;
        item.mesh = mr->mesh().get();
        item.material = mr->material().get();
        item.model = mr->transform().localToWorldMatrix();
        item.tint = mr->tint();
        item.depth = glm::dot(glm::vec3(item.model[3]) - eye, forward);
        items_.push_back(item);
    }
    render::buildDrawList(items_, f.meshes);

    f.effects.clear();
    std::vector<glm::vec3> pts;
    std::vector<float> widths;
    std::vector<glm::vec4> colors;

    std::vector<LineRenderer*> lines;
    for (LineRenderer* l : reg.lineRenderers)
        if (l->positionCount() >= 2 && cam.seesLayer(l->gameObject().layer())) lines.push_back(l);
    sortByMaterial(lines);
    for (const LineRenderer* l : lines) {
        pts = l->worldPositions();
        float total = 0.0f;
        for (std::size_t i = 1; i < pts.size(); ++i)
            total += glm::distance(pts[i - 1], pts[i]);
        widths.clear();
        colors.clear();
        float along = 0.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (i > 0) along += glm::distance(pts[i - 1], pts[i]);
            const float t = total > 0.0f ? along / total : 0.0f;
            widths.push_back(l->widthAt(t));
            colors.push_back(l->colorAt(t));
        }
        const Material* m = l->material() ? l->material().get() : defaultStripMaterial();
        if (f.effects.addRibbon(m, pts, widths, colors, f.viewInfo,
                                l->alignment() == LineRenderer::Alignment::Ground))
            ++f.effects.objects;
    }

    std::vector<TrailRenderer*> trails;
    for (TrailRenderer* t : reg.trailRenderers)
        if (t->positionCount() >= 1 && t->time() > 0.0f && cam.seesLayer(t->gameObject().layer()))
            trails.push_back(t);
    sortByMaterial(trails);
    const double now = Engine::currentIfAny() ? Time::time() : 0.0;
    for (const TrailRenderer* t : trails) {
        pts.clear();
        widths.clear();
        colors.clear();
        // From the object (age 0) back to the oldest point.
        auto add = [&](const glm::vec3& p, double age) {
            const float k = std::clamp(static_cast<float>(age / t->time()), 0.0f, 1.0f);
            pts.push_back(p);
            widths.push_back(t->startWidth() + (t->endWidth() - t->startWidth()) * k);
            colors.push_back(t->colorGradient().evaluate(k));
        };
        const glm::vec3 head = t->transform().position();
        const auto& points = t->points();
        if (glm::distance(points.back().position, head) > 1e-5f) add(head, 0.0);
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            add(it->position, now - it->birth);
        const Material* m = t->material() ? t->material().get() : defaultStripMaterial();
        if (f.effects.addRibbon(m, pts, widths, colors, f.viewInfo, false)) ++f.effects.objects;
    }

    std::vector<ParticleSystem*> systems;
    for (ParticleSystem* p : reg.particleSystems)
        if (p->particleCount() > 0 && cam.seesLayer(p->gameObject().layer())) systems.push_back(p);
    sortByMaterial(systems);
    for (const ParticleSystem* ps : systems) {
        const Material* m = ps->material() ? ps->material().get() : defaultParticleMaterial();
        const bool soft = !m->texture();
        const bool local = !ps->settings().simulateInWorldSpace;
        const glm::mat4 toWorld = local ? ps->transform().localToWorldMatrix() : glm::mat4(1.0f);
        for (const Particle& p : ps->particles()) {
            const glm::vec3 pos = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            f.effects.addSprite(m, soft, pos, ps->sizeOf(p), ps->colorOf(p), f.viewInfo);
        }
        ++f.effects.objects;
        stats_.particles += ps->particleCount();
    }
}

void Renderer::onRender() {
    stats_ = {};
    if (wantsFrameData()) {
        const glm::ivec2 screen{platform::Display::width(), platform::Display::height()};
        beginFrame(screen);

        // Texture targets first, then by depth; the registry's order breaks ties.
        cameraOrder_ = render::registry().cameras;
        std::stable_sort(cameraOrder_.begin(), cameraOrder_.end(), [](const Camera* a, const Camera* b) {
            const bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
            if (ta != tb) return ta;
            return a->depth() < b->depth();
        });
        for (const Camera* cam : cameraOrder_) {
            const glm::vec4 r = cam->pixelRect();
            if (r.z < 1.0f || r.w < 1.0f) continue;
            buildCameraFrame(*cam, frame_);
            drawCamera(frame_);
            ++stats_.cameras;
            stats_.meshDrawCalls += static_cast<int>(frame_.meshes.drawCalls());
            stats_.effectDrawCalls += static_cast<int>(frame_.effects.drawCalls());
            stats_.triangles += frame_.meshes.triangles + frame_.effects.triangles();
            stats_.meshInstances += static_cast<int>(frame_.meshes.objectCount());
            stats_.objects += static_cast<int>(frame_.meshes.objectCount()) + frame_.effects.objects;
        }

        beginOverlays(screen);
        sprites_->begin(screen);
        // A copy, so overlays may add or remove overlays while they run.
        const auto overlays = overlays_;
        for (const auto& o : overlays)
            o.fn(*sprites_);
        sprites_->end();
        stats_.spriteDrawCalls = sprites_->drawCalls();
        stats_.triangles += sprites_->triangles();
        stats_.drawCalls = stats_.meshDrawCalls + stats_.effectDrawCalls + stats_.spriteDrawCalls;
        endFrame();
    }

    if (!captures_.empty()) {
        auto pending = std::move(captures_);
        captures_.clear();
        for (auto& c : pending)
            c.done(c.rect ? captureScreen(*c.rect) : captureScreen());
    }
}

glm::ivec4 Renderer::screenRect(const glm::vec4& rect) const {
    const int sw = platform::Display::width(), sh = platform::Display::height();
    int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    int w = static_cast<int>(rect.z), h = static_cast<int>(rect.w);
    int x1 = std::min(x + w, sw), y1 = std::min(y + h, sh);
    x = std::max(x, 0);
    y = std::max(y, 0);
    return {x, y, std::max(x1 - x, 0), std::max(y1 - y, 0)};
}

Picture Renderer::captureScreen() {
    return captureScreen({0.0f, 0.0f, static_cast<float>(platform::Display::width()),
                          static_cast<float>(platform::Display::height())});
}

Picture Renderer::captureScreen(const glm::vec4& rect) {
    const glm::ivec4 r = screenRect(rect);
    if (r.z <= 0 || r.w <= 0) return {};
    Picture pic = readPixels(nullptr, r);
    // The screen has no transparency: a capture of it is opaque, whatever
    // alpha the drawing left in the frame buffer.
    for (std::size_t i = 3; i < pic.pixels.size(); i += 4)
        pic.pixels[i] = 255;
    return pic;
}

Picture Renderer::captureTexture(const RenderTexture& texture) {
    return readPixels(&texture, {0, 0, texture.width(), texture.height()});
}

void Renderer::captureAtEndOfFrame(std::function<void(Picture)> done, std::optional<glm::vec4> rect) {
    if (done) captures_.push_back({std::move(done), rect});
}

bool Renderer::saveScreenshot(const std::string& path) {
    return captureScreen().savePng(path);
}

} // namespace engine
