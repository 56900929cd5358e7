// The debug log: one line per entry, the text exactly as given, to standard
// error and optionally to a file. Tests can attach sinks to read what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

using Sink = std::function<void(std::string_view line)>;

// Writes one entry. The text is written unchanged, followed by a newline.
void write(std::string_view text);

// Also writes every later entry to this file (appending). Returns false and
// keeps logging to standard error only when the file cannot be opened.
bool openFile(const std::string& path);
void closeFile();

// Silences standard error (the file and sinks still receive entries).
void setStderrEnabled(bool enabled);

// Extra receivers of every entry; returns a token for removeSink.
int addSink(Sink sink);
void removeSink(int token);

} // namespace engine::log
