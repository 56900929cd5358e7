// Pictures of models, for the cards and icons. With a GL renderer that can
// draw right now, each model is put in a studio far below the field on a
// layer of its own and a camera renders it into a render texture, which is
// read back. Otherwise (headless runs, tests, or while a scene is still being
// built so new objects would not show yet) a small software rasteriser draws
// the same meshes with the same soft shading, so the pictures are the real
// models either way; only without any running engine is there no picture.
#pragma once

#include "engine/render/Picture.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
}

namespace content::models {

// The layer the studio's models and cameras use.
inline constexpr int kStudioLayer = 31;

struct ModelShot {
    std::function<engine::GameObject*(engine::GameObject* parent)> build;
    float yaw = 30.0f;   // degrees around the model, 0 looking at its front (+z)
    float pitch = 12.0f; // degrees above it
    float zoom = 1.0f;   // above 1 frames closer than the whole model
    int size = 256;      // width and height of the picture
};

// The pictures of the shots, premultiplied RGBA on a clear background, in
// order. Empty pictures when there is no engine to build the models in.
// usedGl tells whether the GL renderer made them.
std::vector<engine::Picture> renderModels(const std::vector<ModelShot>& shots, bool* usedGl = nullptr);

// The software rasteriser alone, on a model already built.
[[nodiscard]] engine::Picture rasterizeModel(const engine::GameObject& model, const ModelShot& shot);

} // namespace content::models
