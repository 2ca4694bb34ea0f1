// SPDX-License-Identifier: GPL-3.0-or-later

#include "apps/flagclear/flag_clear.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace trelvik {

std::filesystem::path memoryFlagPath() {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder =
        (runtimeDir != nullptr && runtimeDir[0] != '\0') ? runtimeDir : "/tmp";
    return folder / MEMORY_FLAG_FILE_NAME;
}

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "";
}

}  // namespace

bool clearMemoryFlagAt(const std::filesystem::path& path, std::string* refusal) {
    // The name is fixed and may sit in the shared /tmp: never follow a link planted there,
    // never wait on a FIFO or device planted there (O_NONBLOCK: the open returns at once), and
    // write only into a plain file of our own making or one already there.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd < 0) {
        if (refusal != nullptr && ::lstat(path.c_str(), &info) == 0)
            *refusal = kindOf(info.st_mode);
        return false;
    }
    bool written = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!written && refusal != nullptr) *refusal = kindOf(info.st_mode);
    if (written) {
        const char zero = 0;
        ssize_t n = 0;
        do {
            n = ::pwrite(fd, &zero, 1, 0);
        } while (n < 0 && errno == EINTR);
        written = n == 1 && ::ftruncate(fd, 1) == 0;
    }
    if (::close(fd) != 0) written = false;
    return written;
}

bool clearMemoryFlag(std::string* refusal) {
    return clearMemoryFlagAt(memoryFlagPath(), refusal);
}

}  // namespace trelvik
