// "galleryScene": a development scene that shows the whole content kit at once
// (all nine soldier types in both side colours cycling through their
// animations, the two leaders, effects, card pictures with badges, texts in
// both languages, a button and a bar), for looking at the art and for
// screenshots.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kGalleryScene = "galleryScene";

void buildGalleryScene(engine::Scene& scene);

} // namespace content
