#include "engine/storage/Files.h"

#include "engine/log/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::storage {
namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

// The folder holding path, as a name open() accepts: "." for a bare file name.
std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

int fsyncRetrying(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> readTextFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary case for the caller to handle; anything
        // else (permissions, I/O) is worth a line in the log.
        if (errno != ENOENT) log::write("storage: cannot open " + path + ": " + errnoText(errno));
        return std::nullopt;
    }
    std::string text;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            log::write("storage: cannot read " + path + ": " + errnoText(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool writeTextFileAtomic(const std::string& path, const std::string& text) {
    if (path.empty() || path.back() == '/') {
        log::write("storage: cannot write \"" + path + "\": not a file name");
        return false;
    }
    // mkstemp gives a name no other writer uses, in the target's own folder so
    // that the final rename stays on one file system and is atomic.
    std::string tempPath = path + ".tmp.XXXXXX";
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0) {
        log::write("storage: cannot write " + path + ": cannot create a temporary file: " + errnoText(errno));
        return false;
    }
    auto fail = [&](const std::string& what, int err) {
        ::unlink(tempPath.c_str());
        log::write("storage: cannot write " + path + ": " + what + ": " + errnoText(err) +
                   "; the old file is unchanged");
        return false;
    };

    // Keep the permissions of the file being replaced; a new file gets the
    // usual rw-r--r-- rather than mkstemp's owner-only mode.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("cannot set permissions", err);
    }
    if (!writeAll(fd, text)) {
        const int err = errno;
        ::close(fd);
        return fail("write failed", err);
    }
    if (fsyncRetrying(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("fsync failed", err);
    }
    if (::close(fd) != 0) return fail("close failed", errno);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail("rename failed", errno);

    // Make the rename itself durable. The file has been replaced at this point,
    // so a failure here is logged but still reported as a replaced file.
    const std::string folder = parentFolder(path);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        log::write("storage: wrote " + path + " but cannot open its folder to sync it: " + errnoText(errno));
        return true;
    }
    if (fsyncRetrying(dirFd) != 0)
        log::write("storage: wrote " + path + " but syncing its folder failed: " + errnoText(errno));
    ::close(dirFd);
    return true;
}

std::string moveAside(const std::string& path) {
    const std::string aside = path + ".corrupt";
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        log::write("storage: cannot move " + path + " aside to " + aside + ": " + errnoText(errno));
        return {};
    }
    return aside;
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code statEc;
    if (std::filesystem::is_directory(path, statEc)) return true;
    log::write("storage: cannot create folder " + path + ": " + (ec ? ec.message() : "not a folder"));
    return false;
}

} // namespace engine::storage
