// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared pieces of the fuzz targets: the two answers of the program's error handler (resume
// next, and end), and a scratch folder for the readers that open a file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/pc/program_exit.h"
#include "platform/pc/run_time_error.h"

namespace trelvik::fuzz {

inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Records each report and returns, as "resume next" does.
class ResumeNextHandler : public ErrorHandler {
  public:
    void handleRunTimeError(int errorNumber) override { reports.push_back(errorNumber); }
    std::vector<int> reports;
};

// Leaves the reader at its first report, as "end" does.
class EndHandler : public ErrorHandler {
  public:
    void handleRunTimeError(int) override { throw EndAtOnce(); }
};

// Runs read once with each handler; the "end" exit is caught here as main() catches it. A
// read that reported nothing would run the same again, so it runs once.
template <class Read>
void withEachHandler(Read read) {
    ResumeNextHandler resume;
    read(static_cast<ErrorHandler&>(resume));
    if (resume.reports.empty()) return;
    EndHandler end;
    try {
        read(static_cast<ErrorHandler&>(end));
    } catch (const ProgramExit&) {
    }
}

// A folder of this process's own, emptied before each input and removed at exit.
class ScratchFolder {
  public:
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("trelvik-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void clear() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            std::filesystem::remove_all(entry.path());
        }
    }
    void write(const std::string& name, std::string_view contents) const {
        std::FILE* f = std::fopen((path_ / name).c_str(), "wb");
        if (f == nullptr) __builtin_trap();
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }

  private:
    std::filesystem::path path_;
};

inline const ScratchFolder& scratchFolder() {
    static const ScratchFolder folder;
    return folder;
}

// A broken property of the reader: stops the run as a crash, with the reason.
inline void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        __builtin_trap();
    }
}

}  // namespace trelvik::fuzz
