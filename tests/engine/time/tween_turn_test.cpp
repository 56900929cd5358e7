// The turn a rotation tween makes: worked out once at its start, it must give
// exactly the rotations glm::slerp gives (the game's outcomes depend on the way
// soldiers face), for near and far ends, ends on opposite signs, ends too close
// for sines, and the overshoot of Back and Elastic curves.
#include "engine/time/TweenNodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace {

using engine::tweennodes::Turn;

glm::quat aboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The reference: glm's own slerp, with both ends exact.
glm::quat slerped(const glm::quat& a, const glm::quat& b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return glm::slerp(a, b, t);
}

bool sameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TweenTurn, GivesGlmSlerpsRotationsBitForBit) {
    const glm::quat tilted = glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f));
    struct Case {
        const char* what;
        glm::quat from;
        glm::quat to;
    } cases[] = {
        {"a quarter turn", aboutY(0), aboutY(90)},
        {"almost a half turn", aboutY(10), aboutY(189)},
        {"the far sign of the same end", aboutY(20), -aboutY(60)},
        {"ends too close for sines", aboutY(30), aboutY(30.001f)},
        {"the same rotation", tilted, tilted},
        {"a rotation and its negation", tilted, -tilted},
        {"about several axes", tilted, glm::normalize(glm::quat(0.2f, -0.7f, 0.4f, 0.5f))},
    };
    const float steps[] = {0.0f, 1e-4f, 0.02f, 0.25f, 0.5f, 0.7f, 0.999f, 1.0f, -0.1f, 1.1f};
    for (const Case& c : cases) {
        Turn turn;
        turn.setEnds(c.from, c.to);
        for (float t : steps) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(t));
            EXPECT_TRUE(sameBits(turn.at(t), slerped(c.from, c.to, t)));
        }
    }
}

TEST(TweenTurn, NewEndsReplaceEverythingWorkedOutForTheOldOnes) {
    // A pooled record takes new ends: nothing of the old arc may stay behind.
    Turn turn;
    turn.setEnds(aboutY(0), aboutY(170));
    turn.setEnds(aboutY(40), aboutY(40.0005f));
    EXPECT_TRUE(sameBits(turn.at(0.5f), slerped(aboutY(40), aboutY(40.0005f), 0.5f)));
    turn.setEnds(aboutY(40), -aboutY(100));
    EXPECT_TRUE(sameBits(turn.at(0.5f), slerped(aboutY(40), -aboutY(100), 0.5f)));
}

} // namespace
