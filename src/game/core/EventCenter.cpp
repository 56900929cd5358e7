/*
 * Keeps the one table that maps event codes to their stored handlers, and raises the errors for
 * its misuse. The queries, Clear and OnListenerRemoved all reach the table through m_EventTable,
 * so they share the same state. The throw helpers turn the code into its name, fill a message
 * template through format and throw EventCenterError, so none of them returns to its caller.
 */
#include "game/core/EventCenter.h"

#include <cstdlib>
#include <string_view>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace {

// The bus's error texts; {0} is the event code's name, {1} the stored and {2} the
// offered handler signature.
constexpr std::string_view kAddMismatch =
    "尝试为事件{0}添加不同类型的委托，当前事件所对应的委托是{1},要添加的委托类型为{2}";
constexpr std::string_view kNoEntry = "移除监听错误：没有事件码{0}";
constexpr std::string_view kEmptyEntry = "移除监听错误：事件{0}没有对应的委托";
constexpr std::string_view kRemoveMismatch =
    "溢出监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{2}";
constexpr std::string_view kBroadcastMismatch = "广播事件错误：事件{0}对应委托具有不同的类型";

// Fills the placeholders in one pass. For "{1}" it appends a1 and skips two extra characters, so
// the loop goes on after the closing brace. Inserted text is not scanned again, so braces inside a
// signature stay as they are; other braces, such as "{3}", are copied unchanged.
std::string format(std::string_view text, const std::string& a0, const std::string& a1 = {},
                   const std::string& a2 = {}) {
    std::string out;
    out.reserve(text.size() + a0.size() + a1.size() + a2.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' &&
            text[i + 1] <= '2') {
            out += text[i + 1] == '0' ? a0 : text[i + 1] == '1' ? a1 : a2;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

namespace eventbus_detail {

std::string demangledName(const std::type_info& type) {
#if __has_include(<cxxabi.h>)
    int status = 0;
    // __cxa_demangle allocates the result with malloc, so it must be copied into the string and
    // then released with free, not delete. On failure the raw type name is returned instead.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && readable != nullptr) {
        std::string name(readable);
        std::free(readable);
        return name;
    }
    std::free(readable);
#endif
    return type.name();
}

} // namespace eventbus_detail

EventCenter::Table& EventCenter::m_EventTable() {
    // Deliberately never destroyed: see the declaration.
    static Table* const table = new Table();
    return *table;
}

// Drops the entry once its last handler is gone, so HasEntry turns false for that code. References
// into the erased entry are invalid afterwards.
void EventCenter::OnListenerRemoved(EventType code) {
    auto& table = m_EventTable();
    const auto it = table.find(code);
    if (it != table.end() && it->second->size() == 0) table.erase(it);
}

void EventCenter::Clear() {
    m_EventTable().clear();
}

bool EventCenter::HasEntry(EventType code) {
    return m_EventTable().contains(code);
}

// A result of 0 covers both a code without an entry and an entry without handlers; HasEntry tells
// them apart.
std::size_t EventCenter::ListenerCount(EventType code) {
    const auto& table = m_EventTable();
    const auto it = table.find(code);
    return it == table.end() ? 0 : it->second->size();
}

void EventCenter::throwAddMismatch(EventType code, const std::string& stored, const std::string& offered) {
    throw EventCenterError(format(kAddMismatch, eventTypeName(code), stored, offered));
}

void EventCenter::throwNoEntry(EventType code) {
    throw EventCenterError(format(kNoEntry, eventTypeName(code)));
}

// Unlike throwNoEntry, this reports a code that has an entry but no handler in it.
void EventCenter::throwEmptyEntry(EventType code) {
    throw EventCenterError(format(kEmptyEntry, eventTypeName(code)));
}

void EventCenter::throwRemoveMismatch(EventType code, const std::string& stored, const std::string& offered) {
    throw EventCenterError(format(kRemoveMismatch, eventTypeName(code), stored, offered));
}

void EventCenter::throwBroadcastMismatch(EventType code) {
    throw EventCenterError(format(kBroadcastMismatch, eventTypeName(code)));
}
