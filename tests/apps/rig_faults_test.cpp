// SPDX-License-Identifier: GPL-3.0-or-later

// The real trelvik binary in a contact through a faulty relay in front of a real rigctld, its
// PTT asked by rigctl as any other client would: a connection dropped in a transmit period, a
// rigctld restarted there, a rig that answers seconds late, and a rig that hangs at the end.
// Each prints the figures it measured.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "testing/file_bytes.h"
#include "testing/rig_relay.h"
#include "testing/rigctld.h"
#include "testing/station_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using trelvik::test::RigRelay;

// A contact of AB1CD with EF2GH; own periods from 12:05:00 (to 12:07:30) and 12:10:00.
constexpr const char* FAULTS_CONTACT_OPENING =
    "key M\nwait 1\nkey Enter\nkey Y\nkey F1\ntype EF2GH\nkey Enter\nkey F2\ntype 26\n";

struct Samples {
    int on = 0;
    int off = 0;
    int silent = 0;
};

class RigFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        root = fs::temp_directory_path() / ("trelvik-rigfaults-" + std::to_string(seed()));
        station = root / "station";
        snaps = root / "snaps";
        ASSERT_TRUE(trelvik::test::makeStationWithCall(station, "AB1CD"));
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        fs::remove_all(root);
    }

    void start(const std::string& script, const std::string& rigPort) {
        std::ofstream(station / "trelvik.conf")
            << "rig = 2\nrig-port = " << rigPort << "\nptt = rig\n";
        std::ofstream(root / "script.txt") << script;
        pid_ = trelvik::test::startInStation(
            station, root / "out.txt",
            {"trelvik", "--frontend", "headless", "--clock", "2026-12-24T12:04:00", "--script",
             (root / "script.txt").string(), "--snap-dir", snaps.string()});
        ASSERT_GT(pid_, 0);
    }
    // Whether the run got to the snapshot within a minute (it is written whole, by a rename).
    bool reached(const std::string& name) {
        const auto until = std::chrono::steady_clock::now() + 1min;
        while (std::chrono::steady_clock::now() < until) {
            if (fs::exists(snaps / (name + ".txt"))) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // The run's exit status; it is killed when it has not ended within a minute.
    int ended() {
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + 1min;
        while (::waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        pid_ = -1;
        return status;
    }
    // rigctld's PTT asked every tenth of a second for that long, printed as the figure of what.
    Samples sample(const trelvik::test::Rigctld& rigctld, std::chrono::milliseconds span,
                   const std::string& what) {
        Samples samples;
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            const int ptt = trelvik::test::pttByRigctl(rigctld.port());
            (ptt == 1 ? samples.on : ptt == 0 ? samples.off : samples.silent)++;
            std::this_thread::sleep_for(100ms);
        }
        figure(what, samples);
        return samples;
    }
    // How long after now rigctld's PTT is on; -1 when not within the time.
    double secondsUntilOn(const trelvik::test::Rigctld& rigctld, std::chrono::seconds within) {
        const auto from = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - from < within) {
            if (trelvik::test::pttByRigctl(rigctld.port()) == 1) {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - from)
                    .count();
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1.0;
    }
    pid_t running() const { return pid_; }
    static void figure(const std::string& what, const Samples& samples) {
        std::cout << "[figure] " << what << ": PTT on in " << samples.on << " of "
                  << samples.on + samples.off + samples.silent << " rigctl polls\n";
    }

    fs::path root;
    fs::path station;
    fs::path snaps;

  private:
    pid_t pid_ = -1;
};

constexpr const char* THROUGH_A_RECEIVE_PERIOD =
    "until 12:05:30\nsnap tx\nhold 8\nuntil 12:08:00\nsnap rx\nhold 5\nkey Alt+X\n";

TEST_F(RigFaults, AConnectionDroppedInATransmitPeriodIsMadeAgain) {
    trelvik::test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    RigRelay relay(rigctld.port());
    start(std::string(FAULTS_CONTACT_OPENING) + THROUGH_A_RECEIVE_PERIOD, relay.address());
    ASSERT_TRUE(reached("tx")) << trelvik::test::fileBytes(root / "out.txt");
    ASSERT_EQ(trelvik::test::pttByRigctl(rigctld.port()), 1);
    relay.dropConnections();
    const auto until = std::chrono::steady_clock::now() + 6s;
    while (relay.connections() < 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_GE(relay.connections(), 2) << "a new connection";
    ASSERT_TRUE(reached("rx"));
    const Samples receiving = sample(rigctld, 3s, "dropped connection, the receive period after");
    EXPECT_EQ(receiving.on, 0);
    EXPECT_EQ(ended(), 0) << trelvik::test::fileBytes(root / "out.txt");
    const Samples after = sample(rigctld, 2s, "dropped connection, after the end");
    EXPECT_EQ(after.on, 0);
    EXPECT_EQ(after.off, after.on + after.off + after.silent);
}

TEST_F(RigFaults, PttIsBackOnAfterARigctldRestartInATransmitPeriod) {
    trelvik::test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    start(std::string(FAULTS_CONTACT_OPENING) + THROUGH_A_RECEIVE_PERIOD, rigctld.address());
    ASSERT_TRUE(reached("tx")) << trelvik::test::fileBytes(root / "out.txt");
    ASSERT_EQ(trelvik::test::pttByRigctl(rigctld.port()), 1);
    rigctld.restart();
    ASSERT_TRUE(rigctld.started());
    const double backOn = secondsUntilOn(rigctld, 6s);
    std::cout << "[figure] rigctld restarted in a transmit period: PTT back on after " << backOn
              << " s\n";
    EXPECT_GE(backOn, 0.0);
    ASSERT_TRUE(reached("rx"));
    const Samples receiving = sample(rigctld, 3s, "rigctld restarted, the receive period after");
    EXPECT_EQ(receiving.on, 0);
    EXPECT_EQ(ended(), 0) << trelvik::test::fileBytes(root / "out.txt");
    const Samples after = sample(rigctld, 2s, "rigctld restarted, after the end");
    EXPECT_EQ(after.on, 0);
}

// The rig answers ten seconds late from just before the first own period: a PTT on that timed
// out is not carried out in the receive period after it, nor repeated into a queue.
TEST_F(RigFaults, ARigThatAnswersLateNeverTransmitsInAReceivePeriod) {
    trelvik::test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    RigRelay relay(rigctld.port());
    start(std::string(FAULTS_CONTACT_OPENING) +
              "until 12:04:59\nsnap late\nhold 2\nuntil 12:08:00\nsnap rx\nhold 15\nkey Alt+X\n",
          relay.address());
    ASSERT_TRUE(reached("late")) << trelvik::test::fileBytes(root / "out.txt");
    relay.setMode(RigRelay::Mode::DELAY, 10s);
    ASSERT_TRUE(reached("rx"));
    const Samples receiving =
        sample(rigctld, 12s, "rig answering 10 s late, the receive period after");
    EXPECT_EQ(receiving.on, 0);
    relay.setMode(RigRelay::Mode::PASS);
    EXPECT_EQ(ended(), 0) << trelvik::test::fileBytes(root / "out.txt");
    const Samples after = sample(rigctld, 2s, "rig answering 10 s late, after the end");
    EXPECT_EQ(after.on, 0);
}

// The rig's connection hangs in a transmit period and the run ends there: the guard's own
// connection takes PTT off; when that cannot reach the rig either, the run says so.
TEST_F(RigFaults, AtAnEndTheRigDidNotConfirmTheGuardTakesPttOffOrTheRunSaysSo) {
    const struct {
        const char* name;
        bool bySignal;
        bool guardGetsThrough;
    } cases[] = {
        {"Alt+X", false, true},
        {"SIGTERM", true, true},
        {"Alt+X, the rig gone for the guard too", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trelvik::test::Rigctld rigctld;
        TRELVIK_NEED_RIGCTLD(rigctld);
        RigRelay relay(rigctld.port());
        fs::remove_all(snaps);
        fs::remove(station / "ms-log.txt");
        start(std::string(FAULTS_CONTACT_OPENING) + "until 12:05:30\nsnap tx\nhold " +
                  (c.bySignal ? "30" : "2") + "\nkey Alt+X\n",
              relay.address());
        ASSERT_TRUE(reached("tx")) << trelvik::test::fileBytes(root / "out.txt");
        ASSERT_EQ(trelvik::test::pttByRigctl(rigctld.port()), 1);
        relay.stallConnections();
        if (!c.guardGetsThrough) relay.setMode(RigRelay::Mode::BLACKHOLE);
        if (c.bySignal) ::kill(running(), SIGTERM);
        const int status = ended();
        const std::string out = trelvik::test::fileBytes(root / "out.txt");
        if (c.bySignal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << out;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        }
        const bool told =
            out.find("trelvik: RIG: PTT could not be confirmed off") != std::string::npos;
        const bool logged = trelvik::test::fileBytes(station / "ms-log.txt").find("PTT NOT OFF") !=
                            std::string::npos;
        const Samples after =
            sample(rigctld, 2s, std::string("hung rig, ended by ") + c.name + ", after the end");
        if (c.guardGetsThrough) {
            EXPECT_EQ(after.on, 0);
            EXPECT_FALSE(told) << out;
            EXPECT_FALSE(logged);
        } else {
            EXPECT_GT(after.on, 0) << "rigctld still transmits, as the run says";
            EXPECT_TRUE(told) << out;
            EXPECT_TRUE(logged) << trelvik::test::fileBytes(station / "ms-log.txt");
        }
    }
}

// The process state letter of /proc/PID/stat ('T' stopped); '?' when it cannot be read.
char processState(pid_t pid) {
    const std::string stat = trelvik::test::fileBytes("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

bool becomes(pid_t pid, char state) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (processState(pid) != state && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    return processState(pid) == state;
}

// SIGTSTP in a transmit period (kill -TSTP, a job-control shell): PTT off and the line up
// before the process stops; after SIGCONT nothing more of that period is keyed, and the next
// own period keys and has PTT again.
TEST_F(RigFaults, AStopInATransmitPeriodTakesPttOffAndTheRunGoesOnAtTheNextPeriod) {
    trelvik::test::Rigctld rigctld;
    TRELVIK_NEED_RIGCTLD(rigctld);
    start(std::string(FAULTS_CONTACT_OPENING) +
              "until 12:05:30\nsnap tx\nhold 8\nuntil 12:10:30\nsnap tx2\nhold 3\nkey Alt+X\n",
          rigctld.address());
    ASSERT_TRUE(reached("tx")) << trelvik::test::fileBytes(root / "out.txt");
    ASSERT_EQ(trelvik::test::pttByRigctl(rigctld.port()), 1);
    ASSERT_EQ(::kill(running(), SIGTSTP), 0);
    ASSERT_TRUE(becomes(running(), 'T'));
    const Samples stopped = sample(rigctld, 1s, "SIGTSTP in a transmit period, while stopped");
    EXPECT_EQ(stopped.on, 0);
    ASSERT_EQ(::kill(running(), SIGCONT), 0);
    ASSERT_TRUE(becomes(running(), 'S') || processState(running()) == 'R');
    const Samples continued =
        sample(rigctld, 2s, "SIGTSTP in a transmit period, after SIGCONT in the same period");
    EXPECT_EQ(continued.on, 0);
    ASSERT_TRUE(reached("tx2"));
    EXPECT_EQ(trelvik::test::pttByRigctl(rigctld.port()), 1) << "the next own period";
    EXPECT_EQ(ended(), 0) << trelvik::test::fileBytes(root / "out.txt");
    EXPECT_EQ(trelvik::test::pttByRigctl(rigctld.port()), 0);
    // Micros from 12:04:00: the stop within the hold at 12:05:30 (the program's clock stands
    // still in it, after the elements keyed up to it), the next own period from 12:10:00.
    std::istringstream keying(trelvik::test::fileBytes(snaps / "keying.tsv"));
    long long micros = 0;
    int value = 0;
    int downBetween = 0;
    int downAfter = 0;
    while (keying >> micros >> value) {
        if (value == 0) continue;
        if (micros > 91000000 && micros < 360000000) ++downBetween;
        if (micros >= 360000000) ++downAfter;
    }
    EXPECT_EQ(downBetween, 0) << "nothing of the stopped period is keyed after SIGCONT";
    EXPECT_GT(downAfter, 0);
}

}  // namespace
