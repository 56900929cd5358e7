// Asking the memory for a block ahead of its use, one cache line at a time,
// so that its loads overlap with other work.
#pragma once

#include <cstddef>

namespace engine::anim {

inline void prefetchBytes(const void* data, std::size_t size, bool forWriting = false) {
    const char* bytes = static_cast<const char*>(data);
    for (std::size_t offset = 0; offset < size; offset += 64) {
        if (forWriting)
            __builtin_prefetch(bytes + offset, 1);
        else
            __builtin_prefetch(bytes + offset);
    }
}

} // namespace engine::anim
