// The renderer: an engine system that, last in every frame, draws what the
// enabled cameras see. It takes the render components from their registry
// (no walk of the object tree), builds each camera's draw list (opaque meshes
// batched by material and mesh, one instanced draw per batch; transparent
// meshes far to near; then lines, trails and particles), hands it to the
// backend, and then runs the overlays (the interface) on the sprite batch.
// Cameras that draw into textures go first, so their pictures can be shown
// in the interface the same frame.
//
// Two backends: GlRenderer draws with OpenGL; NullRenderer (headless runs and
// tests) draws nothing but builds the same lists, so the statistics say what
// would have been drawn. Everything game code asks of cameras, particles and
// lines lives in those components and works with either.
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/DrawList.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteBatch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Camera;
class RenderTexture;

// What one frame drew.
struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;       // every draw call: meshes, effects and interface
    int meshDrawCalls = 0;   // instanced mesh batches
    int effectDrawCalls = 0; // lines, trails and particles
    int spriteDrawCalls = 0; // interface
    std::uint64_t triangles = 0;
    int objects = 0; // mesh renderers, lines, trails and particle systems drawn
    int meshInstances = 0;
    int particles = 0;
};

// One camera's share of a frame, as handed to the backend.
struct CameraFrame {
    const Camera* camera = nullptr;
    const RenderTexture* target = nullptr; // nullptr: the screen
    glm::ivec2 targetSize{0, 0};
    glm::ivec4 viewport{0, 0, 0, 0}; // pixels: x, y, width, height
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    render::ViewInfo viewInfo;
    int clearFlags = 0; // Camera::ClearFlags as an int
    glm::vec4 clearColor{0.0f};
    LightState light;
    render::DrawList meshes;
    render::EffectList effects;
};

class Renderer : public System {
public:
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer made last and still alive, or nullptr.
    [[nodiscard]] static Renderer* current() noexcept;

    void onRender() final;

    // Statistics of the last frame drawn.
    [[nodiscard]] const FrameStats& stats() const noexcept { return stats_; }
    [[nodiscard]] virtual bool headless() const noexcept = 0;

    // Interface drawing after the 3D scene: overlays run every frame in order
    // (lower order first, then in order of adding), each given the sprite batch.
    using Overlay = std::function<void(SpriteBatch&)>;
    int addOverlay(Overlay overlay, int order = 0);
    void removeOverlay(int token);
    [[nodiscard]] SpriteBatch& spriteBatch() noexcept { return *sprites_; }

    // The screen as drawn so far this frame (call it after the frame was
    // drawn, before it is shown): the whole screen, or a rectangle in screen
    // pixels (x, y from the bottom-left; the width and height are truncated
    // to whole pixels and the rectangle is cut to the screen). Screen
    // captures are opaque; texture captures keep their alpha.
    [[nodiscard]] Picture captureScreen();
    [[nodiscard]] Picture captureScreen(const glm::vec4& rect);
    [[nodiscard]] Picture captureTexture(const RenderTexture& texture);
    // Captures once the current frame has been drawn completely, then calls done.
    void captureAtEndOfFrame(std::function<void(Picture)> done, std::optional<glm::vec4> rect = std::nullopt);
    // Saves the last frame drawn as a PNG file.
    bool saveScreenshot(const std::string& path);

    // Lighting is evaluated every frame from the enabled light, so there is
    // nothing to rebuild; the request is counted so callers can be checked.
    void refreshEnvironmentLighting() noexcept { ++environmentRefreshes_; }
    [[nodiscard]] int environmentRefreshes() const noexcept { return environmentRefreshes_; }

protected:
    explicit Renderer(std::unique_ptr<SpriteBatch> sprites);

    // The backend's part. Called in this order within onRender.
    [[nodiscard]] virtual bool wantsFrameData() const noexcept { return true; }
    virtual void beginFrame(const glm::ivec2& screenSize) { (void)screenSize; }
    virtual void drawCamera(const CameraFrame& frame) { (void)frame; }
    virtual void beginOverlays(const glm::ivec2& screenSize) { (void)screenSize; }
    virtual void endFrame() {}
    // Pixels of the screen (source nullptr) or of a render texture, rows top
    // first; rect is in pixels from the bottom-left and already inside it.
    [[nodiscard]] virtual Picture readPixels(const RenderTexture* source, const glm::ivec4& rect) = 0;

private:
    void buildCameraFrame(const Camera& camera, CameraFrame& frame);
    [[nodiscard]] glm::ivec4 screenRect(const glm::vec4& rect) const;

    std::unique_ptr<SpriteBatch> sprites_;
    struct OverlayEntry {
        int token;
        int order;
        Overlay fn;
    };
    std::vector<OverlayEntry> overlays_;
    int nextOverlay_ = 1;
    struct PendingCapture {
        std::function<void(Picture)> done;
        std::optional<glm::vec4> rect;
    };
    std::vector<PendingCapture> captures_;
    FrameStats stats_;
    CameraFrame frame_;
    std::vector<render::DrawItem> items_;
    std::vector<Camera*> cameraOrder_;
    int environmentRefreshes_ = 0;
    Renderer* previous_ = nullptr;
};

} // namespace engine
