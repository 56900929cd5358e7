/*
 * Turns boxed host values and calls into text and carries host messages back into the scene.
 * sendMessageToGame gets its target from findMessageTarget, then picks the handler by comparing
 * the message name, so a new message needs a branch of its own there. A delivery that fails is
 * logged and returns false.
 */
#include "game/platform/host/NativeHost.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/platform/Nativebridge.h"

const std::string& HostValue::asString() const noexcept {
    // The returned reference needs a string that outlives the call, so values holding no string
    // share this static one.
    static const std::string empty;
    const std::string* s = std::get_if<std::string>(&value_);
    return s ? *s : empty;
}

std::string HostValue::toString() const {
    if (const bool* b = std::get_if<bool>(&value_)) return *b ? "true" : "false";
    if (const std::string* s = std::get_if<std::string>(&value_)) return *s;
    return "none";
}

std::string describeHostCall(const std::string& method, const std::vector<HostValue>& args) {
    std::string out = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The separator goes before each argument but the first: method m with true and "a" gives
        // "m(true, a)", and with no arguments "m()".
        if (i > 0) out += ", ";
        out += args[i].toString();
    }
    out += ")";
    return out;
}

engine::GameObject* findMessageTarget(const std::string& objectName) {
    engine::Engine* running = engine::Engine::currentIfAny();
    if (!running) return nullptr;
    engine::SceneManager& scenes = running->scenes();
    if (engine::GameObject* o = scenes.persistentScene().find(objectName)) return o;
    if (engine::Scene* active = scenes.activeScene()) return active->find(objectName);
    return nullptr;
}

bool sendMessageToGame(const std::string& objectName, const std::string& method) {
    engine::GameObject* target = findMessageTarget(objectName);
    if (!target) {
        engine::log::write("host message " + method + " lost: no object named " + objectName);
        return false;
    }
    if (method == "Callback_RewardAd") {
        // An object with the right name but no Nativebridge on it falls through to the log below
        // and returns false.
        if (Nativebridge* bridge = target->getComponent<Nativebridge>()) {
            bridge->Callback_RewardAd();
            return true;
        }
    }
    engine::log::write("host message " + method + " not understood by " + objectName);
    return false;
}
