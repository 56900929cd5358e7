/*
 * Stands in for the host in memory: lookups and calls are recorded before they are answered, so
 * failed lookups show up too. A rewarded-video call sends the reward message, raises a counter
 * that deliverReward lowers, or does neither.
 */
#include "game/platform/host/TestHost.h"

HostHandle TestHost::findClass(const std::string& className) {
    lookups_.push_back("class " + className);
    return hasActivity_ && className == kHostPlayerClass ? kPlayerClass : HostHandle{};
}

HostHandle TestHost::getStaticObject(HostHandle hostClass, const std::string& field) {
    lookups_.push_back("field " + field);
    return hasActivity_ && hostClass == kPlayerClass && field == kCurrentActivityField ? kActivity
                                                                                       : HostHandle{};
}

HostValue TestHost::call(HostHandle target, const std::string& method, const std::vector<HostValue>& args) {
    calls_.push_back(Call{target, method, args});
    if (method == "showRewardedVideoAd_ZUL") {
        // The game's callback runs inside this call, so whatever it calls on the host is recorded
        // after this entry.
        if (rewardAnswer_ == RewardAnswer::Immediately)
            sendMessageToGame("Nativebridge", "Callback_RewardAd");
        else if (rewardAnswer_ == RewardAnswer::OnDemand)
            ++pendingRewards_;
    }
    auto it = results_.find(method);
    return it != results_.end() ? it->second : HostValue{};
}

std::vector<std::string> TestHost::methods() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Call& c : calls_)
        out.push_back(c.method);
    return out;
}

bool TestHost::deliverReward() {
    if (pendingRewards_ == 0) return false;
    // Lowered before the message goes out, so a callback that requests another video counts
    // correctly: 1 falls to 0, then rises to 1.
    --pendingRewards_;
    sendMessageToGame("Nativebridge", "Callback_RewardAd");
    return true;
}
