#include "game/platform/host/DesktopHost.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace {
// The name of the delayed call that ends the simulated video, on the bridge's object.
const std::string kVideoTimer = "desktopRewardedVideo";
} // namespace

DesktopHost::DesktopHost() : alive_(std::make_shared<bool>(true)) {}

DesktopHost::~DesktopHost() = default;

HostHandle DesktopHost::findClass(const std::string& className) {
    return className == kHostPlayerClass ? kPlayerClass : HostHandle{};
}

HostHandle DesktopHost::getStaticObject(HostHandle hostClass, const std::string& field) {
    return hostClass == kPlayerClass && field == kCurrentActivityField ? kActivity : HostHandle{};
}

HostValue DesktopHost::call(HostHandle target, const std::string& method,
                            const std::vector<HostValue>& args) {
    if (target != kActivity) {
        engine::log::write("host call on an unknown object ignored: " + describeHostCall(method, args));
        return {};
    }
    engine::log::write("host call: " + describeHostCall(method, args));
    if (presenter_) presenter_->onHostCall(method, args);
    if (method == "isEnglish_ZUL") return HostValue(english_);
    if (method == "showRewardedVideoAd_ZUL") {
        playRewardedVideo();
    } else if (method == "CloseGame") {
        if (engine::Engine* running = engine::Engine::currentIfAny()) running->requestQuit();
    }
    return {};
}

void DesktopHost::playRewardedVideo() {
    // The video's end is a delayed call on real time owned by the bridge's
    // object: it never runs inside the game's request, keeps going while the
    // game is paused, and dies with the bridge (engine shutdown).
    engine::Engine* running = engine::Engine::currentIfAny();
    engine::GameObject* bridgeObject = findMessageTarget("Nativebridge");
    if (!running || !bridgeObject) {
        engine::log::write("host: no object named Nativebridge, rewarded video not shown");
        return;
    }
    const engine::Ref<engine::Object> owner(bridgeObject);
    // One video at a time: a new request starts the video again.
    running->timers().cancelNamed(owner, kVideoTimer);
    std::weak_ptr<bool> alive = alive_;
    running->timers().after(
        owner, videoSeconds_,
        [this, alive] {
            if (alive.expired()) return;
            finishRewardedVideo();
        },
        /*unscaled=*/true, kVideoTimer);
    if (presenter_) presenter_->onRewardedVideoStarted(videoSeconds_);
}

bool DesktopHost::rewardedVideoPlaying() const {
    engine::Engine* running = engine::Engine::currentIfAny();
    engine::GameObject* bridgeObject = findMessageTarget("Nativebridge");
    return running && bridgeObject &&
           running->timers().hasNamed(engine::Ref<engine::Object>(bridgeObject), kVideoTimer);
}

bool DesktopHost::cancelRewardedVideo() {
    if (!rewardedVideoPlaying()) return false;
    const engine::Ref<engine::Object> owner(findMessageTarget("Nativebridge"));
    engine::Engine::current().timers().cancelNamed(owner, kVideoTimer);
    engine::log::write("host: rewarded video closed early, no reward");
    return true;
}

void DesktopHost::finishRewardedVideo() {
    engine::log::write("host: rewarded video watched");
    if (presenter_) presenter_->onRewardedVideoFinished();
    sendMessageToGame("Nativebridge", "Callback_RewardAd");
}
