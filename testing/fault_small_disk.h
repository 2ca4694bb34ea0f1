// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A folder on a small file system of its own (a size-limited tmpfs), so that a test can fill
// the disk or make it read-only for real. Mounting needs privileges: where the machine
// refuses, available() is false and why() says so, and the test falls back or skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace trelvik::test {

class SmallDisk {
  public:
    SmallDisk(const std::string& name, std::size_t bytes)
        : dir_(std::filesystem::temp_directory_path() /
               ("trelvik-disk-" + std::to_string(::getpid()) + "-" + name)) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        std::filesystem::create_directories(dir_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = std::string("cannot mount a small file system here: ") + std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& dir() const { return dir_; }

    // A filler file grows until the file system refuses more; files already there keep only
    // the slack of their last block.
    void fill() const {
        const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return;
        static const char block[4096] = {};
        for (std::size_t size = sizeof block; size > 0; size /= 2) {
            while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
    }
    bool makeReadOnly() const {
        return mounted_ &&
               ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::filesystem::path dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace trelvik::test
