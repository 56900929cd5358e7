// Something with an opacity that tweens can fade: interface widgets, fade groups
// and materials implement it. alpha is 0 for invisible and 1 for opaque; values
// outside 0..1 are the implementer's to clamp or keep.
#pragma once

namespace engine {

class Fadable {
public:
    virtual ~Fadable() = default;
    [[nodiscard]] virtual float alpha() const = 0;
    virtual void setAlpha(float alpha) = 0;
};

} // namespace engine
