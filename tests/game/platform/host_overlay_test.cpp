// The desktop host's overlay: toasts, banner, rectangle, interstitial and
// rewarded video on screen, driven through the bridge and the desktop host on
// a running engine with scripted pointer input; and, where a display is
// available (xvfb-run), a real picture of each (set LL_OVERLAY_SNAPSHOT to a
// folder to keep the pictures).
#include "game/platform/Nativebridge.h"
#include "game/platform/host/DesktopHost.h"
#include "game/platform/host/DesktopHostOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIRenderer.h"

#include "support/GlTestWindow.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::platform::Display;

// The tests count this line in the log to tell whether the reward callback came through the
// bridge: one per video watched to its end, none for a video closed early.
const std::string kRewardLog = "-------nativebridge--------->>Callback_RewardAd";

// A game screen under the overlay: a full-screen button counting its clicks.
struct GameScreen {
    // Cases that loop set this back to 0 before each pass or expect it to stay 0, so a stray click
    // from one pass can't be mistaken for one of the next.
    int clicks = 0;
    engine::Ref<GameObject> root;

    // The listener keeps a pointer to this object, so a GameScreen must stay where it is, neither
    // copied nor moved, for as long as its button can be clicked.
    void build() {
        GameObject* canvas = GameObject::create("GameCanvas");
        canvas->addComponent<engine::ui::Canvas>();
        GameObject* back = GameObject::create("PlayButton", canvas);
        // Anchors from (0,0) to (1,1) with no offset and no extra size stretch the button over the
        // whole canvas, so a tap at any point reaches it unless something lies in front.
        back->rectTransform() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        back->addComponent<engine::ui::Image>();
        back->addComponent<engine::ui::Button>()->onClick().addListener([this] { ++clicks; });
        root = canvas;
    }
};

class OverlayTest : public ::testing::Test {
protected:
    // The order matters: the old bridge instance is dropped first, then the overlay is attached
    // and the host set, and only then is the new bridge fetched and initialised, so that it starts
    // with its host in place.
    void SetUp() override {
        Display::reset();
        Display::setVirtualSize(750, 1334); // one canvas unit per pixel
        engine::Input::reset();
        te.engine.addSystem(&input);
        te.engine.addSystem(&events);
        Nativebridge::resetInstanceForTests();
        overlay = DesktopHostOverlay::attach(desktop);
        Nativebridge::setHost(desktop);
        bridge = Nativebridge::Instance();
        bridge->Init();
        // Forgets whatever the set-up itself logged, so that the counts and searches in a test
        // cover only what the test did.
        log.clear();
    }
    // The bridge, the pointer and the display keep static state that would leak into the next
    // test. This runs before the fixture's members are destroyed, so the bridge lets go of the
    // host while the engine still exists.
    void TearDown() override {
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(nullptr);
        engine::Input::reset();
        Display::reset();
    }

    // The middle of an element on the screen.
    static glm::vec2 middleOf(const GameObject* o) {
        // The centre is in the element's own space; toScreen turns it into the screen coordinates
        // that the pointer and the raycasts work with. value() throws if the element has no
        // rectangle.
        const engine::ui::UIRect r = engine::ui::rectOf(*o).value();
        return r.toScreen(r.center());
    }
    // Press and release need a frame each, or the interface would never see the button held down.
    // A tap therefore takes two steps of 0.02 s, and the timed tests below count those 0.04 s.
    void tap(const glm::vec2& p) {
        engine::Input::injectPointerDown(p.x, p.y);
        te.steps(1);
        engine::Input::injectPointerUp(p.x, p.y);
        te.steps(1);
    }
    static glm::vec2 screenMiddle() { return {375.0f, 667.0f}; }

    // Systems first, so that they outlive the engine's objects.
    engine::InputSystem input;
    engine::ui::UIEventSystem events;
    testsupport::TestEngine te;
    // Held here by a shared pointer because the overlay's constructor takes its host as a weak
    // one: the fixture, not the overlay, has to keep the host alive.
    std::shared_ptr<DesktopHost> desktop = std::make_shared<DesktopHost>();
    std::shared_ptr<DesktopHostOverlay> overlay;
    Nativebridge* bridge = nullptr;
    testsupport::LogCapture log;
};

TEST_F(OverlayTest, ToastFadesInStaysAndGoesOnRealTimeAlsoWhilePaused) {
    // At time scale 0 the game clock stands still, so the second pass succeeds only if the toast's
    // fades and its end are driven by real time.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        te.engine.clock().setTimeScale(timeScale);
        bridge->ShowTips("获得300金币!");
        ASSERT_TRUE(DesktopHostOverlay::shown(overlay->toast()));
        EXPECT_EQ(overlay->toastText(), "获得300金币!");
        // The samples add up to 0.1, 0.3, 2.2, 2.3 and 2.5 s after the toast appeared. They pin
        // the fade-in to end by 0.3 s, the full display to last until at least 2.2 s, and the
        // toast to be gone by 2.5 s.
        te.seconds(0.1f);
        EXPECT_GT(overlay->toastAlpha(), 0.0f);
        EXPECT_LT(overlay->toastAlpha(), 1.0f) << "still fading in";
        te.seconds(0.2f);
        EXPECT_FLOAT_EQ(overlay->toastAlpha(), 1.0f);
        // A toast never catches the pointer.
        EXPECT_EQ(engine::ui::raycastFront(middleOf(overlay->toast()->find("Pill"))), nullptr);
        te.seconds(1.9f); // 2.2 s
        EXPECT_FLOAT_EQ(overlay->toastAlpha(), 1.0f);
        te.seconds(0.1f); // 2.3 s
        EXPECT_TRUE(DesktopHostOverlay::shown(overlay->toast()));
        EXPECT_LT(overlay->toastAlpha(), 1.0f) << "fading out";
        te.seconds(0.2f); // 2.5 s
        EXPECT_FALSE(DesktopHostOverlay::shown(overlay->toast()));
        // An ended toast also gives up its text, so a later check for an empty string means that
        // no toast is showing.
        EXPECT_EQ(overlay->toastText(), "");
    }
}

TEST_F(OverlayTest, ASecondToastReplacesTheFirstAndGetsItsFullTime) {
    bridge->ShowTips("first");
    te.seconds(1.0f);
    bridge->ShowTips("second");
    EXPECT_EQ(overlay->toastText(), "second");
    // Counting the Text components under the toast shows that the second message took the place of
    // the first and was not stacked beside it.
    EXPECT_EQ(overlay->toast()->getComponentsInChildren<engine::ui::Text>().size(), 1u)
        << "one toast at a time";
    // Now 2.5 s after the first toast and 1.5 s after the second. If the first one's end time
    // still counted, the toast would be hidden here.
    te.seconds(1.5f); // past the end of the first one
    EXPECT_EQ(overlay->toastText(), "second");
    EXPECT_FLOAT_EQ(overlay->toastAlpha(), 1.0f);
    te.seconds(1.0f); // 2.5 s after the second one
    EXPECT_FALSE(DesktopHostOverlay::shown(overlay->toast()));
}

TEST_F(OverlayTest, ALongToastWrapsInsideItsPill) {
    bridge->ShowTips(
        "这是一条很长的提示信息，用来检查文字会不会换行。This toast is long enough to wrap onto more lines.");
    // This pointer is used again after the second ShowTips below, so the test also relies on the
    // pill being reused and not rebuilt for each message.
    const GameObject* pill = overlay->toast()->find("Pill");
    const auto r = engine::ui::rectOf(*pill).value();
    // 660 canvas units is the widest a pill may get, with 0.01 allowed for rounding; longer text
    // has to make it taller instead.
    EXPECT_LE(r.size.x, 660.0f + 0.01f);
    EXPECT_GT(r.size.y, 76.0f) << "taller than one line";
    bridge->ShowTips("OK");
    // No frame runs between ShowTips and this measurement, so the pill must get its new size
    // within the call itself.
    const auto small = engine::ui::rectOf(*pill).value();
    EXPECT_LT(small.size.x, 300.0f) << "a short toast is a small pill";
}

TEST_F(OverlayTest, BannerAndRectangleShowAndHideAtTheBottomOfTheSafeArea) {
    // Hiding before anything was shown makes no canvas.
    bridge->ShowBanner(false);
    // Canvas creation is lazy: only showing something builds it, so a game that merely hides its
    // advertisements at start-up gets no extra canvas.
    bridge->ShowRectAd(false);
    EXPECT_EQ(overlay->root(), nullptr);

    // Given as x, y, width and height from the bottom left: 60 pixels are cut off at the bottom
    // and 40 at the top, which leaves a height of 1334 - 60 - 40 = 1234.
    Display::setSafeAreaForTests({0.0f, 60.0f, 750.0f, 1334.0f - 60.0f - 40.0f});
    struct Case {
        const char* name;
        std::function<void(bool)> show;
        // A function and not a pointer, because the banner and the rectangle don't exist yet when
        // the table is built; each is looked up after it has been shown.
        std::function<GameObject*()> part;
    };
    const std::vector<Case> cases{
        {"banner", [&](bool on) { bridge->ShowBanner(on); }, [&] { return overlay->banner(); }},
        {"rectangle", [&](bool on) { bridge->ShowRectAd(on); }, [&] { return overlay->rectAd(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(true);
        te.steps(1);
        GameObject* part = c.part();
        ASSERT_TRUE(DesktopHostOverlay::shown(part));
        GameObject* panel = part->child(0);
        const auto r = engine::ui::rectOf(*panel).value();
        const glm::vec4 box = r.screenBounds();
        EXPECT_GE(box.y, 60.0f - 0.01f) << "above the unsafe bottom edge";
        EXPECT_LT(box.y, 300.0f) << "near the bottom";
        // Like a real advertisement it takes the taps that land on it.
        GameObject* hit = engine::ui::raycastFront(middleOf(panel));
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->isChildOf(*part));
        c.show(false);
        EXPECT_FALSE(DesktopHostOverlay::shown(part));
        // There is no game screen in this test, so a null result means that the hidden panel has
        // stopped catching taps, and not that something else was hit.
        EXPECT_EQ(engine::ui::raycastFront(middleOf(panel)), nullptr);
    }
    bridge->ShowBanner(true);
    // The first child is the visible strip; the banner object is only its parent. Safe-area bottom
    // 60 and canvas width 750 give the two expected values.
    const glm::vec4 strip = engine::ui::rectOf(*overlay->banner()->child(0)).value().screenBounds();
    EXPECT_NEAR(strip.y, 60.0f, 0.01f) << "the strip sits on the safe area's bottom";
    EXPECT_NEAR(strip.z, 750.0f, 0.01f);
    Display::clearSafeAreaForTests();
}

TEST_F(OverlayTest, InterstitialBlocksTheGameAndClosesByItsButtonAfterADelay) {
    GameScreen game;
    game.build();
    struct Case {
        const char* name;
        std::function<void()> show;
        float timeScale;
        const char* title;
    };
    const std::vector<Case> cases{
        {"interstitial", [&] { bridge->ShowInterstitialAd(); }, 1.0f, "插屏广告 · Interstitial ad"},
        {"full-screen ad, game paused", [&] { bridge->ShowFullAD(); }, 0.0f, "全屏广告 · Full-screen ad"},
    };
    // Both kinds use the same panel with another title. The second pass runs with the game paused,
    // which shows that the delay of the × doesn't depend on game time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        te.engine.clock().setTimeScale(c.timeScale);
        game.clicks = 0;
        // This tap gives the baseline of one click. In the second pass it also proves that the
        // advertisement closed in the first pass no longer blocks anything.
        tap(screenMiddle());
        ASSERT_EQ(game.clicks, 1) << "the game's button works without the overlay";

        c.show();
        GameObject* ad = overlay->interstitial();
        ASSERT_TRUE(DesktopHostOverlay::shown(ad));
        EXPECT_EQ(ad->find("SafeArea/Card/Title")->getComponent<engine::ui::Text>()->text(), c.title);
        GameObject* close = overlay->interstitialCloseButton();
        EXPECT_FALSE(DesktopHostOverlay::shown(close)) << "the × comes after a moment";
        // Taken while the button is still hidden, since a hidden element already has its place.
        // This lets the test tap the spot before the × is there.
        const glm::vec2 closeAt = middleOf(close);
        tap(screenMiddle());
        // Lands exactly where the × will appear: a button that isn't shown yet must not close the
        // advertisement.
        tap(closeAt);
        tap({10.0f, 10.0f});
        EXPECT_EQ(game.clicks, 1) << "nothing reaches the game under the advertisement";
        EXPECT_TRUE(DesktopHostOverlay::shown(ad));

        // The three taps took 6 x 0.02 = 0.12 s, so this makes 0.82 s. With the 0.2 s below it is
        // 1.02 s, so the × has to appear between these two times.
        te.seconds(0.7f); // 0.82 s in
        EXPECT_FALSE(DesktopHostOverlay::shown(close));
        te.seconds(0.2f);
        ASSERT_TRUE(DesktopHostOverlay::shown(close));
        te.seconds(0.3f); // the × has popped in
        tap(closeAt);
        EXPECT_FALSE(DesktopHostOverlay::shown(ad));
        EXPECT_EQ(game.clicks, 1) << "the closing tap is not the game's";
        tap(screenMiddle());
        EXPECT_EQ(game.clicks, 2);
    }
}

TEST_F(OverlayTest, RewardedVideoWatchedToTheEndGrantsTheRewardOnce) {
    GameScreen game;
    game.build();
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        te.engine.clock().setTimeScale(timeScale);
        // Cleared for each pass, so that the count of 1 at the end belongs to this pass alone.
        log.clear();
        int granted = 0;
        bridge->ShowRewardedVideoAd([&] { ++granted; }, "mainUI", "addCoin_video", "1");
        ASSERT_TRUE(DesktopHostOverlay::shown(overlay->rewardedVideo()));
        // The countdown shows the remaining seconds rounded up: 1.5 s left reads 2, and at 0.74 s
        // the remaining 0.76 s reads 1.
        EXPECT_EQ(overlay->rewardedVideoCountdown(), "2"); // 1.5 s
        EXPECT_FLOAT_EQ(overlay->rewardedVideoProgress(), 0.0f);

        te.seconds(0.7f);
        tap(screenMiddle()); // 0.74 s
        EXPECT_EQ(game.clicks, 0) << "the video covers the game";
        EXPECT_NEAR(overlay->rewardedVideoProgress(), 0.74f / 1.5f, 0.05f);
        EXPECT_EQ(overlay->rewardedVideoCountdown(), "1");
        EXPECT_EQ(granted, 0);

        // Brings the total to 0.74 + 0.8 = 1.54 s, just past the video's 1.5 s. The 3 s that
        // follow would expose a second grant.
        te.seconds(0.8f);
        EXPECT_EQ(granted, 1);
        EXPECT_FALSE(DesktopHostOverlay::shown(overlay->rewardedVideo()));
        te.seconds(3.0f);
        EXPECT_EQ(granted, 1);
        EXPECT_EQ(log.count(kRewardLog), 1);
    }
}

TEST_F(OverlayTest, RewardedVideoClosedEarlyGrantsNothing) {
    int granted = 0;
    bridge->ShowRewardedVideoAd([&] { ++granted; }, "winUI", "addCoin_video", "1");
    te.seconds(0.5f);
    ASSERT_TRUE(desktop->rewardedVideoPlaying());
    // Unlike the × of the interstitial, this button is there early: half a second into a video of
    // 1.5 s it can already be tapped.
    GameObject* close = overlay->rewardedVideoCloseButton();
    ASSERT_TRUE(DesktopHostOverlay::shown(close));
    tap(middleOf(close));
    EXPECT_FALSE(DesktopHostOverlay::shown(overlay->rewardedVideo()));
    EXPECT_FALSE(desktop->rewardedVideoPlaying());
    EXPECT_TRUE(log.has("host: rewarded video closed early, no reward"));
    EXPECT_EQ(overlay->toastText(), "视频未看完，没有奖励\nVideo closed early: no reward");
    // Runs well past the moment at which the video would have ended by itself, so a timer that
    // outlived the cancelling would grant the reward here.
    te.seconds(3.0f);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(log.count(kRewardLog), 0) << "the host never called back";
    EXPECT_FALSE(log.has("host: rewarded video watched"));
    // The return value tells whether a video was really stopped; false means that none was
    // playing.
    EXPECT_FALSE(desktop->cancelRewardedVideo()) << "nothing left to cancel";

    // The next request is watched to the end: only its own callback fires.
    int next = 0;
    bridge->ShowRewardedVideoAd([&] { ++next; });
    te.seconds(1.6f);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(granted, 0);
}

TEST_F(OverlayTest, ANewVideoRequestStartsTheCountdownAgain) {
    int granted = 0;
    // Both requests raise the same counter, so the final value of 1 shows that the replaced
    // request is dropped and never pays out.
    bridge->ShowRewardedVideoAd([&] { ++granted; });
    te.seconds(1.0f);
    EXPECT_EQ(overlay->rewardedVideoCountdown(), "1");
    bridge->ShowRewardedVideoAd([&] { ++granted; });
    EXPECT_EQ(overlay->rewardedVideoCountdown(), "2");
    EXPECT_FLOAT_EQ(overlay->rewardedVideoProgress(), 0.0f);
    // 2 s after the first request, whose video would have ended at 1.5 s, but only 1 s into the
    // second, which still has 0.5 s to go.
    te.seconds(1.0f);
    EXPECT_TRUE(DesktopHostOverlay::shown(overlay->rewardedVideo()))
        << "the first video's end passed unnoticed";
    te.seconds(0.6f);
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(DesktopHostOverlay::shown(overlay->rewardedVideo()));
}

TEST_F(OverlayTest, MoreGamesAndRatingShowANote) {
    bridge->moreGame();
    EXPECT_EQ(overlay->toastText(), "更多游戏 (桌面版无此页面)\nMore games: not on the desktop");
    // Called with no frame in between: the newer note replaces the older one at once, without
    // waiting for it to fade.
    bridge->rateApp();
    EXPECT_EQ(overlay->toastText(), "评分 (桌面版无此页面)\nRating: not on the desktop");
}

TEST_F(OverlayTest, OverlaySurvivesASceneLoadInFrontOfTheNewScene) {
    GameScreen game;
    te.engine.scenes().registerScene("first", [](engine::Scene&) {});
    te.engine.scenes().registerScene("second", [&](engine::Scene&) { game.build(); });
    te.engine.scenes().loadScene("first");
    te.steps(1);
    bridge->ShowBanner(true);
    bridge->ShowTips("hello");
    // A Ref and not a plain pointer, so that the check after the scene load reads null if the
    // canvas was destroyed, where a plain pointer would dangle.
    const engine::Ref<GameObject> root(overlay->root());
    ASSERT_NE(root.get(), nullptr);
    EXPECT_EQ(root->name(), DesktopHostOverlay::kObjectName);

    te.engine.scenes().loadScene("second");
    te.steps(1);
    ASSERT_NE(root.get(), nullptr) << "the overlay's canvas was destroyed with the scene";
    // Living in the persistent scene is what lets the canvas outlast a load, which replaces the
    // objects of the ordinary scene.
    EXPECT_EQ(root->scene(), &te.engine.scenes().persistentScene());
    EXPECT_TRUE(DesktopHostOverlay::shown(overlay->banner()));
    EXPECT_EQ(overlay->toastText(), "hello");
    te.seconds(2.5f);
    EXPECT_FALSE(DesktopHostOverlay::shown(overlay->toast())) << "the toast still ends";

    // In front of the new scene's interface.
    bridge->ShowInterstitialAd();
    tap(screenMiddle());
    EXPECT_EQ(game.clicks, 0);
    // The higher sort order puts the overlay's canvas in front of the game's, whichever of the two
    // was created first.
    EXPECT_GT(root->getComponent<engine::ui::Canvas>()->sortOrder(),
              game.root->getComponent<engine::ui::Canvas>()->sortOrder());
}

TEST_F(OverlayTest, ACanvasThatWasDestroyedIsMadeAgain) {
    bridge->ShowTips("one");
    // After the next step the overlay has to report null for its canvas and its parts, not stale
    // pointers, and the next request has to build them again.
    engine::destroy(overlay->root());
    te.steps(1);
    EXPECT_EQ(overlay->root(), nullptr);
    EXPECT_EQ(overlay->toast(), nullptr);
    bridge->ShowTips("two");
    ASSERT_NE(overlay->root(), nullptr);
    EXPECT_EQ(overlay->toastText(), "two");
    int granted = 0;
    bridge->ShowRewardedVideoAd([&] { ++granted; });
    EXPECT_TRUE(DesktopHostOverlay::shown(overlay->rewardedVideo()));
    te.seconds(1.6f);
    EXPECT_EQ(granted, 1);
}

TEST_F(OverlayTest, AnOverlayWhoseHostIsGoneStillClosesItsVideo) {
    // Its host gone, closing the video just hides it.
    auto lone = std::make_shared<DesktopHostOverlay>(std::weak_ptr<DesktopHost>());
    // Started directly on the overlay, because there is no host that could announce a video.
    lone->onRewardedVideoStarted(1.5f);
    ASSERT_TRUE(DesktopHostOverlay::shown(lone->rewardedVideo()));
    lone->closeRewardedVideo();
    EXPECT_FALSE(DesktopHostOverlay::shown(lone->rewardedVideo()));
    EXPECT_EQ(lone->toastText(), "") << "no 'no reward' note when no video was cancelled";
}

// ---- Pictures of every overlay, drawn by OpenGL over a simple game screen.

class OverlayPictureTest : public ::testing::Test {
protected:
    // GTEST_SKIP leaves only this function; TearDown still runs, with the engine and the renderer
    // possibly null. The window comes first because the renderer needs its OpenGL context.
    void SetUp() override {
        Display::reset();
        engine::Input::reset();
        window = std::make_unique<rendertest::GlTestWindow>(1080, 1920);
        if (!window->ok()) GTEST_SKIP() << "no OpenGL window here: " << window->why();
        if (!engine::ui::Fonts::available(engine::ui::FontStyle::Normal))
            GTEST_SKIP() << "Noto Sans CJK is not installed";
        renderer = engine::GlRenderer::create();
        ASSERT_NE(renderer, nullptr);
        eng = std::make_unique<engine::Engine>();
        eng->addSystem(renderer.get());
        ui = std::make_unique<engine::ui::UIRenderer>(*renderer);
        Nativebridge::resetInstanceForTests();
        overlay = DesktopHostOverlay::attach(desktop);
        Nativebridge::setHost(desktop);
        bridge = Nativebridge::Instance();
        bridge->Init();
        buildGameScreen();
    }
    // Taken down in reverse: the interface renderer refers to the renderer, the engine holds a
    // plain pointer to it, and its OpenGL objects need the window's context, so the window goes
    // last.
    void TearDown() override {
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(nullptr);
        ui.reset();
        if (eng) eng->removeSystem(renderer.get());
        eng.reset();
        renderer.reset();
        window.reset();
        Display::reset();
    }

    // A plain, brightly coloured stand-in for a game screen.
    void buildGameScreen() {
        GameObject* canvas = GameObject::create("GameCanvas");
        canvas->addComponent<engine::ui::Canvas>();
        auto box = [&](const char* name, const engine::RectTransform& rt, const glm::vec4& color) {
            GameObject* o = GameObject::create(name, canvas);
            o->rectTransform() = rt;
            o->addComponent<engine::ui::Image>()->setColor(color);
            return o;
        };
        box("Sky", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.55f, 0.80f, 0.95f, 1});
        box("Field", {{0, 0}, {1, 0.45f}, {0.5f, 0}, {0, 0}, {0, 0}}, {0.45f, 0.78f, 0.42f, 1});
        box("TopBar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 110}}, {0.16f, 0.30f, 0.55f, 1});
        GameObject* title = GameObject::create("Title", canvas);
        title->rectTransform() = {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {700, 70}};
        auto* t = title->addComponent<engine::ui::Text>();
        t->setText("Line Legion · 第1关");
        t->setFontSize(40);
        t->setAlignment(engine::ui::TextAnchor::MiddleCenter);
        for (int i = 0; i < 3; ++i)
            box("Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-220.0f + 220 * i, 120}, {180, 240}},
                {1.0f, 0.85f - 0.15f * i, 0.35f + 0.2f * i, 1});
    }

    // Draws frames for this many seconds and keeps the picture.
    engine::Picture shoot(const std::string& name, float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.5 s gives 30 frames and 0.05 s gives
        // 3. At least two frames are drawn however short the time.
        const int frames = static_cast<int>(seconds / (1.0f / 60.0f) + 0.5f);
        for (int i = 0; i < std::max(frames, 2); ++i)
            eng->runFrame(1.0f / 60.0f);
        engine::Picture shot = renderer->captureScreen();
        if (const char* dir = std::getenv("LL_OVERLAY_SNAPSHOT"))
            shot.savePng(std::string(dir) + "/" + name + ".png");
        return shot;
    }
    // The picture's pixel at a screen point (origin bottom-left).
    static glm::ivec4 at(const engine::Picture& shot, const glm::vec2& p) {
        // Pictures count their rows from the top while screen points count from the bottom, so y
        // is flipped: in a picture 1920 high, y = 5 is row 1914.
        return glm::ivec4(shot.pixel(static_cast<int>(p.x), shot.height - 1 - static_cast<int>(p.y)));
    }
    static glm::vec2 middleOf(const GameObject* o) {
        const engine::ui::UIRect r = engine::ui::rectOf(*o).value();
        return r.toScreen(r.center());
    }

    std::unique_ptr<rendertest::GlTestWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::ui::UIRenderer> ui;
    std::shared_ptr<DesktopHost> desktop = std::make_shared<DesktopHost>();
    std::shared_ptr<DesktopHostOverlay> overlay;
    Nativebridge* bridge = nullptr;
};

TEST_F(OverlayPictureTest, EveryOverlayDrawsOverTheGame) {
    const engine::Picture plain = shoot("overlay_none", 0.05f);
    // A spot of bare sky: above the field, which ends at 0.45 x 1920 = 864, below the top bar and
    // left of the cards. Its colour shows whether an overlay covers or dims the game there.
    const glm::vec2 skyAt{30, 1500};
    const glm::ivec4 sky = at(plain, skyAt);

    bridge->ShowTips("获得300金币!");
    const engine::Picture toast = shoot("overlay_toast", 0.5f);
    const glm::vec2 pill = middleOf(overlay->toast()->find("Pill"));
    EXPECT_LT(at(toast, pill + glm::vec2(-150, 0)).r, 60) << "a dark pill";
    EXPECT_EQ(at(toast, skyAt), sky) << "the rest of the screen is untouched";

    bridge->ShowTips("这是一条很长的提示信息，用来检查文字会不会换行。This toast is long enough to wrap.");
    (void)shoot("overlay_toast_long", 0.5f);
    bridge->moreGame();
    (void)shoot("overlay_more_games", 0.5f);
    // Lets the last toast run out, so that it doesn't show up in the banner pictures.
    eng->runFor(2.5f, 1.0f / 60.0f);

    bridge->ShowBanner(true);
    const engine::Picture banner = shoot("overlay_banner", 0.1f);
    EXPECT_EQ(at(banner, {540, 5}), glm::ivec4(255, 255, 255, 255)) << "a white strip along the bottom";
    bridge->ShowRectAd(true);
    (void)shoot("overlay_rect_and_banner", 0.1f);
    bridge->ShowRectAd(false);
    bridge->ShowBanner(false);

    bridge->ShowInterstitialAd();
    const engine::Picture early = shoot("overlay_interstitial_opening", 0.5f);
    // Taken 1.5 s after opening, while the picture before it was taken at 0.5 s, so the two lie on
    // either side of the moment when the × appears.
    const engine::Picture inter = shoot("overlay_interstitial", 1.0f);
    EXPECT_LT(at(inter, skyAt).b, sky.b - 60) << "the game behind is dimmed";
    const glm::vec2 closeAt = middleOf(overlay->interstitialCloseButton());
    EXPECT_NE(at(early, closeAt), at(inter, closeAt)) << "the × appears later";
    // Closed by a direct call, because this fixture adds no input or interface event system to its
    // engine that could handle a tap.
    overlay->closeInterstitial();

    bridge->ShowRewardedVideoAd([] {});
    const engine::Picture video = shoot("overlay_rewarded_video", 0.6f);
    EXPECT_LT(at(video, skyAt).r, 40) << "a dark screen";
    // 0.6 + 1.5 = 2.1 s, past the end of the 1.5 s video, which then has to close by itself.
    eng->runFor(1.5f, 1.0f / 60.0f);
    const engine::Picture after = shoot("overlay_after_video", 0.05f);
    EXPECT_EQ(at(after, skyAt), sky) << "the video is gone";
}

} // namespace
