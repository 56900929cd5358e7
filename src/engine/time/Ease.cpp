/*
 * Maps a progress value to an eased one through tweeny's curves, and gives each ease its name as
 * text. Evaluation settles the ends of the range first, then a switch picks the curve, which runs
 * from 0 to 1. Both functions are stateless and depend only on their arguments. A new ease needs a
 * case in both switches: without one it would run as linear or be named "?".
 */
#include "engine/time/Ease.h"

// tweeny's headers use the fixed-width integer types without including their header.
#include <cstdint>
#include <tweeny/tweeny.h>

namespace engine {
namespace {

// A template because each tweeny curve has a type of its own. The ends are floats since tweeny
// takes the value type from them; integer ends would give whole-number results.
template <class Curve> float run(const Curve& curve, float t) noexcept {
    return curve.run(t, 0.0f, 1.0f);
}

} // namespace

float evaluateEase(Ease ease, float t) noexcept {
    // The exponential curves never quite reach their ends (2^-10 short), and
    // float rounding can leave others a hair off: pin both ends exactly.
    if (!(t > 0.0f)) return 0.0f;
    // Only values strictly between 0 and 1 get past this line. A NaN has already returned 0,
    // because the negated test above is true for it.
    if (t >= 1.0f) return 1.0f;
    using E = tweeny::easing;
    switch (ease) {
    case Ease::Linear:
        return run(E::linear, t);
    case Ease::InSine:
        return run(E::sinusoidalIn, t);
    case Ease::OutSine:
        return run(E::sinusoidalOut, t);
    case Ease::InOutSine:
        return run(E::sinusoidalInOut, t);
    // At t = 0.5 InQuad gives 0.5 * 0.5 = 0.25 and OutQuad gives 0.75, while InOutQuad is at its
    // midpoint, 0.5.
    case Ease::InQuad:
        return run(E::quadraticIn, t);
    case Ease::OutQuad:
        return run(E::quadraticOut, t);
    case Ease::InOutQuad:
        return run(E::quadraticInOut, t);
    case Ease::InCubic:
        return run(E::cubicIn, t);
    case Ease::OutCubic:
        return run(E::cubicOut, t);
    case Ease::InOutCubic:
        return run(E::cubicInOut, t);
    case Ease::InQuart:
        return run(E::quarticIn, t);
    case Ease::OutQuart:
        return run(E::quarticOut, t);
    case Ease::InOutQuart:
        return run(E::quarticInOut, t);
    case Ease::InQuint:
        return run(E::quinticIn, t);
    case Ease::OutQuint:
        return run(E::quinticOut, t);
    case Ease::InOutQuint:
        return run(E::quinticInOut, t);
    case Ease::InExpo:
        return run(E::exponentialIn, t);
    case Ease::OutExpo:
        return run(E::exponentialOut, t);
    case Ease::InOutExpo:
        return run(E::exponentialInOut, t);
    case Ease::InCirc:
        return run(E::circularIn, t);
    case Ease::OutCirc:
        return run(E::circularOut, t);
    case Ease::InOutCirc:
        return run(E::circularInOut, t);
    // The back and elastic curves overshoot: their results can fall below 0 or rise above 1 on the
    // way, so callers cannot rely on a value within the range.
    case Ease::InBack:
        return run(E::backIn, t);
    case Ease::OutBack:
        return run(E::backOut, t);
    case Ease::InOutBack:
        return run(E::backInOut, t);
    case Ease::InElastic:
        return run(E::elasticIn, t);
    case Ease::OutElastic:
        return run(E::elasticOut, t);
    case Ease::InOutElastic:
        return run(E::elasticInOut, t);
    case Ease::InBounce:
        return run(E::bounceIn, t);
    case Ease::OutBounce:
        return run(E::bounceOut, t);
    case Ease::InOutBounce:
        return run(E::bounceInOut, t);
    }
    // Reached only by a value that matches no case, such as one cast from an integer; it then
    // behaves as linear.
    return t;
}

// The views point at string literals, so they stay valid for the whole run and need no copy. A
// value that matches no case gives "?" rather than an empty view.
std::string_view easeName(Ease ease) noexcept {
    switch (ease) {
    case Ease::Linear:
        return "Linear";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InQuart:
        return "InQuart";
    case Ease::OutQuart:
        return "OutQuart";
    case Ease::InOutQuart:
        return "InOutQuart";
    case Ease::InQuint:
        return "InQuint";
    case Ease::OutQuint:
        return "OutQuint";
    case Ease::InOutQuint:
        return "InOutQuint";
    case Ease::InExpo:
        return "InExpo";
    case Ease::OutExpo:
        return "OutExpo";
    case Ease::InOutExpo:
        return "InOutExpo";
    case Ease::InCirc:
        return "InCirc";
    case Ease::OutCirc:
        return "OutCirc";
    case Ease::InOutCirc:
        return "InOutCirc";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    case Ease::InElastic:
        return "InElastic";
    case Ease::OutElastic:
        return "OutElastic";
    case Ease::InOutElastic:
        return "InOutElastic";
    case Ease::InBounce:
        return "InBounce";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::InOutBounce:
        return "InOutBounce";
    }
    return "?";
}

} // namespace engine
