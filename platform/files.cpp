#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/run_time_error.h"

namespace trelvik {

namespace {

int& injectedWriteErrno() {
    static int value = 0;  // test hook only
    return value;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// The entry of dir named like name: exact first, else ignoring case.
std::optional<std::string> matchEntry(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    if (std::filesystem::exists(dir / name, ec)) return name;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (sameIgnoringCase(entry, name)) return entry;
    }
    return std::nullopt;
}

// Relative path of name under dir with each part matched; nullopt when a part is missing.
std::optional<std::filesystem::path> matchPath(const std::filesystem::path& dir,
                                               std::string_view name) {
    std::filesystem::path relative;
    for (const auto& part : std::filesystem::path(std::string(name))) {
        const std::string text = part.string();
        if (text.empty() || text == "/") return std::nullopt;
        if (text == "." || text == "..") {
            relative /= part;
            continue;
        }
        auto entry = matchEntry(dir / relative, text);
        if (!entry) return std::nullopt;
        relative /= *entry;
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

// A file marked read-only is neither replaced nor added to, even for a user the system lets
// through (root): a write-protected disk stopped everyone. 0, or the classic number.
int readOnlyError(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;  // a new file: its folder decides
    if (S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return ERR_PERMISSION_DENIED;
    }
    if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) {
        return ERR_PERMISSION_DENIED;
    }
    return 0;
}

// A file being created is missing only when its folder is.
int createError(int errnoValue) {
    return errnoValue == ENOENT ? ERR_PATH_NOT_FOUND : classicErrorForErrno(errnoValue);
}

int writeAll(int fd, std::string_view contents) {
    if (injectedWriteErrno() != 0) return injectedWriteErrno();
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

std::optional<std::filesystem::path> findFile(const std::filesystem::path& dir,
                                              std::string_view name) {
    if (!name.empty() && name.front() == '/') {
        auto match = matchPath("/", name.substr(1));
        if (!match) return std::nullopt;
        return std::filesystem::path("/") / *match;
    }
    auto match = matchPath(dir, name);
    if (!match) return std::nullopt;
    return dir / *match;
}

std::filesystem::path resolveFile(std::string_view name) {
    if (!name.empty() && name.front() == '/') {
        auto found = findFile("/", name);
        return found ? *found : std::filesystem::path(std::string(name));
    }
    auto match = matchPath(".", name);
    return match ? *match : std::filesystem::path(std::string(name));
}

int readWholeFile(const std::filesystem::path& path, std::string& contents) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return classicErrorForErrno(errno);
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return ERR_PATH_FILE_ACCESS;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return classicErrorForErrno(error);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    contents = std::move(text);
    return 0;
}

int writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    if (const int refused = readOnlyError(path); refused != 0) return refused;
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return createError(errno);
    int error = writeAll(fd, contents);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return classicErrorForErrno(error);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

int appendToFile(const std::filesystem::path& path, std::string_view contents) {
    if (const int refused = readOnlyError(path); refused != 0) return refused;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return createError(errno);
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    int error = writeAll(fd, contents);
    // What did not fit is taken back whole, so a full disk never leaves half a line.
    if (error != 0 && sized && ::ftruncate(fd, before.st_size) != 0) {
        // the part written stays; the error is reported either way
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? 0 : classicErrorForErrno(error);
}

void injectWriteFailure(int errnoValue) {
    injectedWriteErrno() = errnoValue;
}

// ENOENT is "file not found"; failures with no closer classic meaning (a folder where a file
// was expected, too many open files, a name too long) are "path/file access error".
int classicErrorForErrno(int errnoValue) {
    switch (errnoValue) {
        case 0:
            return 0;
        case ENOENT:
            return ERR_FILE_NOT_FOUND;
        case EACCES:
        case EROFS:
        case EPERM:
        case ETXTBSY:
            return ERR_PERMISSION_DENIED;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERR_DISK_FULL;
        case EIO:
            return ERR_DISK_MEDIA;
        case ENOTDIR:
            return ERR_PATH_NOT_FOUND;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return ERR_DISK_NOT_READY;
        default:
            return ERR_PATH_FILE_ACCESS;
    }
}

}  // namespace trelvik
