// Easing curves for tweens: how the progress of a tween (0 at its start, 1 at
// its end) turns into the fraction of the way its value has moved. The shapes
// are tweeny's; every curve here starts exactly at 0 and ends exactly at 1, so a
// finished tween always lands on its end value. The Back and Elastic curves
// overshoot in between (values below 0 or above 1).
//
// The default curve of a tween is Ease::OutQuad (kDefaultEase), as in common
// tween libraries: quick at first, slowing into the end value.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction at progress t. t is clamped to 0..1 first; at 0 the result
// is exactly 0 and at 1 exactly 1.
[[nodiscard]] float evaluateEase(Ease ease, float t) noexcept;

// The curve's name as written above ("OutQuad"), for logs and test messages.
[[nodiscard]] std::string_view easeName(Ease ease) noexcept;

} // namespace engine
