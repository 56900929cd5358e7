/*
 * Hands the starting scene straight to the loading screen's builder.
 */
#include "content/scenes/FirstScene.h"

#include "content/menu/LoadScene.h"

namespace content {

void buildFirstScene(engine::Scene& scene) {
    menu::buildLoadScene(scene);
}

} // namespace content
