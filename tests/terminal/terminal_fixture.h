// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A station folder of its own (the current directory while a test runs), a PC on the simulated
// clock at 2026-12-24 12:04:00 UT, a console and the terminal's records.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/pc/run_time_error.h"
#include "platform/time/clock.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"
#include "testing/keyer_fixture.h"
#include "ui/console.h"

namespace trelvik::test {

// Notes the error numbers and returns, so the code under test carries on and a test can check what
// was reported and in which order.
class RecordingErrors : public ErrorHandler {
  public:
    void handleRunTimeError(int errorNumber) override { errors.push_back(errorNumber); }
    std::vector<int> errors;
};

// Takes the form 2026-12-24T12:04:00.
inline std::int64_t utcOf(const char* text) {
    std::int64_t micros = 0;
    parseClockStart(text, micros);
    return micros;
}

// Must be created while a test runs, since current_test_info() is null otherwise. The process
// number and the test's name keep parallel runs apart. The current directory belongs to the whole
// process, so relative paths in the code under test land here.
class StationFolder {
  public:
    StationFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("trelvik-terminal-" + std::to_string(::getpid()) + "-" +
                std::string(info->test_suite_name()) + "-" + info->name());
        // A crashed run with the same name may have left files that would be taken for this test's
        // own.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~StationFolder() {
        // Leave the folder before deleting it: some systems refuse to remove the current
        // directory, and later tests need a valid one.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// The members are built in the order declared, which matters: the PC holds on to the clock and
// front end, and the console to the PC. The folder comes first and so is removed last.
class TerminalFixture : public ::testing::Test {
  protected:
    TerminalFixture() {
        defineProgramKeyTraps(pc.keyboard);
        // Defining a trap does not turn it on. Only the four Alt+X traps are switched on here.
        for (int trap = TRAP_ALT_X_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap) {
            pc.keyboard.keyTrapOn(trap);
        }
    }
    std::filesystem::path logPath() const { return folder.dir() / "ms-log.txt"; }
    std::string logText() const {
        // Binary, so that the \r\n line ends reach the test unchanged. A log not yet written reads
        // as an empty string.
        std::ifstream in(logPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    StationFolder folder;
    SimulatedClock clock{utcOf("2026-12-24T12:04:00")};
    QuietFrontEnd frontEnd;
    Pc pc{clock, frontEnd};
    Console console{pc};
    StationParameters station;
    TerminalRecords records;
    RecordingErrors errors;
};

}  // namespace trelvik::test
