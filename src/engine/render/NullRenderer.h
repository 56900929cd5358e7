// The renderer of headless runs and tests: no window and no GL. It still
// builds every camera's draw list each frame, so stats() tells what a real
// renderer would have drawn; turn that off (setStatisticsEnabled(false)) when
// only the game logic matters, as in long simulations. A screen capture gives
// a picture of the screen's size filled with the main camera's clear colour.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    NullRenderer();

    [[nodiscard]] bool headless() const noexcept override { return true; }
    void setStatisticsEnabled(bool on) noexcept { statistics_ = on; }
    [[nodiscard]] bool statisticsEnabled() const noexcept { return statistics_; }

protected:
    [[nodiscard]] bool wantsFrameData() const noexcept override { return statistics_; }
    [[nodiscard]] Picture readPixels(const RenderTexture* source, const glm::ivec4& rect) override;

private:
    bool statistics_ = true;
};

} // namespace engine
