// "mainScene": the main menu with its tab bar, coin counter, the three pages
// (cards, stages with their carousel, upgrades), the settings panel and the
// agreement text, run by mainUI, cardUI, checkUI, checkTouch, levelUI and setUI.
#pragma once

namespace engine {
class Scene;
}

namespace content::menu {

inline constexpr const char* kMainScene = "mainScene";

void buildMainScene(engine::Scene& scene);

} // namespace content::menu
