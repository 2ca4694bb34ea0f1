// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A whole-file rewrite: the new contents go to a temporary file beside the file they replace
// and are renamed over it only when complete, so a crash, a kill or a full disk never leaves
// half a file. A symbolic link is written through: the temporary file lives in the folder of
// the link's target and the link stays. The temporary file is made with a unique name,
// exclusively (never through a planted link), with the old file's mode, and is removed on
// every failure. While it is written it is locked, so a stale one (left by a killed run) can
// be told from one in use and removed by the next run.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace trelvik {

class ReplacementFile {
  public:
    // Opens the temporary file for target; check failed() before writing.
    explicit ReplacementFile(const std::filesystem::path& target);
    // Removes the temporary file unless commit() succeeded.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool failed() const { return errno_ != 0 || classic_ != 0; }
    // The classic run-time error number of the first failure (0 for none).
    int classicError() const;
    // The operating system's reason for the first failure, for a line on the screen.
    std::string reason() const;

    // Each returns the classic number of the first failure so far (0 for success).
    int write(std::string_view bytes);
    // Copies the whole of an open file descriptor.
    int copyFrom(int sourceFd);
    // Syncs the temporary file and renames it over the target.
    int commit();

    // The file the rename replaces: the target with its links followed.
    const std::filesystem::path& temporary() const { return temporary_; }

  private:
    void fail(int errnoValue);
    void discard();

    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    int errno_ = 0;
    int classic_ = 0;  // a refusal with no errno of its own (a file marked read-only)
    bool committed_ = false;
};

// Whether name is one of our temporary files: "NAME.trelvik-XXXXXX.tmp".
bool isReplacementTemporaryName(std::string_view name);
// Removes temporary files of ours in dir that no running program holds (left by a killed
// save), and those of the files dir's links lead to, beside their targets. Returns how many
// were removed.
int removeStaleTemporaryFiles(const std::filesystem::path& dir);

}  // namespace trelvik
