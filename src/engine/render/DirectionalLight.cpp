/*
 * Keeps enabled lights in the render registry and boils the first of them down to the plain values
 * used for drawing, with a fixed default when the list is empty.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

glm::vec3 DirectionalLight::direction() const {
    return glm::normalize(transform().forward());
}

LightState DirectionalLight::defaultLight() {
    LightState s;
    s.direction = glm::normalize(glm::vec3(-0.35f, -0.8f, 0.5f));
    s.color = glm::vec3(0.85f);
    s.ambient = glm::vec3(0.45f, 0.47f, 0.52f);
    return s;
}

LightState DirectionalLight::current() {
    const auto& lights = render::registry().lights;
    if (lights.empty()) return defaultLight();
    // Further lights in the list add nothing; they matter only once those before them are removed.
    const DirectionalLight* l = lights.front();
    return {l->direction(), l->color_ * l->intensity_, l->ambient_};
}

void DirectionalLight::onEnable() {
    render::Registry::add(render::registry().lights, this);
}
void DirectionalLight::onDisable() {
    render::Registry::remove(render::registry().lights, this);
}

} // namespace engine
