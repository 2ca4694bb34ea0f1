// SPDX-License-Identifier: GPL-3.0-or-later
// The real trelvik binary ended other than by the operator in the middle of a contact: by a
// signal from outside, and by the error handler's end at once. Each keeps what a normal end
// writes: the end-of-run lines of ms-log.txt (a signal) and the contact's ADIF record.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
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

// The characters the program drew on its terminal, its control sequences left out: a text
// drawn in several colours reads whole.
std::string drawnText(const std::string& output) {
    std::string text;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] != '\x1b') {
            text += output[i];
            continue;
        }
        if (++i >= output.size()) break;
        if (output[i] == '[') {
            while (++i < output.size() && (output[i] < 0x40 || output[i] > 0x7e)) {
            }
        } else if (output[i] == '(' || output[i] == ')') {
            ++i;
        }
    }
    return text;
}

// Reads what the program draws on its terminal, answering nothing, and waits for texts in it.
class TerminalOutput {
  public:
    explicit TerminalOutput(int master) : master_(master) {}
    // Whether text came within the time; the output is read on meanwhile, so the program's
    // writes never wait.
    bool waitFor(const std::string& text, std::chrono::seconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            const std::size_t at = drawnText(output_).find(text, from_);
            if (at != std::string::npos) {
                from_ = at + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) return false;
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 50) == 1) {
                char chunk[4096];
                const ssize_t got = ::read(master_, chunk, sizeof chunk);
                if (got <= 0) return false;
                output_.append(chunk, static_cast<std::size_t>(got));
            }
        }
    }
    void type(const std::string& keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    std::string drawn() const { return drawnText(output_); }

  private:
    int master_;
    std::string output_;
    std::size_t from_ = 0;  // in the drawn text: texts waited for later come after this
};

// The terminal front end on the real clock: a contact in 15-second periods, and the terminal
// goes away (its window closed, the ssh link dropped) while the first own period is keyed.
TEST_F(RunEndings, TheTerminalGoneInAContactKeepsItsRecords) {
    int master = -1;
    const std::string program = std::string(TRELVIK_BINARY_DIR) + "/trelvik";
    const std::string noPort = (root / "no-port").string();
    // The text screens, so every text stands as text on the terminal.
    std::string setup = trelvik::test::fileBytes(station / "SETUP.PAR");
    const std::size_t display = setup.find("\r\nVGA\r\n");
    ASSERT_NE(display, std::string::npos);
    setup.replace(display + 2, 3, "CGA");
    std::ofstream(station / "SETUP.PAR", std::ios::binary) << setup;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(station.c_str()) != 0) _exit(120);
        const int err = open((root / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        setenv("TERM", "xterm", 1);
        execl(program.c_str(), program.c_str(), "--frontend", "tty", "--com1", noPort.c_str(),
              static_cast<char*>(nullptr));
        _exit(122);
    }
    TerminalOutput terminal(master);
    std::string missing;
    const auto stepped = [&](const std::string& text, const std::string& keys) {
        const bool came = terminal.waitFor(text, std::chrono::seconds(30));
        if (came) terminal.type(keys);
        if (!came) missing = text;
        return came;
    };
    // The parameter screen: period 2.5 -> 5 -> 0.25 minutes, accepted; the partner, I start.
    const bool contact = stepped("MS CW <M>", "M") && stepped("STARTING", "\x1bOA\x1bOA\r") &&
                         stepped("5.00", "\r") && stepped("0.25", "\x1bOB\x1bOB\r") &&
                         stepped("DO I START", "y") && stepped("SELECT F1", "\x1bOP") &&
                         stepped("CALL:?", "EF2GH\r") && stepped("EF2GH AB1CD", "\x1bOQ") &&
                         stepped("REPORT:?", "26") && stepped("XMIT", "");
    const std::string drawn = terminal.drawn();
    ::close(master);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(contact) << "the contact did not get to its first own period: no \"" << missing
                         << "\" on the terminal\n"
                         << drawn.substr(drawn.size() - std::min<std::size_t>(drawn.size(), 2000))
                         << "\n"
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
