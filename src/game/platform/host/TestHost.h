// A host for tests: it records every lookup and call the bridge makes, answers
// with results the test chose, and answers "showRewardedVideoAd_ZUL" with the
// reward callback at once, later on demand, or never.
//
//   auto host = std::make_shared<TestHost>();
//   host->setRewardAnswer(TestHost::RewardAnswer::OnDemand);
//   Nativebridge::setHost(host);
//   ... bridge->ShowRewardedVideoAd(cb, "mainUI", "addCoin_video", "1");
//   host->deliverReward(); // the video was watched
#pragma once

#include "game/platform/host/NativeHost.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

class TestHost final : public NativeHost {
public:
    // The handles this host gives out for kHostPlayerClass and its currentActivity.
    static constexpr HostHandle kPlayerClass{1};
    static constexpr HostHandle kActivity{2};

    enum class RewardAnswer {
        Immediately, // calls back inside the call, before it returns
        OnDemand,    // counts the request; deliverReward() calls back later
        Never,       // the video is never watched to the end
    };

    struct Call {
        HostHandle target;
        std::string method;
        std::vector<HostValue> args;
        friend bool operator==(const Call&, const Call&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Call& c) {
            return os << "target " << c.target.id << ": " << describeHostCall(c.method, c.args);
        }
    };

    HostHandle findClass(const std::string& className) override;
    HostHandle getStaticObject(HostHandle hostClass, const std::string& field) override;
    HostValue call(HostHandle target, const std::string& method, const std::vector<HostValue>& args) override;

    // Every call in order, and the lookups as "class NAME" / "field NAME".
    [[nodiscard]] const std::vector<Call>& calls() const noexcept { return calls_; }
    [[nodiscard]] const std::vector<std::string>& lookups() const noexcept { return lookups_; }
    // Just the method names of the calls, in order.
    [[nodiscard]] std::vector<std::string> methods() const;
    void clearCalls() { calls_.clear(); }

    // What a call of this method returns (empty unless set).
    void setResult(const std::string& method, HostValue result) { results_[method] = std::move(result); }
    // Whether the player class and its activity can be found (true by default).
    void setHasActivity(bool has) { hasActivity_ = has; }

    void setRewardAnswer(RewardAnswer answer) { rewardAnswer_ = answer; }
    // Rewarded-video requests not answered yet (OnDemand).
    [[nodiscard]] int pendingRewards() const noexcept { return pendingRewards_; }
    // Answers one pending request by calling back into the game; false
    // when none is pending.
    bool deliverReward();

private:
    std::vector<Call> calls_;
    std::vector<std::string> lookups_;
    std::map<std::string, HostValue> results_;
    bool hasActivity_ = true;
    RewardAnswer rewardAnswer_ = RewardAnswer::OnDemand;
    int pendingRewards_ = 0;
};
