// Shipped resources under the assets folder, addressed by path without the file
// extension ("loadData/soliderData"). Paths that would leave the assets folder
// (absolute paths, "..") are refused.
#pragma once

#include <optional>
#include <string>

namespace engine::storage {

class Resources {
public:
    // The assets folder; resource paths are relative to it. Until it is set the
    // paths are relative to the current folder.
    static void setRoot(const std::string& assetsDir);
    [[nodiscard]] static const std::string& root();
    // Text of the resource: tries the path as given, then with ".json" and ".txt".
    [[nodiscard]] static std::optional<std::string> loadText(const std::string& path);
    // Full file path of the first existing resource file among path + each of
    // exts, a list ended by nullptr ("" stands for the path as given; a null
    // exts means only the path as given). Unsafe paths are refused and logged.
    [[nodiscard]] static std::optional<std::string> find(const std::string& path, const char* const* exts);
    // False for an empty path, an absolute path, a ".." component, a backslash
    // or a NUL byte.
    [[nodiscard]] static bool isSafePath(const std::string& path);
};

} // namespace engine::storage
