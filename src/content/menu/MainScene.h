// "mainScene": the main menu with its tab bar, coin counter, the three page
// roots (the stage page complete with its carousel), the settings panel and
// the agreement text, run by mainUI, checkUI, checkTouch and setUI.
#pragma once

namespace engine {
class Scene;
}

namespace content::menu {

inline constexpr const char* kMainScene = "mainScene";

void buildMainScene(engine::Scene& scene);

} // namespace content::menu
