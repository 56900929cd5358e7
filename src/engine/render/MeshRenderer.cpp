/*
 * Lists a mesh renderer in the shared registry while enabled and removes it when disabled.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

void MeshRenderer::onEnable() {
    render::registry().meshRenderers.add(this);
}
void MeshRenderer::onDisable() {
    render::registry().meshRenderers.remove(this);
}

} // namespace engine
