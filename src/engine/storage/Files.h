// Whole-file text access for saved data: read all of a file, and replace a
// file atomically (temporary file in the same folder, write, fsync, rename over
// the old file, fsync the folder), so a crash never leaves a half-written file.
#pragma once

#include <optional>
#include <string>

namespace engine::storage {

// True when path names an existing regular file (not a folder).
[[nodiscard]] bool fileExists(const std::string& path);
// The whole content, byte for byte, or nothing when the file cannot be read.
[[nodiscard]] std::optional<std::string> readTextFile(const std::string& path);
// Returns false (and logs why) when the file could not be replaced; the old
// content then stays as it was and no temporary file is left behind.
bool writeTextFileAtomic(const std::string& path, const std::string& text);
// Renames path to path + ".corrupt" (replacing an older one). Returns the new path,
// or an empty string when the move failed.
std::string moveAside(const std::string& path);
// Creates the folder and its parents when missing. True when the folder exists
// afterwards.
bool makeDirectories(const std::string& path);

} // namespace engine::storage
