#include "game/platform/Nativebridge.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "game/data/gameDataManager.h"

#include <mutex>
#include <string_view>

namespace {

constexpr std::string_view kLogPrefix = "-------nativebridge--------->>";

void logLabel(std::string_view label) {
    std::string line(kLogPrefix);
    line += label;
    engine::log::write(line);
}

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

// Guards the first creation of the bridge; made when the class is first used.
std::mutex& creationLock() {
    static std::mutex m;
    return m;
}

} // namespace

Nativebridge::Nativebridge(Platforms platform) : platform(platform) {}

Nativebridge::~Nativebridge() {
    forgetIfInstance();
}

void Nativebridge::onDestroy() {
    forgetIfInstance();
}

void Nativebridge::forgetIfInstance() noexcept {
    Nativebridge* self = this;
    instance_.compare_exchange_strong(self, nullptr);
}

Nativebridge* Nativebridge::Instance() {
    // A destroyed bridge clears itself from instance_ before its memory goes,
    // so a pointer read here is either empty or safe to ask isAlive().
    Nativebridge* bridge = instance_.load(std::memory_order_acquire);
    if (bridge && bridge->isAlive()) return bridge;
    std::lock_guard<std::mutex> guard(creationLock());
    bridge = instance_.load(std::memory_order_acquire);
    if (bridge && bridge->isAlive()) return bridge;

    const Platforms chosen = nextPlatform_;
    nextPlatform_ = Platforms::ANDROID;
    engine::GameObject* object = engine::GameObject::create("Nativebridge");
    bridge = object->addComponent<Nativebridge>(chosen);
    instance_.store(bridge, std::memory_order_release);
    engine::Engine::current().scenes().dontDestroyOnLoad(object);
    return bridge;
}

void Nativebridge::setHost(std::shared_ptr<NativeHost> host) {
    host_ = std::move(host);
}

std::shared_ptr<NativeHost> Nativebridge::host() {
    return host_;
}

void Nativebridge::setPlatformForNextInstance(Platforms platform) {
    std::lock_guard<std::mutex> guard(creationLock());
    nextPlatform_ = platform;
}

void Nativebridge::resetInstanceForTests() {
    std::lock_guard<std::mutex> guard(creationLock());
    Nativebridge* bridge = instance_.exchange(nullptr);
    if (bridge && bridge->isAlive() && engine::Engine::currentIfAny()) engine::destroy(&bridge->gameObject());
    nextPlatform_ = Platforms::ANDROID;
}

HostValue Nativebridge::callHost(const std::string& method, const std::vector<HostValue>& args) {
    // Keep the host alive for the whole call, even if it is replaced meanwhile.
    std::shared_ptr<NativeHost> host = host_;
    if (!host || !currentActivity) {
        engine::log::write("nativebridge: no host activity (Init has not found one), call skipped: " +
                           method);
        return {};
    }
    return host->call(currentActivity, method, args);
}

void Nativebridge::Init() {
    logLabel("init nativebridge");
    if (platform == Platforms::TT) return;
    if (platform == Platforms::IOS) {
        engine::log::write("IOS not support");
        return;
    }
    if (platform != Platforms::ANDROID) {
        engine::log::write("*********Editor*********");
        return;
    }
    std::shared_ptr<NativeHost> host = host_;
    if (!host) {
        engine::log::write("nativebridge: no host connected, host calls will be skipped");
        return;
    }
    ajc = host->findClass(kHostPlayerClass);
    currentActivity = ajc ? host->getStaticObject(ajc, kCurrentActivityField) : HostHandle{};
    if (!ajc)
        engine::log::write(std::string("nativebridge: host class not found: ") + kHostPlayerClass);
    else if (!currentActivity)
        engine::log::write(std::string("nativebridge: host class has no ") + kCurrentActivityField);
}

void Nativebridge::ShowBanner(bool show) {
    logLabel(std::string("ShowBanner:") + trueFalse(show));
    if (platform == Platforms::ANDROID) callHost("showBannerAd_ZUL", {show});
}

void Nativebridge::ShowRectAd(bool show) {
    logLabel(std::string("ShowRectAd:") + trueFalse(show));
    if (platform == Platforms::ANDROID) callHost("showRectAd_ZUL", {show});
}

void Nativebridge::ShowFullAD() {
    logLabel("ShowFuullAD");
    if (platform == Platforms::ANDROID) callHost("showFullAd");
}

void Nativebridge::ShowInterstitialAd() {
    logLabel("ShowInterstitialAd");
    if (platform == Platforms::ANDROID) callHost("showInterstitialAd_ZUL");
}

void Nativebridge::ShowRewardedVideoAd(rewardCallback_Delegate callback) {
    requestRewardedVideo(std::move(callback), nullptr, nullptr);
}

void Nativebridge::ShowRewardedVideoAd(rewardCallback_Delegate callback, const std::string& event_page,
                                       const std::string& event_name, const std::string& /*event_type*/) {
    // Every rewarded video is reported as button type "1", whatever the screen passed.
    requestRewardedVideo(std::move(callback), &event_page, &event_name);
}

void Nativebridge::requestRewardedVideo(rewardCallback_Delegate callback, const std::string* event_page,
                                        const std::string* event_name) {
    // An empty callback keeps the one already pending.
    if (callback) rewardCallback = std::move(callback);
    logLabel("ShowRewardedVideoAd");
    switch (platform) {
    case Platforms::TT:
        // The mini-game host shows no advertisement from here; only the button is reported.
        if (event_page && !event_page->empty()) ReportButtonType(*event_page, *event_name, "1");
        break;
    case Platforms::IOS:
        engine::log::write("-------nativebridge----33----->>ShowRewardedVideoAd");
        break;
    case Platforms::ANDROID:
        engine::log::write("-------nativebridge----22----->>ShowRewardedVideoAd");
        callHost("showRewardedVideoAd_ZUL");
        break;
    default:
        // No host during development: the reward is granted before this returns.
        engine::log::write("ELSE------------");
        Callback_RewardAd();
        break;
    }
    engine::log::write("-------nativebridge----44----->>ShowRewardedVideoAd");
}

void Nativebridge::Callback_RewardAd() {
    logLabel("Callback_RewardAd");
    // Take the callback out before running it: it is cleared in every case, a
    // second host callback finds nothing, and a new request made from inside
    // the callback stays pending instead of being wiped (or destroying the
    // callback while it runs).
    rewardCallback_Delegate callback = std::move(rewardCallback);
    rewardCallback = nullptr;
    if (callback) callback();
}

void Nativebridge::rateApp() {
    logLabel("rateApp");
    if (platform == Platforms::ANDROID) {
        engine::log::write("-------nativebridge----22----->>rateApp");
        callHost("rateApp");
    }
}

void Nativebridge::ShowTips(const std::string& msg) {
    logLabel("ShowTips");
    if (platform == Platforms::ANDROID) callHost("showTips_ZUL", {msg});
}

void Nativebridge::VibrateLong() {
    if (!gameDataManager::Vibrate) return;
    logLabel("VibrateLong");
    // A mini-game host would take TTVibrateLongPattern; none is connected.
    if (platform == Platforms::ANDROID) callHost("VibrateLong");
}

void Nativebridge::VibrateShort() {
    if (!gameDataManager::Vibrate) return;
    logLabel("VibrateShort");
    // A mini-game host would take TTVibrateShortPattern; none is connected.
    if (platform == Platforms::ANDROID) callHost("vibrateShort");
}

void Nativebridge::appAgreeEvent() {
    logLabel("AgreeEvent");
    if (platform == Platforms::ANDROID) callHost("agreeEvent");
}

bool Nativebridge::IsEnglish() {
    logLabel("IsEnglish");
    if (platform != Platforms::ANDROID) return false;
    return callHost("isEnglish_ZUL").asBool(false);
}

void Nativebridge::StartRecord() {
    logLabel("StartRecord");
}

void Nativebridge::StopRecord() {
    logLabel("StopRecord");
}

void Nativebridge::ShareVideo(rewardCallback_Delegate /*callback*/) {}

void Nativebridge::closeGame() {
    logLabel("closeGame");
    if (platform == Platforms::ANDROID) callHost("CloseGame");
}

void Nativebridge::moreGame() {
    logLabel("MoreGame");
    if (platform == Platforms::ANDROID) callHost("MoreGame");
}

template <class Payload>
void Nativebridge::reportAnalytics(const std::string& eventName, const Payload& obj) {
    engine::log::write("-------nativebridge----11----->>ReportAnalytics");
    if (platform != Platforms::ANDROID) return;
    const std::string json = obj.toJson();
    engine::log::write("-------nativebridge---22------>>ReportAnalytics" + json);
    callHost("postMessage_ZUL", {eventName, json});
}

void Nativebridge::ReportAnalytics(const std::string& eventName, const EventParams& obj) {
    reportAnalytics(eventName, obj);
}

void Nativebridge::ReportAnalytics(const std::string& eventName, const EventParams_3& obj) {
    reportAnalytics(eventName, obj);
}

void Nativebridge::ReportButtonType(const std::string& event_page, const std::string& event_name,
                                    const std::string& event_type) {
    if (platform != Platforms::TT) return;
    // Handing the map to the mini-game host's analytics is not done here.
    lastButtonReport_ = ButtonReport{
        {"event_page", event_page},
        {"event_name", event_name},
        {"event_type", event_type},
    };
}

int Nativebridge::px2dp(int px) const {
    const float ratio = 160.0f / engine::platform::screenDpi();
    return static_cast<int>(ratio * static_cast<float>(px));
}
