// The connection between the game and the application that embeds it. The
// game side is Nativebridge: it looks up the host's player class and running
// activity once (Init) and then calls methods of that activity by name with
// boxed arguments. The host answers only through one way back in:
// sendMessageToGame("Nativebridge", "Callback_RewardAd") on the main loop.
//
// A phone build implements NativeHost over its native interface; the desktop
// build uses DesktopHost and the tests use TestHost.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class GameObject;
}

// The host player class the bridge looks up, and its static field holding the
// running activity.
inline constexpr const char* kHostPlayerClass = "com.linelegion.host.HostPlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";

// An opaque reference to something on the host's side (a class or an object).
// The empty handle (id 0) refers to nothing.
struct HostHandle {
    std::uint64_t id = 0;
    explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(const HostHandle&, const HostHandle&) = default;
};

// A boxed value crossing to or from the host: nothing, a boolean or a string.
class HostValue {
public:
    HostValue() = default;
    HostValue(bool b) : value_(b) {}
    HostValue(std::string s) : value_(std::move(s)) {}
    HostValue(const char* s) : value_(std::string(s)) {}

    [[nodiscard]] bool isNone() const noexcept { return std::holds_alternative<std::monostate>(value_); }
    [[nodiscard]] bool isBool() const noexcept { return std::holds_alternative<bool>(value_); }
    [[nodiscard]] bool isString() const noexcept { return std::holds_alternative<std::string>(value_); }
    // The boolean, or fallback when this holds something else.
    [[nodiscard]] bool asBool(bool fallback = false) const noexcept {
        const bool* b = std::get_if<bool>(&value_);
        return b ? *b : fallback;
    }
    // The string, or an empty one when this holds something else.
    [[nodiscard]] const std::string& asString() const noexcept;

    // Readable form for logs: the string as it is, "true" or "false", or "none".
    [[nodiscard]] std::string toString() const;

    friend bool operator==(const HostValue&, const HostValue&) = default;
    friend std::ostream& operator<<(std::ostream& os, const HostValue& v) { return os << v.toString(); }

private:
    std::variant<std::monostate, bool, std::string> value_;
};

// "method(arg1, arg2)" as the desktop host and diagnostics write a call.
[[nodiscard]] std::string describeHostCall(const std::string& method, const std::vector<HostValue>& args);

class NativeHost {
public:
    virtual ~NativeHost() = default;

    // The host class with this fully qualified name; empty when there is none.
    virtual HostHandle findClass(const std::string& className) = 0;
    // The object held in a static field of a host class; empty when there is none.
    virtual HostHandle getStaticObject(HostHandle hostClass, const std::string& field) = 0;
    // Calls a method by name on a host object. Methods without a result return
    // an empty value. Runs on the game's main loop; a host must not call back
    // into the game from here except where its contract says so.
    virtual HostValue call(HostHandle target, const std::string& method,
                           const std::vector<HostValue>& args) = 0;
};

// The host's way back into the game: delivers the message `method` to the
// scene object named objectName, as the host contract has it. The game
// understands one message, "Callback_RewardAd" on the object "Nativebridge".
// Returns false (and logs) when no such object or message exists. Must be
// called on the main loop.
bool sendMessageToGame(const std::string& objectName, const std::string& method);

// The scene object a host message to objectName reaches: a root object of the
// surviving scene first, else one of the active scene; nullptr when there is none.
[[nodiscard]] engine::GameObject* findMessageTarget(const std::string& objectName);
