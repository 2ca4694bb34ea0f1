// SPDX-License-Identifier: GPL-3.0-or-later
// A program that ends in order on a signal: the signal lifts and holds the key, tells the
// program through endSignal() and a wake descriptor, and still ends the process by that signal
// when the program never gets to its end.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/keying/audio_keying_line.h"
#include "platform/keying/key_line_safety.h"
#include "platform/keying/keying_line.h"
#include "platform/rig/rig_thread.h"
#include "platform/time/clock.h"

namespace trelvik {
namespace {

// A rig that takes every command.
class WillingRig : public RigLink {
  public:
    std::string open() override { return {}; }
    std::string setPtt(bool) override { return {}; }
    std::string read(RigReading&) override { return {}; }
    void close() override {}
};

// A child that asks for the orderly end, keys a line down and, once the signal has come, keys
// it (and asks for PTT) again and reports what the lines, PTT and endSignal() say; then it never
// ends by itself.
pid_t startStuckChild(int& reportRead) {
    int report[2];
    if (::pipe(report) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        endRunsInOrderOnSignals();
        SimulatedClock clock(0);
        RecordingKeyingLine line(clock);
        AudioKeyingLine tone(clock, ToneShape{});
        ThreadedRig rig(std::make_unique<WillingRig>(), true);
        line.write(3);
        tone.write(3);
        const char ready = 'k';
        if (::write(report[1], &ready, 1) != 1) ::_exit(2);
        pollfd wake{endSignalWakeFd(), POLLIN, 0};
        while (::poll(&wake, 1, -1) != 1) {
        }
        // A keyer still inside its element keys both again.
        line.write(0);
        line.write(3);
        tone.write(0);
        tone.write(3);
        rig.setPtt(true);  // a period starting before the run's next step
        const std::string said =
            std::to_string(endSignal()) + " " +
            std::to_string(line.lastValue() + tone.lastValue() + (rig.pttAsked() ? 1 : 0)) + "\n";
        if (::write(report[1], said.data(), said.size()) < 0) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(report[1]);
    reportRead = report[0];
    return pid;
}

std::string readSome(int fd) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1) return "";
    char text[64];
    const ssize_t got = ::read(fd, text, sizeof text);
    return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : "";
}

TEST(OrderlyEndSignal, TheKeyIsHeldUpAndAnEndThatNeverComesEndsByTheSignal) {
    int report = -1;
    const pid_t child = startStuckChild(report);
    ASSERT_GT(child, 0);
    ASSERT_EQ(readSome(report), "k");
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    EXPECT_EQ(readSome(report), std::to_string(SIGTERM) + " 0\n")
        << "the signal is told, the lines stay up and PTT off";
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto took = std::chrono::steady_clock::now() - sent;
    ::close(report);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // The grace is an alarm: it can come late on a busy machine, never early.
    EXPECT_GE(took, std::chrono::milliseconds(ORDERLY_END_SECONDS * 1000 - 50));
}

TEST(OrderlyEndSignal, ASecondSignalEndsTheProcessAtOnce) {
    int report = -1;
    const pid_t child = startStuckChild(report);
    ASSERT_GT(child, 0);
    ASSERT_EQ(readSome(report), "k");
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ASSERT_EQ(readSome(report), std::to_string(SIGTERM) + " 0\n");
    ASSERT_EQ(::kill(child, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(report);
    // The alarm would have ended it by the first signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

}  // namespace
}  // namespace trelvik
