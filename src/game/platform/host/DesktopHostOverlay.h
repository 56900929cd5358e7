// What the desktop host shows on screen in place of the phone application:
// toasts, the banner strip, the medium rectangle, the interstitial (and
// full-screen) advertisement and the rewarded video. It is the desktop host's
// presenter and draws on a canvas of its own, in front of every game screen,
// on an object that survives scene loads ("DesktopHostOverlay"). The canvas is
// made on the first call that needs it and made again if it was destroyed.
//
// - "showTips_ZUL": a dark pill with the message near the lower third of the
//   screen; fades in, stays, fades out. A new toast replaces the one shown.
// - "showBannerAd_ZUL" / "showRectAd_ZUL" (true/false): a strip at the bottom
//   of the safe area, and a medium rectangle above it.
// - "showInterstitialAd_ZUL" and "showFullAd": a card over the whole screen,
//   closed with its × button, which appears after kAdCloseDelaySeconds.
// - "showRewardedVideoAd_ZUL": a full-screen video with a countdown and a
//   progress bar. Watched to the end, the host delivers the reward; closed
//   early with ×, the host cancels the video and nothing is granted.
// - "MoreGame" and "rateApp": a toast saying the page does not exist here.
//
// Full-screen advertisements catch every tap, so the game beneath gets none;
// the banner and the rectangle catch the taps on themselves, as real ones do.
// Everything runs on real time, so it works while the game is paused. Texts
// are shown in both languages.
//
//   auto host = std::make_shared<DesktopHost>();
//   DesktopHostOverlay::attach(host);
//   Nativebridge::setHost(host);
#pragma once

#include "game/platform/host/DesktopHost.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

class DesktopHostOverlay final : public DesktopHostPresenter,
                                 public std::enable_shared_from_this<DesktopHostOverlay> {
public:
    // In front of every game canvas.
    static constexpr int kSortOrder = 30000;
    static constexpr float kToastFadeSeconds = 0.2f;
    static constexpr float kToastHoldSeconds = 2.0f;
    static constexpr float kAdCloseDelaySeconds = 1.0f;
    static constexpr const char* kObjectName = "DesktopHostOverlay";

    // Make it with std::make_shared (its buttons reach it through a weak
    // reference) or with attach.
    explicit DesktopHostOverlay(std::weak_ptr<DesktopHost> host);
    ~DesktopHostOverlay() override;
    DesktopHostOverlay(const DesktopHostOverlay&) = delete;
    DesktopHostOverlay& operator=(const DesktopHostOverlay&) = delete;

    // A new overlay, plugged into host as its presenter.
    static std::shared_ptr<DesktopHostOverlay> attach(const std::shared_ptr<DesktopHost>& host);

    void onHostCall(const std::string& method, const std::vector<HostValue>& args) override;
    void onRewardedVideoStarted(float seconds) override;
    void onRewardedVideoFinished() override;

    // What the host calls lead to, also usable directly.
    void showToast(const std::string& message);
    void showBanner(bool show);
    void showRectAd(bool show);
    void showInterstitial(const std::string& title);
    void closeInterstitial();
    // The player closes the rewarded video: it ends without a reward.
    void closeRewardedVideo();

    // Makes the canvas now if it is not there; nullptr without a running engine.
    engine::GameObject* build();

    // The parts, for tests and tools: nullptr while the canvas is not made.
    // Shown means active in the hierarchy.
    [[nodiscard]] engine::GameObject* root() const;
    [[nodiscard]] engine::GameObject* toast() const;
    [[nodiscard]] engine::GameObject* banner() const;
    [[nodiscard]] engine::GameObject* rectAd() const;
    [[nodiscard]] engine::GameObject* interstitial() const;
    [[nodiscard]] engine::GameObject* interstitialCloseButton() const;
    [[nodiscard]] engine::GameObject* rewardedVideo() const;
    [[nodiscard]] engine::GameObject* rewardedVideoCloseButton() const;
    [[nodiscard]] static bool shown(const engine::GameObject* part);
    // The toast's text and opacity (0 when none is shown).
    [[nodiscard]] std::string toastText() const;
    [[nodiscard]] float toastAlpha() const;
    // The seconds the rewarded video still counts down, as shown, and the
    // progress bar's fraction 0..1.
    [[nodiscard]] std::string rewardedVideoCountdown() const;
    [[nodiscard]] float rewardedVideoProgress() const;

private:
    struct Parts;
    void layOutToast();

    std::weak_ptr<DesktopHost> host_;
    std::unique_ptr<Parts> parts_;
};
