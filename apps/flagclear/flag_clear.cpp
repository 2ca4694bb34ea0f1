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

bool clearMemoryFlagAt(const std::filesystem::path& path) {
    // The name is fixed and may sit in the shared /tmp: never follow a link planted there, and
    // write only into a plain file of our own making or one already there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat info {};
    bool written = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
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

bool clearMemoryFlag() {
    return clearMemoryFlagAt(memoryFlagPath());
}

}  // namespace trelvik
