// Reading a saved table file that may be damaged: a file that does not parse (or
// fails the table's own checks) is logged on one line and moved aside as
// name + ".corrupt", so the player's data is kept for inspection and the game goes
// on with the shipped table.
#pragma once

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <optional>
#include <string>

namespace datalog {

// The text with line breaks turned into blanks, so it fits one log line.
inline std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Table is a type with static parse(text, &error). check returns an empty text
// for a good table, otherwise what is wrong with it.
template <class Table, class Check>
std::optional<Table> readSaved(const std::string& path, const std::string& name, Check check) {
    const auto text = engine::storage::readTextFile(path);
    if (!text) {
        engine::log::write("存档数据无法读取: " + name + ", 使用内置数据");
        return std::nullopt;
    }
    std::string error;
    auto table = Table::parse(*text, &error);
    if (table) error = check(*table);
    if (table && error.empty()) return table;

    const std::string moved = engine::storage::moveAside(path);
    if (!moved.empty())
        engine::log::write("存档数据损坏: " + name + " 已移到 " + name + ".corrupt, 使用内置数据 (" +
                           oneLine(error) + ")");
    else
        engine::log::write("存档数据损坏: " + name + " 无法移开, 使用内置数据 (" + oneLine(error) + ")");
    return std::nullopt;
}

template <class Table> std::optional<Table> readSaved(const std::string& path, const std::string& name) {
    return readSaved<Table>(path, name, [](const Table&) { return std::string(); });
}

} // namespace datalog
