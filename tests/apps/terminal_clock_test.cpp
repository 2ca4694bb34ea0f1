// SPDX-License-Identifier: GPL-3.0-or-later
// The real trelvik binary on the terminal front end with --clock: the clock starts at the time
// given and runs at the real rate, so the periods come as on the real clock and the waits
// between them sleep.

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "testing/file_bytes.h"
#include "testing/station_run.h"
#include "testing/terminal_in_pty.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(TerminalOnAGivenClock, ReachesTheNextPeriodAndSleepsWhileWaiting) {
    std::random_device seed;
    const fs::path root = fs::temp_directory_path() / ("trelvik-clock-" + std::to_string(seed()));
    const fs::path station = root / "station";
    ASSERT_TRUE(trelvik::test::makeStationWithCall(station, "AB1CD"));
    int master = -1;
    const pid_t pid = trelvik::test::startContactTerminal(station, root, master);
    ASSERT_GE(pid, 0);
    trelvik::test::TerminalOutput terminal(master);
    std::string missing = trelvik::test::stepContactToItsReport(terminal, std::chrono::seconds(30));
    const auto waitStart = std::chrono::steady_clock::now();
    const milliseconds processorAtStart = trelvik::test::processorTime(pid);
    // A clock that stood still would never get there.
    if (missing.empty() && !terminal.waitFor("XMIT", std::chrono::seconds(35))) missing = "XMIT";
    const milliseconds processorUsed = trelvik::test::processorTime(pid) - processorAtStart;
    const auto waited =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - waitStart);
    const std::string drawn = terminal.drawn();
    ::close(master);
    trelvik::test::statusWithin(pid, std::chrono::seconds(10));
    EXPECT_EQ(missing, "") << "no such text on the terminal\n"
                           << terminal.drawnTail() << "\n"
                           << trelvik::test::fileBytes(root / "err.txt");
    // The screen's clock is the one given (from 12:04:56), not the computer's.
    EXPECT_NE(drawn.find("UT 12:04:5"), std::string::npos) << terminal.drawnTail();
    // Waiting for the period sleeps: a loop polling the clock would use all of the time.
    ASSERT_GE(processorAtStart.count(), 0);
    EXPECT_LT(processorUsed, waited / 4 + milliseconds(50))
        << processorUsed.count() << " ms of processor time in " << waited.count() << " ms";
    fs::remove_all(root);
}

}  // namespace
