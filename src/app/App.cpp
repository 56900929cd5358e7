#include "app/App.h"

#include "app/FrameStatsReport.h"
#include "app/Script.h"
#include "app/Simulator.h"
#include "content/Scenes.h"
#include "content/battle/UnitTemplates.h"
#include "content/menu/MenuArt.h"
#include "content/scenes/Services.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/Window.h"
#include "engine/random/Random.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRenderer.h"
#include "game/data/LogiTool.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/startUp.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/DesktopHost.h"
#include "game/platform/host/DesktopHostOverlay.h"

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

// The shipped assets: next to a development build's sources, or installed.
std::string findAssets() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("LINE_LEGION_ASSETS"); env && *env) return env;
    for (const char* dir : {LL_SOURCE_ASSETS, LL_INSTALL_ASSETS})
        if (fs::is_directory(fs::path(dir) / "loadData")) return dir;
    return LL_SOURCE_ASSETS;
}

// An installed game carries its own copy of the fonts beside its assets
// (share/line-legion/fonts); a development build reads the system's.
void useInstalledFonts(const std::string& assets) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(assets).parent_path() / "fonts";
    const std::pair<engine::ui::FontStyle, const char*> files[] = {
        {engine::ui::FontStyle::Normal, "NotoSansCJK-Regular.ttc"},
        {engine::ui::FontStyle::Bold, "NotoSansCJK-Bold.ttc"}};
    for (const auto& [style, name] : files)
        if (fs::is_regular_file(dir / name)) engine::ui::Fonts::setFontFile(style, (dir / name).string(), 2);
}

void setUpStorage(const Options& o) {
    if (!o.dataDir.empty()) engine::storage::setPersistentDataPath(o.dataDir);
    const std::string& dataDir = engine::storage::persistentDataPath();
    engine::storage::makeDirectories(dataDir);
    engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(dataDir + "settings.db"));
}

// What the headless demo prints: the state the game started from.
void printDemoReport() {
    const auto& soldiers = soliderDataManager::Instance->data;
    const auto& stages = checkDataManager::Instance->data;
    int owned = 0;
    for (const auto& s : soldiers)
        owned += static_cast<int>(s.ISGet) == 1;
    std::printf("Line Legion headless demo\n");
    std::printf("  data folder   %s\n", engine::storage::persistentDataPath().c_str());
    std::printf("  coins         %d\n", gameDataManager::coin);
    std::printf("  stages        next %s of %zu (page %d)\n",
                LogiTool::ArryToString(gameDataManager::Level).c_str(), stages.size(),
                gameDataManager::LevelType);
    std::printf("  battle queue  %s\n", LogiTool::ArryToString(gameDataManager::BattleQueue).c_str());
    std::printf("  soldier types %zu, %d owned\n", soldiers.size(), owned);
    std::printf("  language      %s\n", gameDataManager::isEnglish ? "English" : "Simplified Chinese");
    std::fflush(stdout);
}

// Runs frames until the game quits, --run-for is over or the screenshot is taken.
// present shows a drawn frame (nothing headless). A script, when there is
// one, does what is due before every frame; headless, the run ends with it.
int driveFrames(const Options& o, engine::Engine& engine, engine::Renderer& renderer, float fixedFrame,
                const std::function<bool()>& pump, const std::function<void()>& present, ScriptPlayer* script,
                bool headless) {
    FrameStatsReport report;
    const float limit = o.runFor ? *o.runFor : (o.demo ? 3.0f : 0.0f);
    const bool endless = !o.runFor && !o.demo && o.screenshot.empty() && (fixedFrame == 0.0f || script);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const double scriptStart = engine.clock().unscaledTime();
    int code = 0;
    while (!engine.quitRequested()) {
        // Run length and screenshot time count unscaled time, so that a paused
        // or slowed game (the pause panel, the battle's end) still gets there.
        if (!endless && o.screenshot.empty() && engine.clock().unscaledTime() >= limit - 1e-6) break;
        if (!pump()) break;
        if (script &&
            script->update(engine.clock().unscaledTime() - scriptStart) == ScriptPlayer::State::Failed) {
            const std::string error = "script " + o.script + ": " + script->error();
            engine::log::write(error);
            std::fprintf(stderr, "%s\n", error.c_str());
            code = 1;
            break;
        }
        float dt = fixedFrame;
        if (dt == 0.0f) {
            const auto now = clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine.runFrame(dt);
        report.add(renderer.stats());
        if (!o.screenshot.empty() && engine.clock().unscaledTime() >= o.screenshotAt - 1e-6) {
            if (!renderer.saveScreenshot(o.screenshot)) {
                std::fprintf(stderr, "could not write the screenshot %s\n", o.screenshot.c_str());
                code = 1;
            }
            break;
        }
        present();
        if (script && headless && script->state() == ScriptPlayer::State::Finished) break;
    }
    if (o.stats) report.print(stdout);
    return code;
}

int runHeadless(const Options& o, engine::Engine& engine, ScriptPlayer* script) {
    if (!o.screenshot.empty()) {
        std::fprintf(
            stderr,
            "--screenshot needs a window: run without --headless (under xvfb-run without a display)\n");
        return 2;
    }
    engine::NullRenderer renderer;
    renderer.setStatisticsEnabled(o.stats);
    engine.addSystem(&renderer);
    engine::ui::UIRenderer ui(renderer);
    // Headless frames are exactly one fixed step long, so runs repeat exactly.
    const int code = driveFrames(
        o, engine, renderer, engine::Clock::kFixedDelta, [] { return true; }, [] {}, script, true);
    engine.removeSystem(&renderer);
    return code;
}

int runWindowed(const Options& o, engine::Engine& engine, ScriptPlayer* script) {
    engine::platform::Window window("线条军团 Line Legion", o.windowWidth, o.windowHeight);
    window.setIcon(content::menu::iconPicture(256));
    if (!window.isOpen()) {
        engine::log::write("cannot open the game window (" + window.error() + "): running headless");
        return runHeadless(o, engine, script);
    }
    std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::create();
    if (!renderer) {
        engine::log::write("no usable OpenGL 3.3 context: running headless");
        return runHeadless(o, engine, script);
    }
    engine.addSystem(renderer.get());
    std::optional<engine::ui::UIRenderer> ui(std::in_place, *renderer);
    // A screenshot is taken at an exact game time, so its frames are fixed
    // steps. A script's frames are one fixed step each, as headless, so a
    // replay runs the same in a window and without one.
    const float fixedFrame = script ? engine::Clock::kFixedDelta : o.screenshot.empty() ? 0.0f : 1.0f / 60.0f;
    const int code = driveFrames(
        o, engine, *renderer, fixedFrame, [&] { return window.pumpEvents(); }, [&] { window.present(); },
        script, false);
    ui.reset(); // before the renderer it draws with
    engine.removeSystem(renderer.get());
    return code;
}

// Simulated battles use the shipped tables and a store kept in memory, so
// they never touch the player's saved progress.
// Returns the temporary data folder to remove afterwards.
std::string isolateSimulation() {
    std::string dir = (std::filesystem::temp_directory_path() / "line-legion-sim-XXXXXX").string();
    if (::mkdtemp(dir.data()))
        engine::storage::setPersistentDataPath(dir);
    else
        dir.clear();
    engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
    return dir;
}

int runSimulate(const Options& o, engine::Engine& engine) {
    SimulateOptions sim;
    const auto queue = parseQueue(o.simQueue);
    if (!queue) {
        std::fprintf(stderr, "--queue: expected 1 to 5 type ids from 1 to 9, for example 2,1\n");
        return 2;
    }
    sim.queue = *queue;
    sim.stage = o.simStage;
    sim.battles = o.simBattles;
    sim.seed = o.seed.value_or(1);
    sim.limitLvL = o.simLimitLvL;
    sim.rateLvL = o.simRateLvL;
    engine::NullRenderer renderer;
    renderer.setStatisticsEnabled(false);
    engine.addSystem(&renderer);
    const int code = runSimulation(engine, sim);
    engine.removeSystem(&renderer);
    return code;
}

} // namespace

int run(const Options& o) {
    // A bad script stops the run before anything starts.
    std::optional<Script> script;
    if (!o.script.empty()) {
        ScriptParseResult parsed = loadScript(o.script);
        if (!parsed.script) {
            std::fprintf(stderr, "%s\n", describeError(o.script, parsed).c_str());
            return 2;
        }
        script = std::move(parsed.script);
    }
    if (!o.writeIcon.empty()) return content::menu::iconPicture(256).savePng(o.writeIcon) ? 0 : 1;
    if (!o.logFile.empty()) {
        const auto parent = std::filesystem::path(o.logFile).parent_path();
        if (!parent.empty()) engine::storage::makeDirectories(parent.string());
        if (!engine::log::openFile(o.logFile))
            std::fprintf(stderr, "cannot open the log file %s\n", o.logFile.c_str());
    }
    const std::string assets = findAssets();
    engine::storage::Resources::setRoot(assets);
    useInstalledFonts(assets);
    setUpStorage(o);
    const std::string simDir = o.simulate ? isolateSimulation() : std::string();
    if (o.seed) engine::Random::shared().seed(*o.seed);
    if (o.lang == "zh") engine::platform::setSystemLanguageOverride("ChineseSimplified");
    if (o.lang == "en") engine::platform::setSystemLanguageOverride("English");

    if (o.headless || o.simulate)
        engine::Audio::setHeadless(true);
    else
        engine::Audio::open();

    engine::Engine engine;
    engine::InputSystem input; // first system: input is read before anything else
    engine.addSystem(&input);
    engine::ui::UIEventSystem uiEvents; // after input: it reads this frame's pointer
    engine.addSystem(&uiEvents);
    engine::anim::AnimationSystem animation(engine);
    engine::nav::NavSystem navigation(engine); // agents move in the fixed step
    engine::PhysicsWorld physics(engine);      // then trigger reports, in the same step
    content::battle::configurePhysics(physics);
    auto desktopHost = std::make_shared<DesktopHost>();
    DesktopHostOverlay::attach(desktopHost); // its toasts and ads are drawn over the game
    Nativebridge::setHost(desktopHost);
    content::registerScenes(engine.scenes());
    const std::string first = o.scene.empty() ? content::kFirstScene : o.scene;
    // The loading screen brings up the bridge, the progress and the lasting
    // services itself; a run that starts anywhere else needs them first.
    if (o.simulate || first != content::kFirstScene) {
        startUp::initServices();
        content::buildLastingServices();
    }
    int code = 0;
    if (o.simulate) {
        code = runSimulate(o, engine);
    } else if (!engine.scenes().loadScene(first)) {
        std::fprintf(stderr, "no scene named %s\n", first.c_str());
        code = 2;
    } else if (o.demo) {
        printDemoReport();
        // Then one battle of the first stage with the player's queue, played by
        // the automatic player on a store kept in memory, so the save stays as it was.
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
        Options demo = o;
        demo.simStage = 1;
        demo.simBattles = 1;
        std::vector<int> queue;
        for (int id : gameDataManager::BattleQueue)
            if (id > 0) queue.push_back(id);
        demo.simQueue = queue.empty() ? "2,1" : LogiTool::ArryToString(queue);
        std::printf("  playing stage 1 with the automatic player...\n");
        std::fflush(stdout);
        code = runSimulate(demo, engine);
    } else {
        std::unique_ptr<ScriptTarget> target;
        std::optional<ScriptPlayer> player;
        if (script) {
            target = makeEngineScriptTarget(engine);
            player.emplace(std::move(*script), *target);
        }
        ScriptPlayer* p = player ? &*player : nullptr;
        code = o.headless ? runHeadless(o, engine, p) : runWindowed(o, engine, p);
    }
    engine::Audio::close();
    engine::log::closeFile();
    std::error_code ec;
    if (!simDir.empty()) std::filesystem::remove_all(simDir, ec);
    return code;
}

} // namespace app
