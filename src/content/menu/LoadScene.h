// The loading screen: title, loading bar and the agreement panel, run by
// loadUI. It also makes the services that live for the whole run (the sound
// manager and its companions).
#pragma once

namespace engine {
class Scene;
}

namespace content::menu {

void buildLoadScene(engine::Scene& scene);

} // namespace content::menu
