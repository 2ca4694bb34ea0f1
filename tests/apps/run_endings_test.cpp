// SPDX-License-Identifier: GPL-3.0-or-later
// The real trelvik binary ended other than by the operator in the middle of a contact: by a
// signal from outside, and by the error handler's end at once. Each keeps what a normal end
// writes: the end-of-run lines of ms-log.txt (a signal) and the contact's ADIF record.

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/adif_reader.h"
#include "testing/file_bytes.h"
#include "testing/station_run.h"
#include "testing/terminal_in_pty.h"

namespace {

namespace fs = std::filesystem;

// The value of keying.tsv's last edge; -1 without one.
int lastKeyingValue(const fs::path& path) {
    std::istringstream in(trelvik::test::fileBytes(path));
    long long micros = 0;
    int value = -1;
    int last = -1;
    while (in >> micros >> value) last = value;
    return last;
}

// A contact of AB1CD with EF2GH: the first own period from 12:05:00 is being keyed at 12:05:30.
constexpr const char* CONTACT_START =
    "key M\nwait 1\nkey Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nkey F2\ntype 26\n"
    "until 12:05:30\n";

class RunEndings : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        root = fs::temp_directory_path() / ("trelvik-endings-" + std::to_string(seed()));
        station = root / "station";
        snaps = root / "snaps";
        ASSERT_TRUE(trelvik::test::makeStationWithCall(station, "AB1CD"));
    }
    void TearDown() override { fs::remove_all(root); }

    // Starts the program on the script in the station folder; its output goes to out.txt.
    pid_t start(const std::string& script) {
        const fs::path scriptFile = root / "script.txt";
        std::ofstream(scriptFile) << script;
        return trelvik::test::startInStation(
            station, root / "out.txt",
            {"trelvik", "--frontend", "headless", "--clock", "2026-12-24T12:04:00", "--script",
             scriptFile.string(), "--snap-dir", snaps.string()});
    }

    // Whether the snapshot came within a minute (it is written whole, by a rename).
    bool snapshotCame(const std::string& name) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < until) {
            if (fs::exists(snaps / (name + ".txt"))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int waitFor(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // The records of trelvik.adi; one is expected, of the contact with EF2GH.
    void expectTheContactRecord(const std::string& timeOff, const std::string& periods) {
        const trelvik::test::AdifFile adif =
            trelvik::test::readAdif(trelvik::test::fileBytes(station / "trelvik.adi"));
        ASSERT_TRUE(adif.ok) << adif.problem << "\n" << trelvik::test::fileBytes(root / "out.txt");
        ASSERT_EQ(adif.records.size(), 1u);
        const trelvik::test::AdifFields& record = adif.records[0];
        EXPECT_EQ(record.at("CALL"), "EF2GH");
        EXPECT_EQ(record.at("TIME_ON"), "120500");
        EXPECT_EQ(record.at("TIME_OFF"), timeOff);
        EXPECT_EQ(record.at("RST_SENT"), "26");
        EXPECT_EQ(record.at("COMMENT"), "MS CW 1000 LPM, " + periods);
    }

    fs::path root;
    fs::path station;
    fs::path snaps;
};

// The signal comes while the first own period is keyed: the handler lifts the key, the run
// writes what Alt+X would have written, and the process ends by that signal.
TEST_F(RunEndings, ASignalInTheMiddleOfAContactKeepsItsRecords) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signalNumber));
        fs::remove_all(snaps);
        fs::remove(station / "ms-log.txt");
        fs::remove(station / "trelvik.adi");
        const pid_t pid = start(std::string(CONTACT_START) + "snap keyed\nhold 60\nkey Alt+X\n");
        ASSERT_GT(pid, 0);
        const bool keyed = snapshotCame("keyed");
        if (!keyed) ::kill(pid, SIGKILL);
        ASSERT_TRUE(keyed) << trelvik::test::fileBytes(root / "out.txt");
        ASSERT_EQ(::kill(pid, signalNumber), 0);
        const int status = waitFor(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
            << "status " << status << "\n"
            << trelvik::test::fileBytes(root / "out.txt");

        const std::string log = trelvik::test::fileBytes(station / "ms-log.txt");
        EXPECT_NE(log.find("12:05:00 p1  T EF2GH AB1CD 262626"), std::string::npos) << log;
        EXPECT_NE(log.find("PROGRAM ABORTED   @12:05:30"), std::string::npos) << log;
        expectTheContactRecord("120530", "1 own periods");
        EXPECT_EQ(lastKeyingValue(snaps / "keying.tsv"), 0) << "the key is up at the end";
        EXPECT_NE(trelvik::test::fileBytes(root / "out.txt").find("trelvik: ended by "),
                  std::string::npos);
    }
}

// The terminal front end on a clock started shortly before a period boundary: a contact in
// 15-second periods, and the terminal goes away (its window closed, the ssh link dropped)
// while the first own period is keyed.
TEST_F(RunEndings, TheTerminalGoneInAContactKeepsItsRecords) {
    int master = -1;
    const pid_t pid = trelvik::test::startContactTerminal(station, root, master);
    ASSERT_GE(pid, 0);
    trelvik::test::TerminalOutput terminal(master);
    std::string missing = trelvik::test::stepContactToItsReport(terminal, std::chrono::seconds(30));
    if (missing.empty() && !terminal.waitFor("XMIT", std::chrono::seconds(30))) missing = "XMIT";
    const std::string drawn = terminal.drawnTail();
    ::close(master);
    const int status = trelvik::test::statusWithin(pid, std::chrono::seconds(10));
    ASSERT_EQ(missing, "") << "the contact did not get to its first own period: no such text\n"
                           << drawn << "\n"
                           << trelvik::test::fileBytes(root / "err.txt");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP)
        << "status " << status << "\n"
        << trelvik::test::fileBytes(root / "err.txt");
    const std::string log = trelvik::test::fileBytes(station / "ms-log.txt");
    EXPECT_NE(log.find(" p1  T EF2GH AB1CD"), std::string::npos) << log;
    EXPECT_NE(log.find("PROGRAM ABORTED   @"), std::string::npos) << log;
    const trelvik::test::AdifFile adif =
        trelvik::test::readAdif(trelvik::test::fileBytes(station / "trelvik.adi"));
    ASSERT_TRUE(adif.ok) << adif.problem;
    ASSERT_EQ(adif.records.size(), 1u);
    EXPECT_EQ(adif.records[0].at("CALL"), "EF2GH");
    EXPECT_EQ(adif.records[0].at("QSO_DATE"), "20261224") << "the date of the clock given";
    // The label's cells that did not change are not drawn again, so the first XMIT seen may
    // be that of a later own period.
    const std::string comment = adif.records[0].at("COMMENT");
    EXPECT_EQ(comment.rfind("MS CW 1000 LPM, ", 0), 0u) << comment;
    EXPECT_GE(std::atoi(comment.c_str() + 16), 1) << comment;
}

// A second signal while the first one's end is still to come ends the process at once.
TEST_F(RunEndings, ASecondSignalEndsAtOnce) {
    const pid_t pid = start(std::string(CONTACT_START) + "snap keyed\nhold 60\nkey Alt+X\n");
    ASSERT_GT(pid, 0);
    const bool keyed = snapshotCame("keyed");
    if (!keyed) ::kill(pid, SIGKILL);
    ASSERT_TRUE(keyed);
    // Stopped, it cannot take its end in order; both signals wait for it to go on.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    const int status = waitFor(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGHUP) << WTERMSIG(status);
    EXPECT_EQ(trelvik::test::fileBytes(station / "ms-log.txt").find("PROGRAM ABORTED"),
              std::string::npos)
        << "no orderly end after the second signal";
}

// The sked editor opened from the operating screen meets a missing sked file: the error
// handler ends the run at once, and the contact's record is still written.
TEST_F(RunEndings, EndAtOnceInAContactKeepsItsRecord) {
    fs::remove(station / "MS-SKEDS.TXT");
    const pid_t pid = start(std::string(CONTACT_START) + "until 12:07:40\nkey S\nwait 1\n");
    ASSERT_GT(pid, 0);
    const int status = waitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << trelvik::test::fileBytes(root / "out.txt");
    EXPECT_NE(trelvik::test::fileBytes(root / "out.txt").find("File missing:"), std::string::npos)
        << trelvik::test::fileBytes(root / "out.txt");
    expectTheContactRecord("120740", "1 own periods");
    // ms-log.txt stays as the error left it: no end-of-run line.
    EXPECT_EQ(trelvik::test::fileBytes(station / "ms-log.txt").find("PROGRAM ABORTED"),
              std::string::npos);
}

}  // namespace
