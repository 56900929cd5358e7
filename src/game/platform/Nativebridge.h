// The one gateway between the game and the application that embeds it:
// advertisements, toasts, vibration, the agreement event, quitting, the page of
// more games, the rating page and analytics. Every operation branches on the
// platform the bridge was made for; only the ANDROID branch talks to a host
// (a NativeHost, see host/NativeHost.h), by method name on the host's running
// activity. EDITOR stands in for a host during development and grants rewarded
// videos at once; TT (a mini-game host) and IOS mostly do nothing.
//
// The bridge lives on a scene object named "Nativebridge" that survives scene
// loads. The host calls back into the game by that object name
// (sendMessageToGame("Nativebridge", "Callback_RewardAd")), on the main loop.
//
//   Nativebridge::setHost(std::make_shared<DesktopHost>()); // once, by the app
//   Nativebridge::Instance()->Init();                        // loading screen
//   Nativebridge::Instance()->ShowRewardedVideoAd([] { gameDataManager::changeCoin(300); },
//                                                 "mainUI", "addCoin_video", "1");
#pragma once

#include "engine/core/Component.h"
#include "game/platform/EventParams.h"
#include "game/platform/host/NativeHost.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class Platforms : std::int32_t {
    EDITOR = 0, // no host; also the branch taken for any value not listed here
    ANDROID = 1,
    IOS = 2, // not supported: calls only log
    TT = 3,  // mini-game host
};

// What a screen hands to the bridge to be told that a rewarded video was watched.
using rewardCallback_Delegate = std::function<void()>;

class Nativebridge final : public engine::Component {
public:
    using ButtonReport = std::map<std::string, std::string>;

    // Vibration patterns (pause, buzz in milliseconds) a mini-game host would
    // take for the long and short vibrations. No such host is connected yet.
    static constexpr std::array<std::int64_t, 2> TTVibrateLongPattern{0, 500};
    static constexpr std::array<std::int64_t, 2> TTVibrateShortPattern{0, 50};

    explicit Nativebridge(Platforms platform = Platforms::ANDROID);
    ~Nativebridge() override;

    // The single bridge, made on first use on a new surviving object named
    // "Nativebridge". Creation is guarded by a class-wide lock with a check
    // before and after taking it. Needs a running engine. When the bridge's
    // object has been destroyed (engine shutdown, tests) a fresh one is made,
    // so the pointer returned is always live for the current frame.
    [[nodiscard]] static Nativebridge* Instance();

    // The host the ANDROID branch talks to. Set once by the app before the
    // first scene; without one, host calls are logged and skipped.
    static void setHost(std::shared_ptr<NativeHost> host);
    [[nodiscard]] static std::shared_ptr<NativeHost> host();

    // For tests: the platform the next bridge made by Instance() gets (once;
    // later ones are ANDROID again), and dropping the current bridge (its
    // object is destroyed) so that the next Instance() makes a new one.
    static void setPlatformForNextInstance(Platforms platform);
    static void resetInstanceForTests();

    // Fixed when the bridge is made.
    const Platforms platform;
    // The host player class and the running activity, looked up by Init.
    HostHandle ajc;
    HostHandle currentActivity;
    // The one pending reward callback; may be empty.
    rewardCallback_Delegate rewardCallback;

    void Init();
    void ShowBanner(bool show);
    void ShowRectAd(bool show);
    void ShowFullAD();
    void ShowInterstitialAd();
    void ShowRewardedVideoAd(rewardCallback_Delegate callback);
    void ShowRewardedVideoAd(rewardCallback_Delegate callback, const std::string& event_page,
                             const std::string& event_name, const std::string& event_type);
    void rateApp();
    void ShowTips(const std::string& msg);
    void VibrateLong();
    void VibrateShort();
    void appAgreeEvent();
    bool IsEnglish();
    void StartRecord();
    void StopRecord();
    // Video sharing is not offered by any host: the callback is never called.
    void ShareVideo(rewardCallback_Delegate callback);
    void closeGame();
    void moreGame();
    void ReportAnalytics(const std::string& eventName, const EventParams& obj);
    void ReportAnalytics(const std::string& eventName, const EventParams_3& obj);
    // On TT builds the button report map (kept in lastButtonReport until a
    // mini-game host takes it); elsewhere nothing.
    void ReportButtonType(const std::string& event_page, const std::string& event_name,
                          const std::string& event_type);
    // Screen pixels to density-independent pixels, truncated toward zero.
    [[nodiscard]] int px2dp(int px) const;

    // Called by the host when a rewarded video was watched to the end. Grants
    // the pending reward (if any) once.
    void Callback_RewardAd();

    // The last map built by ReportButtonType; empty until one was built.
    [[nodiscard]] const std::optional<ButtonReport>& lastButtonReport() const noexcept {
        return lastButtonReport_;
    }

    void onDestroy() override;

private:
    void requestRewardedVideo(rewardCallback_Delegate callback, const std::string* event_page,
                              const std::string* event_name);
    template <class Payload> void reportAnalytics(const std::string& eventName, const Payload& obj);
    // Calls the activity; logs and skips when there is no host or Init found no activity.
    HostValue callHost(const std::string& method, const std::vector<HostValue>& args = {});
    void forgetIfInstance() noexcept;

    std::optional<ButtonReport> lastButtonReport_;

    static inline std::atomic<Nativebridge*> instance_{nullptr};
    static inline Platforms nextPlatform_ = Platforms::ANDROID;
    static inline std::shared_ptr<NativeHost> host_;
};
