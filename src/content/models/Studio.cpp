/*
 * Sets up a camera that films one layer into a texture, and moves the whole studio tree onto that
 * layer so the camera can see it.
 */
#include "content/models/Studio.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace content::models {

void setLayerTree(engine::GameObject* o, int layer) {
    o->setLayer(layer);
    for (std::size_t i = 0; i < o->childCount(); ++i)
        setLayerTree(o->child(i), layer);
}

engine::Camera* studioCamera(engine::GameObject* studio, const std::string& name, const StudioShot& shot,
                             std::shared_ptr<engine::RenderTexture> target) {
    engine::GameObject* o = engine::GameObject::create(name, studio);
    o->transform().setLocalPosition(shot.cameraAt);
    o->transform().lookAt(shot.lookingAt);
    auto* cam = o->addComponent<engine::Camera>();
    cam->setFieldOfView(shot.fieldOfView);
    cam->setNearClip(shot.nearClip);
    cam->setFarClip(shot.farClip);
    cam->setBackgroundColor(glm::vec4(0.0f));
    // A mask with a single bit set: layer 3 gives 8. The layer must be below the bit width of
    // unsigned.
    cam->setCullingMask(1u << shot.layer);
    cam->setTargetTexture(std::move(target));
    // Done after the camera object is created, so that it is moved too.
    setLayerTree(studio, shot.layer);
    return cam;
}

} // namespace content::models
