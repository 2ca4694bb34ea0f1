// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/frontend/tty/library_messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace trelvik {

// Switches the standard error descriptor itself to a file and back, so writes that bypass stdio
// are caught too. divert() opens the file on first use and keeps a duplicate of the old descriptor
// in saved_; giveBack() restores from it. The two can alternate, as the file stays open until
// destruction, and saved_ at -1 means nothing is diverted.
LibraryMessages::LibraryMessages(const std::string& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    path_ = error ? file : absolute.string();
}

LibraryMessages::~LibraryMessages() {
    giveBack();
    if (file_ < 0) return;
    // A file nothing was ever written to is not left behind.
    struct stat status {};
    if (::fstat(file_, &status) == 0 && status.st_size == 0) ::unlink(path_.c_str());
    ::close(file_);
}

bool LibraryMessages::divert() {
    if (saved_ >= 0) return true;
    if (file_ < 0) {
        file_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (file_ < 0) return false;
        struct stat status {};
        // Appending keeps text from earlier runs, so anyWritten() needs this size to compare with.
        startSize_ = ::fstat(file_, &status) == 0 ? status.st_size : 0;
    }
    // Text still buffered belongs to the old target and must leave before the switch.
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0) return false;
    if (::dup2(file_, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
        return false;
    }
    return true;
}

void LibraryMessages::giveBack() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
}

bool LibraryMessages::anyWritten() const {
    struct stat status {};
    return file_ >= 0 && ::fstat(file_, &status) == 0 && status.st_size > startSize_;
}

}  // namespace trelvik
