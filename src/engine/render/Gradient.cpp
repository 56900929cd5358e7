/*
 * Evaluates a gradient by sampling two independent key lists, one for colour and one for alpha,
 * with the same template. setKeys() sorts both lists, and evaluate() relies on that order.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {
namespace {

// Needs keys sorted by time. With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the
// way to the second.
template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Where two inner keys share a time, t exactly there yields the first one and any later t
        // blends from the second, which makes a hard step.
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    // A NaN t fails every comparison above and ends here.
    return get(keys.back());
}

} // namespace

Gradient::Gradient() : Gradient(glm::vec4(1.0f), glm::vec4(1.0f)) {}

Gradient::Gradient(const glm::vec4& start, const glm::vec4& end) {
    setKeys({{glm::vec3(start), 0.0f}, {glm::vec3(end), 1.0f}}, {{start.a, 0.0f}, {end.a, 1.0f}});
}

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    // A stable sort keeps keys with equal times in the order given, which decides the direction of
    // a hard step.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

glm::vec4 Gradient::evaluate(float t) const {
    const glm::vec3 rgb =
        sample(colorKeys_, t, glm::vec3(1.0f), [](const GradientColorKey& k) { return k.color; });
    const float a = sample(alphaKeys_, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

} // namespace engine
