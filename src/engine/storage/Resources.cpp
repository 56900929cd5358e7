/*
 * Turns a resource path into a file under one shared root folder and reads its text. A lookup
 * checks the path first, then joins it to the root and tests the candidate names in order until
 * one exists. The root is read again on each lookup, so a setRoot call affects only the lookups
 * after it.
 */
#include "engine/storage/Resources.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

namespace engine::storage {
namespace {

std::string& rootStorage() {
    static std::string root;
    return root;
}

// The path as it can be shown in one log line: control bytes (a NUL, a line
// break) would split or cut the line, so they are shown as '?'.
std::string printable(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

} // namespace

void Resources::setRoot(const std::string& assetsDir) {
    std::string dir = assetsDir;
    // "assets//" becomes "assets", so the join in find adds the one separator. The size check
    // keeps "/" whole, as an empty root would mean the current folder.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    rootStorage() = dir;
}

const std::string& Resources::root() {
    return rootStorage();
}

bool Resources::isSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Whole components are compared, so "a/../b" is refused while "a..b" passes.
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::find(const std::string& path, const char* const* exts) {
    if (!isSafePath(path)) {
        log::write("resources: refused unsafe resource path \"" + printable(path) + "\"");
        return std::nullopt;
    }
    const std::string& base = root();
    const std::string full = base.empty() ? path : (base == "/" ? "/" + path : base + "/" + path);
    if (!exts) return fileExists(full) ? std::optional<std::string>(full) : std::nullopt;
    // The order of exts decides which file wins when several exist.
    for (const char* const* ext = exts; *ext; ++ext) {
        std::string candidate = full + *ext;
        if (fileExists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(const std::string& path) {
    static const char* const kTextExts[] = {"", ".json", ".txt", nullptr};
    const auto file = find(path, kTextExts);
    if (!file) return std::nullopt;
    // An empty result can mean a refused path, no matching file or a failed read.
    return readTextFile(*file);
}

} // namespace engine::storage
