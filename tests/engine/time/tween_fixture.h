// Shared set-up of the tween tests: a test engine stepping 0.02 s frames,
// objects to tween, a component that can be faded and coloured, and vector
// comparisons.
#pragma once

#include "engine/core/Colorable.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fadable.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Tween.h"
#include "engine/time/TweenManager.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <sstream>
#include <string>

namespace tweentest {

// A stand-in for the interface widgets: an opacity and a colour.
class Swatch : public engine::Component, public engine::Fadable, public engine::Colorable {
public:
    [[nodiscard]] float alpha() const override { return alpha_; }
    void setAlpha(float a) override { alpha_ = a; }
    [[nodiscard]] glm::vec4 color() const override { return color_; }
    void setColor(const glm::vec4& c) override { color_ = c; }

    float alpha_ = 1.0f;
    glm::vec4 color_{1.0f};
};

template <int N>
::testing::AssertionResult near(const glm::vec<N, float>& actual, const glm::vec<N, float>& expected,
                                float tolerance = 1e-4f) {
    for (int i = 0; i < N; ++i) {
        if (!(std::abs(actual[i] - expected[i]) <= tolerance)) {
            std::ostringstream out;
            out << "got (";
            for (int j = 0; j < N; ++j)
                out << (j ? ", " : "") << actual[j];
            out << "), expected (";
            for (int j = 0; j < N; ++j)
                out << (j ? ", " : "") << expected[j];
            out << ")";
            return ::testing::AssertionFailure() << out.str();
        }
    }
    return ::testing::AssertionSuccess();
}

class TweenTest : public ::testing::Test {
protected:
    engine::GameObject* make(const std::string& name = "obj", engine::GameObject* parent = nullptr) {
        return engine::GameObject::create(name, parent);
    }
    // n frames of 0.02 s of real time.
    void frames(int n) { t.steps(n); }
    engine::TweenManager& tweens() { return t.engine.tweens(); }
    float x(engine::GameObject* o) const { return o->transform().localPosition().x; }

    testsupport::TestEngine t;
};

} // namespace tweentest
