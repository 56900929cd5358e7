#include "engine/render/RenderRegistry.h"

namespace engine::render {

Registry& registry() noexcept {
    static Registry r;
    return r;
}

} // namespace engine::render
