// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "platform/files/replacement_file.h"
#include "platform/pc/run_time_error.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace {

int& injectedWriteErrno() {
    static int value = 0;  // test hook only
    return value;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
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

// A file being created is missing only when its folder is.
int createError(int errnoValue) {
    return errnoValue == ENOENT ? ERR_PATH_NOT_FOUND : classicErrorForErrno(errnoValue);
}

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t MB = std::size_t{1} << 20;
    if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Why what is at path cannot be a file to read, or "" for a plain file.
std::string notAFileReason(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    return "it is a device or a pipe, not a file";
}

int readFailure(int classic, std::string reason, std::string* why) {
    if (why != nullptr) *why = std::move(reason);
    return classic;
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

int openFileToRead(const std::filesystem::path& path, int& classic, std::string* why) {
    // Without O_NONBLOCK a FIFO would hold the open until someone writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A link that leads back to itself is no file, as a folder in its place is not.
        const int number = error == ELOOP ? ERR_INPUT_PAST_END : classicErrorForErrno(error);
        classic = readFailure(number, std::strerror(error), why);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        classic = readFailure(ERR_INPUT_PAST_END, notAFileReason(info.st_mode), why);
        return -1;
    }
    classic = 0;
    return fd;
}

int readWholeFile(const std::filesystem::path& path, std::string& contents, std::size_t maxBytes,
                  std::string* why) {
    int classic = 0;
    const int fd = openFileToRead(path, classic, why);
    if (fd < 0) return classic;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return readFailure(ERR_INPUT_PAST_END, "it is larger than " + sizeText(maxBytes), why);
    }
    // A file that grows while it is read (or claims no size, as /proc does) is bounded too.
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return readFailure(classicErrorForErrno(error), std::strerror(error), why);
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return readFailure(ERR_INPUT_PAST_END, "it is larger than " + sizeText(maxBytes), why);
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    contents = std::move(text);
    return 0;
}

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    return text;
}

int readTextFile(const std::filesystem::path& path, std::string& text, std::size_t maxBytes,
                 std::string* why) {
    std::string contents;
    const int error = readWholeFile(path, contents, maxBytes, why);
    if (error != 0) return error;
    if (contents.starts_with(BYTE_ORDER_MARK)) contents.erase(0, BYTE_ORDER_MARK.size());
    text = std::move(contents);
    return 0;
}

int writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                        std::string* why) {
    ReplacementFile file(path);
    file.write(contents);
    const int error = file.commit();
    if (error != 0 && why != nullptr) *why = file.reason();
    return error;
}

int copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string* why) {
    int classic = 0;
    const int source = openFileToRead(from, classic, why);
    if (source < 0) return classic;
    ReplacementFile file(to);
    file.copyFrom(source);
    ::close(source);
    const int error = file.commit();
    if (error != 0 && why != nullptr) *why = file.reason();
    return error;
}

int writeRefusal(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A link that leads back to itself is no place to save to; else a new file, which its
        // folder decides.
        return errno == ELOOP ? ERR_PERMISSION_DENIED : 0;
    }
    if (!S_ISREG(info.st_mode)) return ERR_PERMISSION_DENIED;
    // A file marked read-only is neither replaced nor added to, even for a user the system
    // lets through (root): a write-protected disk stopped everyone.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return ERR_PERMISSION_DENIED;
    if (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) {
        return ERR_PERMISSION_DENIED;
    }
    return 0;
}

int writeAllBytes(int fd, std::string_view contents) {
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

int appendToFile(const std::filesystem::path& path, std::string_view contents) {
    if (const int refused = writeRefusal(path); refused != 0) return refused;
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return createError(errno);
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        ::close(fd);
        return ERR_PERMISSION_DENIED;  // swapped for a device or a pipe after the check
    }
    int error = writeAllBytes(fd, contents);
    // What did not fit is taken back whole, so a full disk never leaves half a line.
    if (error != 0 && ::ftruncate(fd, before.st_size) != 0) {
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
