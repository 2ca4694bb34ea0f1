// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/files/files.h"
#include "platform/pc/run_time_error.h"
#include "platform/text/ascii.h"

namespace trelvik {

namespace {

constexpr std::string_view TEMPORARY_MARK = ".trelvik-";
constexpr std::string_view TEMPORARY_END = ".tmp";
constexpr std::size_t UNIQUE_LETTERS = 6;  // mkstemp's XXXXXX
constexpr int MOST_LINKS = 40;             // as the kernel follows them

// The file a write to path lands in: symbolic links followed, also to a target that does not
// exist yet. errno_value is set when a link cannot be read or the chain does not end.
std::filesystem::path followLinks(const std::filesystem::path& path, int& errnoValue) {
    std::filesystem::path current = path;
    for (int step = 0; step < MOST_LINKS; ++step) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec) {
            errnoValue = ec.value();
            return current;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    errnoValue = ELOOP;
    return current;
}

mode_t processUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target) {
    int linkError = 0;
    destination_ = followLinks(target, linkError);
    if (linkError != 0) {
        // A loop of links is no place to save to: the write-protect case, as a folder is.
        if (linkError == ELOOP) classic_ = ERR_PERMISSION_DENIED;
        fail(linkError);
        return;
    }
    if (const int refused = writeRefusal(destination_); refused != 0) {
        classic_ = refused;
        return;
    }
    std::filesystem::path folder = destination_.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = (folder / destination_.filename()).string();
    name += TEMPORARY_MARK;
    name.append(UNIQUE_LETTERS, 'X');
    name += TEMPORARY_END;
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    // O_CREAT|O_EXCL underneath: a name that exists, also as a planted link, is never used.
    fd_ = ::mkostemps(pattern.data(), static_cast<int>(TEMPORARY_END.size()), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        // A file being created is missing only when its folder is.
        classic_ = error == ENOENT ? ERR_PATH_NOT_FOUND : 0;
        fail(error);
        return;
    }
    temporary_ = pattern.data();
    ::flock(fd_, LOCK_EX | LOCK_NB);  // held until the rename: the file is in use
    struct stat old {};
    if (::stat(destination_.c_str(), &old) == 0) {
        ::fchmod(fd_, old.st_mode & 07777);
        struct stat made {};
        if (::fstat(fd_, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
            // Root saving in a station's folder: the file stays the station's. Best effort.
            [[maybe_unused]] const int ignored = ::fchown(fd_, old.st_uid, old.st_gid);
        }
    } else {
        ::fchmod(fd_, 0666 & ~processUmask());
    }
}

ReplacementFile::~ReplacementFile() {
    if (!committed_) discard();
}

void ReplacementFile::fail(int errnoValue) {
    if (errno_ == 0) errno_ = errnoValue;
}

void ReplacementFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

int ReplacementFile::classicError() const {
    if (classic_ != 0) return classic_;
    return classicErrorForErrno(errno_);
}

std::string ReplacementFile::reason() const {
    if (errno_ != 0) return std::strerror(errno_);
    if (classic_ == ERR_PERMISSION_DENIED) return "the file is write-protected or not a file";
    return {};
}

int ReplacementFile::write(std::string_view bytes) {
    if (!failed()) fail(writeAllBytes(fd_, bytes));
    return classicError();
}

int ReplacementFile::copyFrom(int sourceFd) {
    char buffer[65536];
    while (!failed()) {
        const ssize_t n = ::read(sourceFd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno != EINTR) fail(errno);
            continue;
        }
        if (n == 0) break;
        write(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    return classicError();
}

int ReplacementFile::commit() {
    if (committed_) return 0;
    if (!failed() && ::fsync(fd_) != 0) fail(errno);
    if (!failed() && ::rename(temporary_.c_str(), destination_.c_str()) != 0) fail(errno);
    if (failed()) {
        discard();
        return classicError();
    }
    committed_ = true;
    temporary_.clear();
    ::close(fd_);  // and with it the lock
    fd_ = -1;
    // Make the rename itself durable; a failure here leaves a complete file either way.
    std::filesystem::path folder = destination_.parent_path();
    if (folder.empty()) folder = ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

bool isReplacementTemporaryName(std::string_view name) {
    if (!name.ends_with(TEMPORARY_END)) return false;
    name.remove_suffix(TEMPORARY_END.size());
    if (name.size() < UNIQUE_LETTERS) return false;
    for (char c : name.substr(name.size() - UNIQUE_LETTERS)) {
        if (!isAsciiLetterOrDigit(c)) return false;
    }
    name.remove_suffix(UNIQUE_LETTERS);
    return name.size() > TEMPORARY_MARK.size() && name.ends_with(TEMPORARY_MARK);
}

namespace {

// Removes path when it is a plain file no running program holds.
bool removeIfStale(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;  // a link of that name is not ours to remove
    struct stat held {};
    struct stat named {};
    // Unlocked means no program is writing it; the name must still be this very file.
    const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
                         named.st_ino == held.st_ino && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

// Our temporary files in dir, all of them or only those of the file named only.
int removeStaleIn(const std::filesystem::path& dir, const std::string& only,
                  std::vector<std::filesystem::path>* linked) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path path = it->path();
        const std::string name = path.filename().string();
        std::error_code linkError;
        if (linked != nullptr && it->is_symlink(linkError)) {
            // A save through this link makes its temporary file beside the link's target.
            int errnoValue = 0;
            const std::filesystem::path target = followLinks(path, errnoValue);
            if (errnoValue == 0 && target.parent_path() != path.parent_path()) {
                linked->push_back(target);
            }
        }
        if (!isReplacementTemporaryName(name)) continue;
        if (!only.empty() && !name.starts_with(only + std::string(TEMPORARY_MARK))) continue;
        if (removeIfStale(path)) ++removed;
    }
    return removed;
}

}  // namespace

int removeStaleTemporaryFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> linked;
    int removed = removeStaleIn(dir, "", &linked);
    for (const std::filesystem::path& target : linked) {
        std::filesystem::path folder = target.parent_path();
        if (folder.empty()) folder = ".";
        removed += removeStaleIn(folder, target.filename().string(), nullptr);
    }
    return removed;
}

}  // namespace trelvik
