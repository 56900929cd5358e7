/*
 * Runs the bridge against the desktop host instead of the recording one. A bridge call reaches the
 * host, which writes it to the log and passes it to a presenter; a rewarded video then runs for
 * 1.5 seconds before the host answers through the bridge's Callback_RewardAd. The tests move
 * engine time forward by hand and look at the log, the presenter's events and the granted rewards.
 * Several of them end the bridge, the host or an earlier request while a video is still running.
 */
#include "BridgeTestSupport.h"

#include "game/platform/host/DesktopHost.h"

namespace {

// Records what the desktop host tells an interface layer.
class RecordingPresenter final : public DesktopHostPresenter {
public:
    // One list takes all three kinds of event, so a comparison checks their order as well as their
    // text.
    std::vector<std::string> events;
    void onHostCall(const std::string& method, const std::vector<HostValue>& args) override {
        events.push_back("call " + describeHostCall(method, args));
    }
    void onRewardedVideoStarted(float seconds) override {
        // Whole milliseconds keep the text exact: 1.5 seconds becomes "started 1500 ms".
        events.push_back("started " + std::to_string(static_cast<int>(seconds * 1000)) + " ms");
    }
    void onRewardedVideoFinished() override { events.push_back("finished"); }
};

class DesktopHostTest : public BridgeTest {
protected:
    std::shared_ptr<DesktopHost> desktop = std::make_shared<DesktopHost>();
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    Nativebridge* bridge = nullptr;

    void SetUp() override {
        // The base class resets the bridge and installs its own host, so it has to run first. The
        // desktop host must then be in place before Init, which gets the player class and the
        // activity from it. Clearing the log last removes what Init wrote.
        BridgeTest::SetUp();
        desktop->setPresenter(presenter);
        Nativebridge::setHost(desktop);
        bridge = Nativebridge::Instance();
        bridge->Init();
        log.clear();
    }
};

TEST_F(DesktopHostTest, InitFindsTheActivityAndEveryCallIsLoggedOnOneLine) {
    EXPECT_EQ(bridge->ajc, DesktopHost::kPlayerClass);
    EXPECT_EQ(bridge->currentActivity, DesktopHost::kActivity);

    bridge->ShowTips("获得300金币!");
    bridge->ShowBanner(false);
    bridge->ReportAnalytics("level", EventParams_3{"3"});
    bridge->VibrateShort();
    EXPECT_TRUE(log.has("host call: showTips_ZUL(获得300金币!)"));
    EXPECT_TRUE(log.has("host call: showBannerAd_ZUL(false)"));
    EXPECT_TRUE(log.has(R"(host call: postMessage_ZUL(level, {"NowLevel":"3"}))"));
    EXPECT_TRUE(log.has("host call: vibrateShort()"));
    EXPECT_EQ(presenter->events, (std::vector<std::string>{
                                     "call showTips_ZUL(获得300金币!)",
                                     "call showBannerAd_ZUL(false)",
                                     R"(call postMessage_ZUL(level, {"NowLevel":"3"}))",
                                     "call vibrateShort()",
                                 }));
}

TEST_F(DesktopHostTest, RewardedVideoIsGrantedAfterItsDelayOnTheMainLoop) {
    int granted = 0;
    bridge->ShowRewardedVideoAd([&] { ++granted; }, "mainUI", "addCoin_video", "1");
    EXPECT_EQ(granted, 0) << "the host never answers inside the request";
    // The video lasts 1.5 seconds: at 1.4 nothing is granted, at 1.6 it is. The further 3 seconds
    // show that the reward does not repeat.
    te.seconds(1.4f);
    EXPECT_EQ(granted, 0);
    te.seconds(0.2f);
    EXPECT_EQ(granted, 1);
    te.seconds(3.0f);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(log.count(kBridgeLog + "Callback_RewardAd"), 1);
    EXPECT_EQ(presenter->events,
              (std::vector<std::string>{"call showRewardedVideoAd_ZUL()", "started 1500 ms", "finished"}));
}

TEST_F(DesktopHostTest, RewardedVideoRunsOnRealTimeWhileTheGameIsPaused) {
    int granted = 0;
    // With a time scale of 0 a timer on game time would stand still, and the reward would not
    // come.
    te.engine.clock().setTimeScale(0.0f);
    bridge->ShowRewardedVideoAd([&] { ++granted; });
    te.seconds(1.6f);
    EXPECT_EQ(granted, 1);
}

TEST_F(DesktopHostTest, ANewRequestRestartsTheVideo) {
    std::vector<std::string> granted;
    bridge->ShowRewardedVideoAd([&] { granted.push_back("first"); });
    // The first video would end at 1.5 seconds, but the request at 1.0 moves the end to 2.5. So
    // nothing is granted at 2.0, and at 2.6 just the second callback has run.
    te.seconds(1.0f);
    bridge->ShowRewardedVideoAd([&] { granted.push_back("second"); });
    te.seconds(1.0f);
    EXPECT_TRUE(granted.empty());
    te.seconds(0.6f);
    EXPECT_EQ(granted, std::vector<std::string>{"second"});
    te.seconds(2.0f);
    EXPECT_EQ(granted.size(), 1u);
}

TEST_F(DesktopHostTest, VideoEndsWithTheBridgeObjectThatOwnsIt) {
    int oldReward = 0;
    bridge->ShowRewardedVideoAd([&] { ++oldReward; });
    Nativebridge::resetInstanceForTests(); // the object goes, and the video with it

    // A new bridge with a pending callback of its own must not receive the
    // old video's reward.
    Nativebridge::setPlatformForNextInstance(Platforms::TT);
    // On TT a request stays pending without asking the host for a video, so a reward arriving here
    // could come only from the old one.
    Nativebridge* fresh = Nativebridge::Instance();
    int newReward = 0;
    fresh->ShowRewardedVideoAd([&] { ++newReward; });
    te.seconds(3.0f);
    EXPECT_EQ(oldReward, 0);
    EXPECT_EQ(newReward, 0);
    EXPECT_FALSE(log.has("host: rewarded video watched"));
}

TEST_F(DesktopHostTest, VideoOfAHostThatWasReplacedNeverEnds) {
    int granted = 0;
    bridge->ShowRewardedVideoAd([&] { ++granted; });
    Nativebridge::setHost(nullptr);
    desktop.reset(); // the last owner: the host is gone
    te.seconds(3.0f);
    EXPECT_EQ(granted, 0);
}

TEST_F(DesktopHostTest, AnswersLanguageAndQuits) {
    EXPECT_FALSE(bridge->IsEnglish());
    desktop->setEnglish(true);
    EXPECT_TRUE(bridge->IsEnglish());

    EXPECT_FALSE(te.engine.quitRequested());
    bridge->closeGame();
    EXPECT_TRUE(te.engine.quitRequested());
}

TEST_F(DesktopHostTest, CallsOnAnUnknownObjectAreIgnored) {
    // The call gives an empty result and a log line, and the presenter is not told.
    EXPECT_TRUE(desktop->call(HostHandle{99}, "showRewardedVideoAd_ZUL", {}).isNone());
    EXPECT_TRUE(log.has("host call on an unknown object ignored: showRewardedVideoAd_ZUL()"));
    EXPECT_TRUE(presenter->events.empty());
    EXPECT_FALSE(desktop->findClass("com.example.Other"));
    EXPECT_FALSE(desktop->getStaticObject(DesktopHost::kPlayerClass, "otherField"));
}

} // namespace
