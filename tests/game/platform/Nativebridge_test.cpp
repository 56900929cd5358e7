/*
 * Tests the bridge in both directions. Outward, a game call writes its log label and, on ANDROID,
 * calls a method on the activity that Init found. Inward, the host sends a message by object and
 * method name, and the bridge runs the reward callback it holds in its single pending slot. Tests
 * usually get their bridge from bridgeOn, which runs Init and then clears the records; those that
 * check Init itself, or a bridge without it, call Instance directly. One table of operations
 * serves both the ANDROID test and the test of the other platforms.
 */
#include "BridgeTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

using Call = TestHost::Call;

// Looks at root objects only and compares the whole name; an object further down the tree is not
// counted.
int countRootsNamed(engine::Scene& scene, const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : scene.rootObjects())
        if (o->name() == name) ++n;
    return n;
}

// Adds up the persistent and the active scene, so a second bridge created in the wrong scene is
// counted too. The active scene may be null and is then left out.
int bridgeObjects(engine::Engine& e) {
    int n = countRootsNamed(e.scenes().persistentScene(), "Nativebridge");
    if (e.scenes().activeScene()) n += countRootsNamed(*e.scenes().activeScene(), "Nativebridge");
    return n;
}

// ---------------------------------------------------------------- instance

TEST_F(BridgeTest, InstanceIsOneSurvivingObjectNamedNativebridgeOnAndroid) {
    Nativebridge* first = Nativebridge::Instance();
    Nativebridge* second = Nativebridge::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->platform, Platforms::ANDROID);
    EXPECT_EQ(first->gameObject().name(), "Nativebridge");
    EXPECT_EQ(first->gameObject().scene(), &te.engine.scenes().persistentScene());
    EXPECT_EQ(bridgeObjects(te.engine), 1);
    EXPECT_FALSE(first->rewardCallback);

    // A scene load leaves it (and a pending reward) alone.
    int granted = 0;
    // Init has not run, so this request makes no host call. The callback just waits in the slot
    // until the message at the end of the test.
    first->ShowRewardedVideoAd([&] { ++granted; });
    te.engine.scenes().registerScene("mainScene", [](engine::Scene&) { engine::GameObject::create("menu"); });
    ASSERT_TRUE(te.engine.scenes().loadScene("mainScene"));
    te.steps(2);
    EXPECT_EQ(Nativebridge::Instance(), first);
    EXPECT_TRUE(first->isAlive());
    EXPECT_EQ(bridgeObjects(te.engine), 1);
    EXPECT_TRUE(sendMessageToGame("Nativebridge", "Callback_RewardAd"));
    EXPECT_EQ(granted, 1);
}

TEST_F(BridgeTest, FirstUsesFromSeveralThreadsMakeOneBridge) {
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    // The vector has its full size before the threads start. Each thread writes its own element,
    // so no lock is needed, and the elements are read only after the joins.
    std::vector<Nativebridge*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // The threads wait here until the flag is set, so that their first calls to Instance
            // come as close together as possible.
            while (!go.load())
                std::this_thread::yield();
            seen[i] = Nativebridge::Instance();
        });
    go = true;
    for (auto& t : threads)
        t.join();
    for (Nativebridge* b : seen)
        EXPECT_EQ(b, seen[0]);
    EXPECT_EQ(bridgeObjects(te.engine), 1);
}

TEST_F(BridgeTest, DestroyedBridgeIsReplacedNotReturned) {
    Nativebridge* old = Nativebridge::Instance();
    engine::destroy(&old->gameObject());
    // No frame has passed since the destroy, so Instance must notice that the old bridge is dead,
    // although its memory still exists.
    Nativebridge* fresh = Nativebridge::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isAlive());
    // Compares ids while the old object can still be read. After the step below, old must not be
    // used.
    EXPECT_NE(fresh->id(), engine::Ref<Nativebridge>(old).id());
    te.steps(1); // the old object's memory goes at the end of the frame
    EXPECT_EQ(Nativebridge::Instance(), fresh);
    EXPECT_EQ(bridgeObjects(te.engine), 1);
}

TEST_F(BridgeTest, BridgeOfAnEngineThatShutDownIsNotReturned) {
    {
        // While it lives, the inner engine is the one in which a new bridge is created; after the
        // block it is the fixture's engine again. The scene checks tell the two apart.
        testsupport::TestEngine inner;
        Nativebridge* b = Nativebridge::Instance();
        EXPECT_EQ(b->gameObject().scene(), &inner.engine.scenes().persistentScene());
    } // the inner engine destroys and frees it
    Nativebridge* b = Nativebridge::Instance();
    EXPECT_TRUE(b->isAlive());
    EXPECT_EQ(b->gameObject().scene(), &te.engine.scenes().persistentScene());
    b->ShowBanner(true); // must touch live memory only (sanitizer builds check)
}

TEST_F(BridgeTest, PlatformForNextInstanceAppliesOnce) {
    Nativebridge::setPlatformForNextInstance(Platforms::TT);
    EXPECT_EQ(Nativebridge::Instance()->platform, Platforms::TT);
    // The chosen platform was used up by the TT instance. The reset does not bring it back, so the
    // next bridge is on ANDROID, the default.
    Nativebridge::resetInstanceForTests();
    EXPECT_EQ(Nativebridge::Instance()->platform, Platforms::ANDROID);
}

// ---------------------------------------------------------------- Init

TEST_F(BridgeTest, InitBranchesPerPlatform) {
    struct Row {
        Platforms platform;
        std::vector<std::string> logs;
    };
    // The value 7 has no name in the enum and must take the same branch as EDITOR. ANDROID is left
    // out because it looks up host objects and has its own test.
    const std::vector<Row> rows = {
        {Platforms::TT, {kBridgeLog + "init nativebridge"}},
        {Platforms::IOS, {kBridgeLog + "init nativebridge", "IOS not support"}},
        {Platforms::EDITOR, {kBridgeLog + "init nativebridge", "*********Editor*********"}},
        {static_cast<Platforms>(7), {kBridgeLog + "init nativebridge", "*********Editor*********"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.platform));
        Nativebridge::resetInstanceForTests();
        Nativebridge::setPlatformForNextInstance(row.platform);
        Nativebridge* b = Nativebridge::Instance();
        // Cleared between Instance and Init, so the exact comparison sees Init's lines alone.
        // bridgeOn would not do here, since it clears the log after Init.
        log.clear();
        b->Init();
        EXPECT_EQ(log.lines(), row.logs);
        EXPECT_FALSE(b->ajc);
        EXPECT_FALSE(b->currentActivity);
    }
    EXPECT_TRUE(host->lookups().empty());
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(BridgeTest, InitOnAndroidReadsThePlayerClassAndItsCurrentActivity) {
    Nativebridge* b = Nativebridge::Instance();
    b->Init();
    EXPECT_EQ(log.lines(), std::vector<std::string>{kBridgeLog + "init nativebridge"});
    // The order counts: the class is looked up first, then its field.
    EXPECT_EQ(host->lookups(),
              (std::vector<std::string>{"class com.linelegion.host.HostPlayer", "field currentActivity"}));
    EXPECT_EQ(b->ajc, TestHost::kPlayerClass);
    EXPECT_EQ(b->currentActivity, TestHost::kActivity);
    EXPECT_TRUE(host->calls().empty());
}

// ---------------------------------------------------------------- host calls

struct Operation {
    // Used as the trace label, and its beginning also decides which rows the test of the other
    // platforms skips. A renamed rewarded video row must still start with ShowRewardedVideoAd.
    std::string name;
    // Takes the bridge as an argument, so one row can run on a bridge of any platform.
    std::function<void(Nativebridge&)> run;
    std::vector<std::string> androidLogs;
    // Empty where ANDROID makes no host call, as for StartRecord, which only logs.
    std::vector<Call> androidCalls;
    std::vector<std::string> otherLogs; // TT, IOS and EDITOR
};

const std::string kParamsJson = R"({"page":"mainUI","btn_name":"addCoin_video","btn_type":"1"})";

// Builds the expected log lines and host calls. Strings are compared letter for letter, so case
// matters: the two vibration calls reach the host as "VibrateLong" and "vibrateShort". A bool is
// logged as "True" or "False" but passed to the host as a boolean. Rows with nothing but empty
// lists, such as ShareVideo and px2dp, require that the operation neither logs nor calls the host.
std::vector<Operation> operations() {
    const HostHandle a = TestHost::kActivity;
    // The rewarded video rows leave the last column empty because the test of the other platforms
    // skips them. It does not mean that those platforms log nothing.
    const std::string rv = "ShowRewardedVideoAd";
    return {
        {"ShowBanner(true)",
         [](Nativebridge& b) { b.ShowBanner(true); },
         {kBridgeLog + "ShowBanner:True"},
         {{a, "showBannerAd_ZUL", {true}}},
         {kBridgeLog + "ShowBanner:True"}},
        {"ShowBanner(false)",
         [](Nativebridge& b) { b.ShowBanner(false); },
         {kBridgeLog + "ShowBanner:False"},
         {{a, "showBannerAd_ZUL", {false}}},
         {kBridgeLog + "ShowBanner:False"}},
        {"ShowRectAd(true)",
         [](Nativebridge& b) { b.ShowRectAd(true); },
         {kBridgeLog + "ShowRectAd:True"},
         {{a, "showRectAd_ZUL", {true}}},
         {kBridgeLog + "ShowRectAd:True"}},
        {"ShowRectAd(false)",
         [](Nativebridge& b) { b.ShowRectAd(false); },
         {kBridgeLog + "ShowRectAd:False"},
         {{a, "showRectAd_ZUL", {false}}},
         {kBridgeLog + "ShowRectAd:False"}},
        {"ShowFullAD",
         [](Nativebridge& b) { b.ShowFullAD(); },
         {kBridgeLog + "ShowFuullAD"},
         {{a, "showFullAd", {}}},
         {kBridgeLog + "ShowFuullAD"}},
        {"ShowInterstitialAd",
         [](Nativebridge& b) { b.ShowInterstitialAd(); },
         {kBridgeLog + "ShowInterstitialAd"},
         {{a, "showInterstitialAd_ZUL", {}}},
         {kBridgeLog + "ShowInterstitialAd"}},
        {"ShowRewardedVideoAd(cb)",
         [](Nativebridge& b) { b.ShowRewardedVideoAd([] {}); },
         {kBridgeLog + rv, "-------nativebridge----22----->>" + rv, "-------nativebridge----44----->>" + rv},
         {{a, "showRewardedVideoAd_ZUL", {}}},
         {}},
        {"ShowRewardedVideoAd(cb, page, name, type)",
         [](Nativebridge& b) { b.ShowRewardedVideoAd([] {}, "mainUI", "addCoin_video", "1"); },
         {kBridgeLog + rv, "-------nativebridge----22----->>" + rv, "-------nativebridge----44----->>" + rv},
         {{a, "showRewardedVideoAd_ZUL", {}}},
         {}},
        {"rateApp",
         [](Nativebridge& b) { b.rateApp(); },
         {kBridgeLog + "rateApp", "-------nativebridge----22----->>rateApp"},
         {{a, "rateApp", {}}},
         {kBridgeLog + "rateApp"}},
        {"ShowTips",
         [](Nativebridge& b) { b.ShowTips("获得300金币!"); },
         {kBridgeLog + "ShowTips"},
         {{a, "showTips_ZUL", {"获得300金币!"}}},
         {kBridgeLog + "ShowTips"}},
        {"VibrateLong",
         [](Nativebridge& b) { b.VibrateLong(); },
         {kBridgeLog + "VibrateLong"},
         {{a, "VibrateLong", {}}},
         {kBridgeLog + "VibrateLong"}},
        {"VibrateShort",
         [](Nativebridge& b) { b.VibrateShort(); },
         {kBridgeLog + "VibrateShort"},
         {{a, "vibrateShort", {}}},
         {kBridgeLog + "VibrateShort"}},
        {"appAgreeEvent",
         [](Nativebridge& b) { b.appAgreeEvent(); },
         {kBridgeLog + "AgreeEvent"},
         {{a, "agreeEvent", {}}},
         {kBridgeLog + "AgreeEvent"}},
        {"IsEnglish",
         [](Nativebridge& b) { (void)b.IsEnglish(); },
         {kBridgeLog + "IsEnglish"},
         {{a, "isEnglish_ZUL", {}}},
         {kBridgeLog + "IsEnglish"}},
        {"StartRecord",
         [](Nativebridge& b) { b.StartRecord(); },
         {kBridgeLog + "StartRecord"},
         {},
         {kBridgeLog + "StartRecord"}},
        {"StopRecord",
         [](Nativebridge& b) { b.StopRecord(); },
         {kBridgeLog + "StopRecord"},
         {},
         {kBridgeLog + "StopRecord"}},
        {"ShareVideo", [](Nativebridge& b) { b.ShareVideo([] {}); }, {}, {}, {}},
        {"closeGame",
         [](Nativebridge& b) { b.closeGame(); },
         {kBridgeLog + "closeGame"},
         {{a, "CloseGame", {}}},
         {kBridgeLog + "closeGame"}},
        {"moreGame",
         [](Nativebridge& b) { b.moreGame(); },
         {kBridgeLog + "MoreGame"},
         {{a, "MoreGame", {}}},
         {kBridgeLog + "MoreGame"}},
        {"ReportAnalytics(EventParams)",
         [](Nativebridge& b) {
             // The JSON follows the label in the second log line with nothing between them, while
             // the host gets the event name and the JSON as two separate strings. Off ANDROID only
             // the first line is written.
             b.ReportAnalytics("btn_click", EventParams{"mainUI", "addCoin_video", "1"});
         },
         {"-------nativebridge----11----->>ReportAnalytics",
          "-------nativebridge---22------>>ReportAnalytics" + kParamsJson},
         {{a, "postMessage_ZUL", {"btn_click", kParamsJson}}},
         {"-------nativebridge----11----->>ReportAnalytics"}},
        {"ReportAnalytics(EventParams_3)",
         [](Nativebridge& b) { b.ReportAnalytics("level_start", EventParams_3{"12"}); },
         {"-------nativebridge----11----->>ReportAnalytics",
          R"(-------nativebridge---22------>>ReportAnalytics{"NowLevel":"12"})"},
         {{a, "postMessage_ZUL", {"level_start", R"({"NowLevel":"12"})"}}},
         {"-------nativebridge----11----->>ReportAnalytics"}},
        {"ReportButtonType",
         [](Nativebridge& b) { b.ReportButtonType("mainUI", "addCoin_video", "1"); },
         {},
         {},
         {}},
        {"px2dp", [](Nativebridge& b) { (void)b.px2dp(100); }, {}, {}, {}},
    };
}

TEST_F(BridgeTest, EveryOperationOnAndroidLogsAndCallsTheHostMethodWithBoxedArguments) {
    // With no answer from the host, no Callback_RewardAd line can slip into the exact log
    // comparison of the rewarded video rows.
    host->setRewardAnswer(TestHost::RewardAnswer::Never);
    Nativebridge* b = bridgeOn(Platforms::ANDROID);
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // One bridge runs all the rows, so both records are cleared before each of them; otherwise
        // a row would be compared with the output of the rows before it.
        log.clear();
        host->clearCalls();
        // The vibration rows depend on SetUp having switched Vibrate on. With it off they would
        // log and call nothing.
        op.run(*b);
        EXPECT_EQ(log.lines(), op.androidLogs);
        EXPECT_EQ(host->calls(), op.androidCalls);
    }
}

TEST_F(BridgeTest, OtherPlatformsLogTheLabelButNeverCallTheHost) {
    for (Platforms p : {Platforms::TT, Platforms::IOS, Platforms::EDITOR}) {
        Nativebridge* b = bridgeOn(p);
        for (const Operation& op : operations()) {
            // rfind with position 0 can match only at the start of the string, so this is a prefix
            // test. It catches both rewarded video rows.
            if (op.name.rfind("ShowRewardedVideoAd", 0) == 0) continue; // their own tests below
            SCOPED_TRACE(op.name + " on platform " + std::to_string(static_cast<int>(p)));
            log.clear();
            op.run(*b);
            EXPECT_EQ(log.lines(), op.otherLogs);
        }
    }
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(BridgeTest, AndroidCallsBeforeInitOrWithoutHostAreSkipped) {
    // Not initialised: there is no activity to call.
    Nativebridge* b = Nativebridge::Instance();
    int granted = 0;
    b->ShowBanner(true);
    b->ShowRewardedVideoAd([&] { ++granted; });
    EXPECT_FALSE(b->IsEnglish());
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(
        log.has("nativebridge: no host activity (Init has not found one), call skipped: showBannerAd_ZUL"));
    EXPECT_EQ(granted, 0);
    // Storing the callback does not depend on the host call: the call was skipped, yet the request
    // is kept.
    EXPECT_TRUE(b->rewardCallback); // still pending for a later host callback

    // A host without the player class.
    host->setHasActivity(false);
    // Init may run again on the same bridge. This time the class lookup fails, so there is still
    // no activity and the next call is skipped as well.
    b->Init();
    EXPECT_TRUE(log.has("nativebridge: host class not found: com.linelegion.host.HostPlayer"));
    b->ShowTips("x");
    EXPECT_TRUE(host->calls().empty());

    // No host at all.
    Nativebridge::setHost(nullptr);
    log.clear();
    // The whole log is compared: Init reports the missing host once, and moreGame still writes its
    // own label before the line about the skipped call.
    b->Init();
    b->moreGame();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  kBridgeLog + "init nativebridge",
                  "nativebridge: no host connected, host calls will be skipped",
                  kBridgeLog + "MoreGame",
                  "nativebridge: no host activity (Init has not found one), call skipped: MoreGame",
              }));
}

// ---------------------------------------------------------------- rewarded video

TEST_F(BridgeTest, EditorGrantsTheRewardBeforeTheRequestReturns) {
    // The value 42 has no name in the enum and must grant the reward just as EDITOR does.
    for (Platforms p : {Platforms::EDITOR, static_cast<Platforms>(42)}) {
        SCOPED_TRACE(static_cast<int>(p));
        Nativebridge* b = bridgeOn(p);
        // The callback writes to the log itself, so the comparison shows when it ran: after the
        // Callback_RewardAd line and before the closing "44" line, which is still inside the
        // request.
        b->ShowRewardedVideoAd([] { engine::log::write("reward granted"); }, "mainUI", "addCoin_video", "1");
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   kBridgeLog + "ShowRewardedVideoAd",
                                   "ELSE------------",
                                   kBridgeLog + "Callback_RewardAd",
                                   "reward granted",
                                   "-------nativebridge----44----->>ShowRewardedVideoAd",
                               }));
        EXPECT_FALSE(b->rewardCallback);
    }
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(BridgeTest, EditorRequestWithEmptyCallbackFiresThePendingOne) {
    Nativebridge* b = bridgeOn(Platforms::EDITOR);
    int previous = 0;
    // Set directly, because a request on EDITOR is granted before it returns and would leave
    // nothing pending.
    b->rewardCallback = [&] { ++previous; };
    // A null callback does not overwrite the slot, so the grant that EDITOR makes at once goes to
    // the callback already waiting there.
    b->ShowRewardedVideoAd(nullptr);
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(b->rewardCallback);

    // Nothing pending: the host callback only logs.
    log.clear();
    b->ShowRewardedVideoAd(nullptr);
    EXPECT_EQ(previous, 1);
    EXPECT_TRUE(log.has(kBridgeLog + "Callback_RewardAd"));
}

TEST_F(BridgeTest, AndroidGrantsOnceWhenTheHostCallsBackByObjectName) {
    Nativebridge* b = bridgeOn(Platforms::ANDROID);
    int granted = 0;
    b->ShowRewardedVideoAd([&] { ++granted; }, "winUI", "addCoin_video", "1");
    EXPECT_EQ(granted, 0) << "nothing is granted before the host answers";
    // By default the host keeps the request until deliverReward is called, so the test decides
    // when the answer comes.
    EXPECT_EQ(host->pendingRewards(), 1);

    EXPECT_TRUE(host->deliverReward());
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(b->rewardCallback);

    // A second host callback for the same request grants nothing.
    log.clear();
    // The result is true although nothing is granted: it says that the message was understood, not
    // that a callback ran.
    EXPECT_TRUE(sendMessageToGame("Nativebridge", "Callback_RewardAd"));
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{kBridgeLog + "Callback_RewardAd"});
}

TEST_F(BridgeTest, AndroidHostAnsweringInsideTheCallGrantsBeforeTheLastLogLine) {
    // The host now answers from within showRewardedVideoAd_ZUL. The bridge must therefore store
    // the callback before it makes that call, or the answer would find an empty slot. The "22"
    // line comes before the host call and the "44" line after it.
    host->setRewardAnswer(TestHost::RewardAnswer::Immediately);
    Nativebridge* b = bridgeOn(Platforms::ANDROID);
    b->ShowRewardedVideoAd([] { engine::log::write("reward granted"); });
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               kBridgeLog + "ShowRewardedVideoAd",
                               "-------nativebridge----22----->>ShowRewardedVideoAd",
                               kBridgeLog + "Callback_RewardAd",
                               "reward granted",
                               "-------nativebridge----44----->>ShowRewardedVideoAd",
                           }));
}

TEST_F(BridgeTest, PendingCallbackIsReplacedByANewOneAndKeptByAnEmptyOne) {
    host->setRewardAnswer(TestHost::RewardAnswer::Never); // first video never completes
    Nativebridge* b = bridgeOn(Platforms::ANDROID);
    std::vector<std::string> granted;
    b->ShowRewardedVideoAd([&] { granted.push_back("first"); }, "cardUI", "upLevel_video", "1");
    b->ShowRewardedVideoAd([&] { granted.push_back("second"); }, "cardUI", "unLockCard_video", "1");
    b->ShowRewardedVideoAd(nullptr, "levelUI", "upLimit_video", "1");
    EXPECT_EQ(host->methods(), (std::vector<std::string>(3, "showRewardedVideoAd_ZUL")));
    // There is one slot, not a queue. The second request replaced the first callback, and the null
    // one left the second in place, so a single answer grants "second" and "first" is lost,
    // although all three requests reached the host.
    b->Callback_RewardAd();
    EXPECT_EQ(granted, std::vector<std::string>{"second"});
}

TEST_F(BridgeTest, ARewardCallbackMayAskForTheNextVideo) {
    Nativebridge* b = bridgeOn(Platforms::ANDROID);
    std::vector<std::string> granted;
    // The bridge has to empty the slot before it runs the callback. If it emptied the slot
    // afterwards, it would throw away the request made in here, and the second delivery would
    // grant nothing.
    b->ShowRewardedVideoAd([&] {
        granted.push_back("first");
        b->ShowRewardedVideoAd([&] { granted.push_back("second"); });
    });
    ASSERT_TRUE(host->deliverReward());
    EXPECT_EQ(granted, std::vector<std::string>{"first"});
    EXPECT_TRUE(b->rewardCallback) << "the request made inside the callback stays pending";
    ASSERT_TRUE(host->deliverReward());
    EXPECT_EQ(granted, (std::vector<std::string>{"first", "second"}));
}

TEST_F(BridgeTest, TTReportsTheButtonWithTypeOneAndShowsNoAdvertisement) {
    Nativebridge* b = bridgeOn(Platforms::TT);
    int granted = 0;
    // The type given to the request does not reach the report on TT: "0" and "video" both come out
    // as event_type "1", just like "1" itself.
    for (const std::string type : {"1", "0", "video"}) {
        SCOPED_TRACE(type);
        log.clear();
        b->ShowRewardedVideoAd([&] { ++granted; }, "boxUI", "openBox_video", type);
        // ASSERT ends the test here if there is no report, so the optional is not dereferenced
        // while empty below.
        ASSERT_TRUE(b->lastButtonReport().has_value());
        EXPECT_EQ(*b->lastButtonReport(),
                  (Nativebridge::ButtonReport{
                      {"event_page", "boxUI"}, {"event_name", "openBox_video"}, {"event_type", "1"}}));
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{kBridgeLog + "ShowRewardedVideoAd",
                                            "-------nativebridge----44----->>ShowRewardedVideoAd"}));
    }
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(b->rewardCallback) << "the request stays pending";

    // Called directly, the report takes the type it is given.
    b->ReportButtonType("levelUI", "upRate_video", "2");
    EXPECT_EQ(b->lastButtonReport()->at("event_type"), "2");
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(BridgeTest, TTWithoutEventPageMakesNoReport) {
    Nativebridge* b = bridgeOn(Platforms::TT);
    // An empty page is enough to prevent the report, even with a name and a type. The second
    // request uses the short form, which carries no event data.
    b->ShowRewardedVideoAd([] {}, "", "addCoin_video", "1");
    b->ShowRewardedVideoAd([] {});
    EXPECT_FALSE(b->lastButtonReport().has_value());
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(BridgeTest, ButtonReportIsOnlyBuiltOnTT) {
    for (Platforms p : {Platforms::ANDROID, Platforms::IOS, Platforms::EDITOR}) {
        Nativebridge* b = bridgeOn(p);
        // Tries both ways to a report, the direct call and the rewarded video request. Each
        // platform gets a new bridge, so a report left by an earlier one cannot show up here.
        b->ReportButtonType("mainUI", "addCoin_video", "1");
        b->ShowRewardedVideoAd([] {}, "mainUI", "addCoin_video", "1");
        EXPECT_FALSE(b->lastButtonReport().has_value()) << static_cast<int>(p);
    }
}

TEST_F(BridgeTest, IosOnlyLogsTheRewardedVideoRequest) {
    Nativebridge* b = bridgeOn(Platforms::IOS);
    int granted = 0;
    b->ShowRewardedVideoAd([&] { ++granted; }, "mainUI", "addCoin_video", "1");
    // The "33" line stands between the two lines that TT logs as well. No answer follows, so the
    // callback does not run.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{kBridgeLog + "ShowRewardedVideoAd",
                                                     "-------nativebridge----33----->>ShowRewardedVideoAd",
                                                     "-------nativebridge----44----->>ShowRewardedVideoAd"}));
    EXPECT_EQ(granted, 0);
}

TEST_F(BridgeTest, ShareVideoNeverCallsBackNorTouchesThePendingReward) {
    host->setRewardAnswer(TestHost::RewardAnswer::Immediately);
    for (Platforms p : {Platforms::ANDROID, Platforms::TT, Platforms::IOS, Platforms::EDITOR}) {
        Nativebridge* b = bridgeOn(p);
        int shared = 0;
        int rewarded = 0;
        b->rewardCallback = [&] { ++rewarded; };
        b->ShareVideo([&] { ++shared; });
        // Leaves time for a share callback that might come late, not only for one made inside the
        // call.
        te.seconds(3.0f);
        // Fires the pending reward by hand. It runs once and the share callback not at all, so
        // ShareVideo has neither dropped the stored callback nor put its own in its place.
        b->Callback_RewardAd();
        EXPECT_EQ(shared, 0) << static_cast<int>(p);
        EXPECT_EQ(rewarded, 1) << static_cast<int>(p);
    }
    EXPECT_TRUE(host->calls().empty());
}

// ---------------------------------------------------------------- host to game

TEST_F(BridgeTest, HostMessagesReachOnlyTheObjectNamedNativebridge) {
    Nativebridge* b = bridgeOn(Platforms::ANDROID);
    int granted = 0;
    b->ShowRewardedVideoAd([&] { ++granted; });

    // The two refusals differ: here no object has the name, while below the object is found but
    // does not know the method. Method names are case-sensitive, so "callback_rewardad" is
    // refused. Neither attempt uses up the pending reward.
    EXPECT_FALSE(sendMessageToGame("Nativebrigde", "Callback_RewardAd"));
    EXPECT_TRUE(log.has("host message Callback_RewardAd lost: no object named Nativebrigde"));
    EXPECT_FALSE(sendMessageToGame("Nativebridge", "callback_rewardad"));
    EXPECT_TRUE(log.has("host message callback_rewardad not understood by Nativebridge"));
    EXPECT_EQ(granted, 0);

    EXPECT_EQ(findMessageTarget("Nativebridge"), &b->gameObject());
    EXPECT_TRUE(sendMessageToGame("Nativebridge", "Callback_RewardAd"));
    EXPECT_EQ(granted, 1);

    // Once the bridge is gone the message finds nobody.
    Nativebridge::resetInstanceForTests();
    // No frame passes after the reset, so the search by name must already miss the destroyed
    // object.
    EXPECT_EQ(findMessageTarget("Nativebridge"), nullptr);
    EXPECT_FALSE(sendMessageToGame("Nativebridge", "Callback_RewardAd"));
}

TEST_F(BridgeTest, HostMessageToAnObjectWithoutTheBridgeIsRefused) {
    // No bridge is created in this test, so this plain object is the one that has the name. The
    // name alone is not enough; the message needs the bridge component on it.
    engine::GameObject::create("Nativebridge"); // a scene object that only shares the name
    EXPECT_FALSE(sendMessageToGame("Nativebridge", "Callback_RewardAd"));
}

// ---------------------------------------------------------------- vibration, language, px2dp

TEST_F(BridgeTest, VibrationOffWritesNothingAndCallsNothing) {
    // The setting is checked before the label is written, so even the log stays empty. SetUp
    // switches it on again for the next test.
    gameDataManager::Vibrate = false;
    for (Platforms p : {Platforms::ANDROID, Platforms::TT, Platforms::IOS, Platforms::EDITOR}) {
        Nativebridge* b = bridgeOn(p);
        b->VibrateLong();
        b->VibrateShort();
        EXPECT_TRUE(log.lines().empty()) << static_cast<int>(p);
    }
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(BridgeTest, IsEnglishReturnsTheHostsBooleanOnAndroidOnly) {
    Nativebridge* b = bridgeOn(Platforms::ANDROID);
    EXPECT_FALSE(b->IsEnglish()) << "no answer reads as false";
    host->setResult("isEnglish_ZUL", true);
    EXPECT_TRUE(b->IsEnglish());
    // The text "true" must not be converted; only a real boolean counts as an answer.
    host->setResult("isEnglish_ZUL", "true");
    EXPECT_FALSE(b->IsEnglish()) << "an answer that is not a boolean reads as false";

    // The host would now answer true, so a false on the other platforms shows that they do not use
    // its answer.
    host->setResult("isEnglish_ZUL", true);
    for (Platforms p : {Platforms::TT, Platforms::IOS, Platforms::EDITOR}) {
        Nativebridge* other = bridgeOn(p);
        EXPECT_FALSE(other->IsEnglish()) << static_cast<int>(p);
        EXPECT_TRUE(host->calls().empty());
    }
}

TEST_F(BridgeTest, Px2dpScalesByTheScreenDensityAndTruncates) {
    struct Row {
        float dpi;
        int px;
        int dp;
    };
    // The result is px * 160 / dpi, cut towards zero. At 480 dpi 100 px give 33.3, so 33, and -100
    // px give -33, where rounding down would give -34. At 240 dpi 100 px give 66.7, so 66 and not
    // 67. Below 160 dpi the value grows: 3 px at 120 dpi are 4.
    const Row rows[] = {
        {320.0f, 320, 160},  {480.0f, 100, 33}, {160.0f, 57, 57}, {240.0f, 100, 66},
        {480.0f, -100, -33}, {120.0f, 3, 4},    {440.0f, 0, 0},
    };
    Nativebridge* b = Nativebridge::Instance();
    for (const Row& r : rows) {
        // The density changes while the same bridge stays in use, so px2dp has to read it on each
        // call; a value kept from the first row would fail the next.
        engine::platform::setScreenDpiForTests(r.dpi);
        EXPECT_EQ(b->px2dp(r.px), r.dp) << r.px << " px at " << r.dpi << " dpi";
    }
}

} // namespace
