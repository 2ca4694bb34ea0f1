// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// While the terminal front end owns the terminal, what libraries write to standard error (the
// sound system's complaints when there is no sound device, and the like) would land in the
// middle of the picture and stay there. It goes to a file in the station folder instead, and
// standard error is given back with the terminal.

#include <sys/types.h>

#include <string>

namespace trelvik {

inline constexpr const char* LIBRARY_MESSAGES_FILE = "trelvik-messages.log";

class LibraryMessages {
  public:
    // The file, made absolute now so a later change of folder does not move it.
    explicit LibraryMessages(const std::string& file);
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // Standard error to the end of the file; false (standard error untouched) when the file
    // cannot be opened.
    bool divert();
    // Standard error as it was before divert().
    void giveBack();
    // Whether anything was written to the file since the first divert().
    bool anyWritten() const;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int saved_ = -1;  // standard error while diverted
    int file_ = -1;
    off_t startSize_ = -1;
};

}  // namespace trelvik
