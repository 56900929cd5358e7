// Tweens of object properties over game time. (Being filled in.)
#pragma once

namespace engine {

class TweenManager {
public:
    void tick(float deltaTime, float unscaledDeltaTime);
    void killAll();
};

} // namespace engine
