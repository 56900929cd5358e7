// Collects the debug log lines written while it exists, for tests that check
// what the game logged.
#pragma once

#include "engine/log/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture() {
        token_ = engine::log::addSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~LogCapture() { engine::log::removeSink(token_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& lines() const noexcept { return lines_; }
    [[nodiscard]] bool has(const std::string& line) const {
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }
    [[nodiscard]] long count(const std::string& line) const {
        return std::count(lines_.begin(), lines_.end(), line);
    }
    // How many lines contain the fragment.
    [[nodiscard]] long countContaining(const std::string& fragment) const {
        return std::count_if(lines_.begin(), lines_.end(),
                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }
    void clear() { lines_.clear(); }

private:
    int token_ = 0;
    std::vector<std::string> lines_;
};

} // namespace testsupport
