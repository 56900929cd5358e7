/*
 * Gives the base renderer a sprite batch and answers pixel reads with one flat colour.
 */
#include "engine/render/NullRenderer.h"

#include "engine/render/Camera.h"

namespace engine {

NullRenderer::NullRenderer() : Renderer(std::make_unique<SpriteBatch>()) {}

Picture NullRenderer::readPixels(const RenderTexture* source, const glm::ivec4& rect) {
    glm::vec4 fill(0.0f, 0.0f, 0.0f, 1.0f);
    // Reading a render texture, or having no main camera, leaves opaque black.
    if (!source)
        if (const Camera* cam = Camera::main()) fill = glm::vec4(glm::vec3(cam->backgroundColor()), 1.0f);
    return Picture(rect.z, rect.w, fill);
}

} // namespace engine
