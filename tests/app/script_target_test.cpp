// The script's hold on the running engine: which interface objects it finds
// tappable, that its taps reach the buttons through the real input path, and
// how it maps canvas units and ground points to the screen.
#include "app/Script.h"

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"

#include "support/UiTestSupport.h"

#include <functional>

namespace {

using engine::GameObject;
using uitest::centered;

class ScriptTargetTest : public uitest::UiTest {
protected:
    // The base SetUp goes first, because the script target is made from the engine held by the
    // fixture.
    void SetUp() override {
        UiTest::SetUp();
        target = app::makeEngineScriptTarget(t.engine);
        canvas = makeCanvas();
    }

    // The listener captures name by value, since the reference parameter is gone by the time a
    // click arrives. Each click appends the name to clicks, so tests can check the order as well
    // as the count.
    engine::ui::Button* button(const std::string& name, GameObject* parent, const glm::vec2& pos) {
        auto* img = image(name, parent, centered(pos, {120, 60}));
        auto* b = img->gameObject().addComponent<engine::ui::Button>();
        b->onClick().addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Panels hang directly under the canvas, so a path such as "winUI/nextBtn" names a panel and
    // its direct child.
    GameObject* panel(const std::string& name, const glm::vec2& pos = {0, 0}) {
        return element(name, &canvas->gameObject(), centered(pos, {700, 400}));
    }

    // Plays a script to its end, one engine frame per update.
    app::ScriptPlayer::State play(const std::string& text, int maxFrames = 200) {
        auto parsed = app::parseScript(text);
        EXPECT_TRUE(parsed.script) << parsed.error;
        app::ScriptPlayer player(*parsed.script, *target);
        app::ScriptPlayer::State s = app::ScriptPlayer::State::Running;
        for (int i = 0; i < maxFrames && s == app::ScriptPlayer::State::Running; ++i) {
            // The player runs first and the engine frame follows, so pointer input sent by an
            // update is there for that frame to process. The clock is the unscaled one, which
            // keeps script time apart from game time scaling.
            s = player.update(t.engine.clock().unscaledTime());
            frame();
        }
        // The player is local to this function, so its message is copied out for the test to read.
        error = player.error();
        return s;
    }

    std::unique_ptr<app::ScriptTarget> target;
    engine::ui::Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
    std::string error;
};

TEST_F(ScriptTargetTest, FindsTheObjectThePointerWouldReachAndTapsIt) {
    GameObject* win = panel("winUI", {0, 200});
    button("homeBtn", win, {-200, 0});
    button("nextBtn", win, {200, 0});
    // A second "homeBtn" on a panel that is switched off.
    GameObject* pause = panel("PauseFrame", {0, -300});
    button("homeBtn", pause, {0, 0});
    // With this panel inactive, the bare name "homeBtn" has to resolve to the one in winUI.
    pause->setActive(false);

    const auto next = target->findTappable("nextBtn");
    ASSERT_TRUE(next.has_value());
    EXPECT_NEAR(next->x, onScreen(*win->find("nextBtn")).x, 0.5f);
    EXPECT_NEAR(next->y, onScreen(*win->find("nextBtn")).y, 0.5f);
    // A parent in front of the name chooses between objects that share it. The switched-off twin
    // stays unreachable even when its path is given in full.
    EXPECT_TRUE(target->findTappable("winUI/homeBtn"));
    EXPECT_FALSE(target->findTappable("PauseFrame/homeBtn"));
    EXPECT_FALSE(target->findTappable("Canvas/homeBtn")) << "a path names direct parents";
    EXPECT_FALSE(target->findTappable("noSuchBtn"));

    EXPECT_EQ(play("tap-ui homeBtn\ntap-ui nextBtn\ntap-ui winUI/nextBtn\n"),
              app::ScriptPlayer::State::Finished);
    EXPECT_EQ(clicks, (std::vector<std::string>{"homeBtn", "nextBtn", "nextBtn"}));
}

TEST_F(ScriptTargetTest, HiddenCoveredOrSwitchedOffObjectsCannotBeTapped) {
    // Each setUp spoils one thing about a fresh panel and button. The "plain" case changes
    // nothing, which shows that the others fail because of their change and not because of the
    // layout.
    struct Case {
        const char* what;
        std::function<void(GameObject& screen, engine::ui::Button& btn)> setUp;
        bool tappable;
    };
    const Case cases[] = {
        {"plain", [](GameObject&, engine::ui::Button&) {}, true},
        {"screen faded out",
         [](GameObject& s, engine::ui::Button&) {
             // The group sits on the panel, not on the button, so this also checks that the lookup
             // takes the parents into account.
             s.addComponent<engine::ui::CanvasGroup>()->setAlpha(0.0f);
         },
         false},
        {"screen lets the pointer through",
         [](GameObject& s, engine::ui::Button&) {
             s.addComponent<engine::ui::CanvasGroup>()->setBlocksRaycasts(false);
         },
         false},
        {"button not interactable", [](GameObject&, engine::ui::Button& b) { b.setInteractable(false); },
         false},
        {"button squashed to nothing",
         [](GameObject&, engine::ui::Button& b) {
             b.gameObject().transform().setLocalScale({0, 0, 0});
         },
         false},
        {"button off the screen",
         [](GameObject&, engine::ui::Button& b) {
             b.gameObject().rectTransform().anchoredPosition = {0, 5000};
         },
         false},
    };
    for (const auto& c : cases) {
        GameObject* screen = panel("boxUI");
        engine::ui::Button* btn = button("box", screen, {0, 0});
        c.setUp(*screen, *btn);
        EXPECT_EQ(target->findTappable("box").has_value(), c.tappable) << c.what;
        // The panel is destroyed and a frame run before the next case, which creates another
        // "box"; two of them at once would blur which one the lookup answered for.
        engine::destroy(screen, 0.0f);
        frame();
    }

    // A panel in front covers the button; its own child is still reachable.
    GameObject* screen = panel("boxUI");
    button("box", screen, {0, 0});
    // Added to the canvas after boxUI, this image lies in front of it, and at 750 x 1334 it
    // reaches well past the button in the middle.
    auto* cover = image("blackPanel", &canvas->gameObject(), centered({0, 0}, {750, 1334}));
    EXPECT_FALSE(target->findTappable("box"));
    // A child is drawn over its parent, so the cover does not hide its own button.
    button("closeBtn", &cover->gameObject(), {0, 300});
    EXPECT_TRUE(target->findTappable("closeBtn"));
    // A child graphic over the button still counts as the button.
    cover->gameObject().setActive(false);
    // The label lies over the middle of the button, so the pointer meets it first. It is a child
    // of the button, and the hit is still credited to "box".
    image("label", screen->find("box"), centered({0, 0}, {100, 40}));
    EXPECT_TRUE(target->findTappable("box"));
}

TEST_F(ScriptTargetTest, ScriptTimesOutWhenTheButtonNeverShows) {
    GameObject* screen = panel("winUI");
    button("nextBtn", screen, {0, 0});
    // The button exists and is active but can never be tapped, so the script has to run into its
    // timeout.
    screen->addComponent<engine::ui::CanvasGroup>()->setAlpha(0.0f);
    EXPECT_EQ(play("tap-ui nextBtn 0.5\n"), app::ScriptPlayer::State::Failed);
    EXPECT_EQ(error, "line 1: no interface object \"nextBtn\" could be tapped within 0.5 s");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ScriptTargetTest, CanvasUnitsScaleWithTheScreenHeightAndPixelsStayAsGiven) {
    // 450 x 800 pixels: 800 / 1334 pixels per canvas unit.
    const float scale = 800.0f / 1334.0f;
    // Both axes use the scale taken from the height: 375 units become about 224.9 pixels, and the
    // full 1334 become 800.
    const glm::vec2 p = target->toScreen({{375.0f, false}, {1334.0f, false}});
    EXPECT_NEAR(p.x, 375.0f * scale, 1e-3f);
    EXPECT_NEAR(p.y, 800.0f, 1e-3f);
    // Pixel coordinates can be compared exactly because no scaling touches them.
    EXPECT_EQ(target->toScreen({{12.0f, true}, {34.0f, true}}), glm::vec2(12.0f, 34.0f));

    // A tap in canvas units lands on a button laid out in canvas units.
    button("mid", &canvas->gameObject(), {0, 0}); // the canvas's middle
    // The canvas width follows from the screen's shape, so it is read here and not assumed: 450
    // pixels at this scale are about 750.4 units, not 750. The middle of the height is 1334 / 2 =
    // 667.
    const glm::vec2 canvasSize = canvas->size();
    EXPECT_EQ(play("tap " + std::to_string(canvasSize.x / 2) + " 667\n"), app::ScriptPlayer::State::Finished);
    EXPECT_EQ(clicks, std::vector<std::string>{"mid"});
}

TEST_F(ScriptTargetTest, GroundPointsGoThroughTheMainCamera) {
    EXPECT_FALSE(target->groundToScreen({0, 0})) << "no camera yet";
    GameObject* camObj = GameObject::create("Main Camera");
    auto* camera = camObj->addComponent<engine::Camera>();
    camera->setAsMain();
    camObj->transform().setPosition({0, 20, -30});
    // Looking at the origin puts that ground point in the middle of the 450 x 800 screen, hence
    // the expected (225, 400).
    camObj->transform().lookAt({0, 0, 0});

    const auto centre = target->groundToScreen({0, 0});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 225.0f, 0.5f);
    EXPECT_NEAR(centre->y, 400.0f, 0.5f);
    // A ground point is X and Z at height 0, so (3, 5) stands for the world point (3, 0, 5).
    const glm::vec3 expected = camera->worldToScreenPoint({3, 0, 5});
    const auto other = target->groundToScreen({3, 5});
    ASSERT_TRUE(other);
    EXPECT_NEAR(other->x, expected.x, 1e-3f);
    EXPECT_NEAR(other->y, expected.y, 1e-3f);
    // The camera stands at z = -30 and looks towards positive z, so z = -60 is behind it. Such a
    // point must give no result, because projecting it would still produce coordinates that look
    // usable.
    EXPECT_FALSE(target->groundToScreen({0, -60})) << "behind the camera";
}

} // namespace
