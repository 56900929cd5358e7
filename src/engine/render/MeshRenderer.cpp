#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

void MeshRenderer::onEnable() {
    render::Registry::add(render::registry().meshRenderers, this);
}
void MeshRenderer::onDisable() {
    render::Registry::remove(render::registry().meshRenderers, this);
}

} // namespace engine
