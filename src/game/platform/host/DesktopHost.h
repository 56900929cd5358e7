// The host of the desktop build, standing in for the phone application: it
// logs every call the game makes ("host call: showTips_ZUL(获得300金币!)"),
// plays a simulated rewarded video of kRewardedVideoSeconds real seconds and
// then delivers the reward through the object "Nativebridge", and quits the
// game on "CloseGame". It draws nothing; a presenter can be plugged in to show
// toasts, banners and the advertisement (DesktopHostOverlay), and may close a
// video before its end, which then grants nothing.
#pragma once

#include "game/platform/host/NativeHost.h"

#include <memory>
#include <string>
#include <vector>

// Told what the desktop host does, so an interface layer can show it. Every
// hook runs on the main loop.
class DesktopHostPresenter {
public:
    virtual ~DesktopHostPresenter() = default;
    // Any call of the game, after it was logged (toasts, banners, ...).
    virtual void onHostCall(const std::string& /*method*/, const std::vector<HostValue>& /*args*/) {}
    // A simulated rewarded video starts and lasts this many real seconds.
    virtual void onRewardedVideoStarted(float /*seconds*/) {}
    // It ended; the reward is delivered right after this returns.
    virtual void onRewardedVideoFinished() {}
};

class DesktopHost final : public NativeHost {
public:
    static constexpr float kRewardedVideoSeconds = 1.5f;
    static constexpr HostHandle kPlayerClass{1};
    static constexpr HostHandle kActivity{2};

    DesktopHost();
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    HostHandle findClass(const std::string& className) override;
    HostHandle getStaticObject(HostHandle hostClass, const std::string& field) override;
    HostValue call(HostHandle target, const std::string& method, const std::vector<HostValue>& args) override;

    void setPresenter(std::shared_ptr<DesktopHostPresenter> presenter) { presenter_ = std::move(presenter); }
    // The answer to "isEnglish_ZUL" (false unless set).
    void setEnglish(bool english) { english_ = english; }
    void setRewardedVideoSeconds(float seconds) { videoSeconds_ = seconds < 0.0f ? 0.0f : seconds; }

    // Whether a simulated rewarded video is playing (its end is still to come).
    [[nodiscard]] bool rewardedVideoPlaying() const;
    // The player closed the video before its end: it stops and no reward is
    // delivered for it (the game's pending callback stays pending, as with a
    // video that never completes). False when no video was playing.
    bool cancelRewardedVideo();

private:
    void playRewardedVideo();
    void finishRewardedVideo();

    std::shared_ptr<DesktopHostPresenter> presenter_;
    bool english_ = false;
    float videoSeconds_ = kRewardedVideoSeconds;
    // Pending videos hold a weak reference, so none finishes once this host is gone.
    std::shared_ptr<bool> alive_;
};
