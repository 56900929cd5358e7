#include "engine/render/RenderResource.h"

namespace engine::render {
namespace {
std::uint64_t gNextId = 0;
int gListeners = 0;
std::vector<std::uint64_t> gReleased;
} // namespace

std::uint64_t nextResourceId() noexcept {
    return ++gNextId;
}

void resourceReleased(std::uint64_t id) {
    if (gListeners > 0) gReleased.push_back(id);
}

void beginReleaseTracking() {
    ++gListeners;
}

void endReleaseTracking() {
    if (gListeners > 0 && --gListeners == 0) gReleased.clear();
}

std::vector<std::uint64_t> takeReleasedResources() {
    std::vector<std::uint64_t> out;
    out.swap(gReleased);
    return out;
}

} // namespace engine::render
