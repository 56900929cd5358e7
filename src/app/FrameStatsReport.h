// Sums the renderer's per-frame figures over a run, for --stats.
#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <cstdio>

namespace app {

// Keeps running sums and the largest draw-call count as frames are added and divides only when
// printing, so its size stays the same however long the run is.
class FrameStatsReport {
public:
    void add(const engine::FrameStats& s) {
        ++frames_;
        drawCalls_ += s.drawCalls;
        triangles_ += s.triangles;
        objects_ += s.objects;
        if (s.drawCalls > maxDrawCalls_) maxDrawCalls_ = s.drawCalls;
    }

    void print(std::FILE* out) const {
        // With no frames added the divisor is 1, so the averages print as zero instead of dividing
        // zero by zero.
        const double n = frames_ ? static_cast<double>(frames_) : 1.0;
        std::fprintf(out, "frames %lld, per frame: draw calls %.1f (max %d), triangles %.0f, objects %.1f\n",
                     static_cast<long long>(frames_), drawCalls_ / n, maxDrawCalls_, triangles_ / n, objects_ / n);
    }

private:
    std::int64_t frames_ = 0;
    double drawCalls_ = 0;
    double triangles_ = 0;
    double objects_ = 0;
    int maxDrawCalls_ = 0;
};

} // namespace app
