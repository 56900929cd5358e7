#include "engine/time/TweenManager.h"

namespace engine {
void TweenManager::tick(float, float) {}
void TweenManager::killAll() {}
} // namespace engine
