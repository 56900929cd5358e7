/*
 * Sends each entry to standard error, an optional file and the registered sinks. All calls work on
 * one shared State behind its mutex; write holds the lock for the two streams, then calls a copy
 * of the sinks after releasing it.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine::log {
namespace {

struct State {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool toStderr = true;
    int nextToken = 1;
    std::map<int, Sink> sinks;
};

State& state() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static State s;
    return s;
}

} // namespace

void write(std::string_view text) {
    State& s = state();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fputc('\n', stderr);
        }
        if (s.file) {
            std::fwrite(text.data(), 1, text.size(), s.file);
            std::fputc('\n', s.file);
            // Flushed per entry so that the lines already written survive a crash.
            std::fflush(s.file);
        }
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that a sink may itself log.
    for (auto& [token, sink] : sinks) sink(text);
}

bool openFile(const std::string& path) {
    State& s = state();
    // Opened before the old file is closed, so a failed open leaves the current file in use.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void closeFile() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void setStderrEnabled(bool enabled) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

int addSink(Sink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Tokens count up and are not reused, and the map runs sinks in the order they were added.
    int token = s.nextToken++;
    s.sinks.emplace(token, std::move(sink));
    return token;
}

void removeSink(int token) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(token);
}

} // namespace engine::log
