// Serial numbers of render resources (meshes, textures, materials) and the
// list of freed ones. The serials key GPU caches and batching: unlike
// addresses they are never reused, so a freed mesh cannot be mistaken for a
// new one at the same address. A GPU backend turns on release tracking and
// drains the list once a frame to delete the GL objects it made for them.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::render {

// A new serial, unique for the whole run (never 0).
[[nodiscard]] std::uint64_t nextResourceId() noexcept;

// Called by a resource's destructor.
void resourceReleased(std::uint64_t id);

// While tracking is on (one count per listening backend) freed serials are kept
// until taken; with no listener they are dropped at once.
void beginReleaseTracking();
void endReleaseTracking();
[[nodiscard]] std::vector<std::uint64_t> takeReleasedResources();

} // namespace engine::render
