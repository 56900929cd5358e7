// A component for engine tests that writes every lifecycle hook it receives,
// as "<tag>.<hook>", into a shared journal, and can run a test's own code inside
// any hook (to destroy, create or load things at exactly that moment).
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

using Journal = std::vector<std::string>;

class Probe : public engine::Component {
public:
    using Action = std::function<void(Probe&)>;

    Probe(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    // Runs action inside the named hook ("awake", "update", ...), after the hook is noted.
    Probe& on(const std::string& hook, Action action) {
        actions_[hook] = std::move(action);
        return *this;
    }
    // The per-step hooks (fixedUpdate, update, lateUpdate) are not noted unless asked for,
    // so journals of lifecycle tests stay short.
    Probe& noteFrames(bool yes = true) {
        noteFrames_ = yes;
        return *this;
    }

    [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
    [[nodiscard]] int count(const std::string& hook) const {
        auto it = counts_.find(hook);
        return it == counts_.end() ? 0 : it->second;
    }

    void awake() override { hook("awake", false); }
    void onEnable() override { hook("onEnable", false); }
    void start() override { hook("start", false); }
    void fixedUpdate() override { hook("fixedUpdate", true); }
    void update() override { hook("update", true); }
    void lateUpdate() override { hook("lateUpdate", true); }
    void onDisable() override { hook("onDisable", false); }
    void onDestroy() override { hook("onDestroy", false); }

private:
    void hook(const std::string& name, bool perStep) {
        ++counts_[name];
        if (!perStep || noteFrames_) journal_.push_back(tag_ + "." + name);
        auto it = actions_.find(name);
        if (it != actions_.end()) {
            Action action = it->second; // the action may replace itself
            action(*this);
        }
    }

    Journal& journal_;
    std::string tag_;
    std::map<std::string, Action> actions_;
    std::map<std::string, int> counts_;
    bool noteFrames_ = false;
};

// The entries of journal that start with prefix, in order.
inline Journal entriesOf(const Journal& journal, const std::string& prefix) {
    Journal out;
    for (const auto& e : journal)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

} // namespace testsupport
