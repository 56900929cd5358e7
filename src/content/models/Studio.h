// A corner of the world far from the play area where a model is filmed into a
// texture for the interface: the studio's objects sit on a layer of their own
// that only the studio's camera draws.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {
class Camera;
class GameObject;
class RenderTexture;
} // namespace engine

namespace content::models {

// Puts o and everything under it on the layer.
void setLayerTree(engine::GameObject* o, int layer);

// Where the studio's camera stands and what it sees.
struct StudioShot {
    glm::vec3 cameraAt;  // in the studio's space
    glm::vec3 lookingAt; // in world space
    float fieldOfView;
    float nearClip;
    float farClip;
    int layer;
};

// A camera under the studio that draws only the shot's layer, clear around
// the model, into target; the studio's tree is put on that layer.
engine::Camera* studioCamera(engine::GameObject* studio, const std::string& name, const StudioShot& shot,
                             std::shared_ptr<engine::RenderTexture> target);

} // namespace content::models
