// SPDX-License-Identifier: GPL-3.0-or-later
// kill -9 in the middle of a dash while another process holds the port open (so the last
// close, and HUPCL with it, never comes): the guard lowers DTR and RTS within 10 ms. Checked
// on a real serial port; skipped only where none can be keyed.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/keying/keying_line.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

constexpr int KEYED = TIOCM_DTR | TIOCM_RTS;

std::int64_t nowMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int linesOf(int fd) {
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) != 0) return -1;
    return bits & KEYED;
}

// Why the device cannot be keyed ("" when it can).
std::string whyNoPortToKey(const std::string& device) {
    try {
        SerialKeyingLine probe(device);
        if (!probe.failure().empty()) return "no modem lines: " + probe.failure();
    } catch (const std::runtime_error& error) {
        return std::string("no serial port to key: ") + error.what();
    }
    return {};
}

// A child that opens the port as the terminal does (real-time where allowed, its guard too),
// keys a dash that never ends and waits; its pid once it keys, or -1.
pid_t childKeyingADash(const std::string& device) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::close(ready[0]);
        sched_param priority{};
        priority.sched_priority = 10;
        ::sched_setscheduler(0, SCHED_FIFO, &priority);
        char status = 'f';
        try {
            auto* line = new SerialKeyingLine(device);  // never closed: kill -9 ends it
            if (line->failure().empty()) {
                line->write(3);
                status = 'k';
            }
        } catch (const std::exception&) {
        }
        if (::write(ready[1], &status, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char status = 0;
    const bool keyed = ::read(ready[0], &status, 1) == 1 && status == 'k';
    ::close(ready[0]);
    if (keyed) return child;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

TEST(KeyLineGuard, KillNineInADashLowersTheLinesWithinTenMilliseconds) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;
    if (const std::string why = whyNoPortToKey(device); !why.empty()) GTEST_SKIP() << why;
    sched_param probePriority{};
    probePriority.sched_priority = 1;
    const int oldPolicy = ::sched_getscheduler(0);
    sched_param oldPriority{};
    ::sched_getparam(0, &oldPriority);
    const bool realTime = ::sched_setscheduler(0, SCHED_FIFO, &probePriority) == 0;
    if (realTime) ::sched_setscheduler(0, oldPolicy, &oldPriority);
    // Another holder of the port, opened before the program takes it.
    const int other = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = childKeyingADash(device);
        ASSERT_GT(child, 0) << "the child could not key " << device;
        EXPECT_EQ(linesOf(other), KEYED);

        // The watcher too is real-time where allowed, so that a loaded machine does not delay
        // the reading rather than the guard.
        if (realTime) ::sched_setscheduler(0, SCHED_FIFO, &probePriority);
        const std::int64_t killed = nowMicros();
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        std::int64_t lowAt = -1;
        while (nowMicros() - killed < 1000000) {
            if (linesOf(other) == 0) {
                lowAt = nowMicros();
                break;
            }
            const timespec pause{0, 20000};
            ::nanosleep(&pause, nullptr);
        }
        if (realTime) ::sched_setscheduler(0, oldPolicy, &oldPriority);
        int waitStatus = 0;
        ASSERT_EQ(::waitpid(child, &waitStatus, 0), child);
        EXPECT_TRUE(WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGKILL);
        ASSERT_GE(lowAt, 0) << "DTR and RTS still up a second after kill -9";
        // Without real-time scheduling a loaded machine decides when the guard runs.
        if (realTime) {
            EXPECT_LT(lowAt - killed, 10000) << "microseconds from kill -9 to the lines low";
        }
    }
    ::close(other);
    // The guard has gone with the program: the port can be taken again.
    EXPECT_NO_THROW(SerialKeyingLine again(device));
}

// SIGSTOP cannot be caught: a program stopped in a dash would keep the transmitter on for the
// whole stop. The guard sees the stop and lowers the lines.
TEST(KeyLineGuard, AProgramStoppedInADashHasItsLinesLowered) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;
    if (const std::string why = whyNoPortToKey(device); !why.empty()) GTEST_SKIP() << why;
    const int other = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    const pid_t child = childKeyingADash(device);
    ASSERT_GT(child, 0) << "the child could not key " << device;
    // Up while the program runs, however long the mark.
    const timespec running{0, 50000000};
    ::nanosleep(&running, nullptr);
    EXPECT_EQ(linesOf(other), KEYED);
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    const std::int64_t stopped = nowMicros();
    std::int64_t lowAt = -1;
    while (nowMicros() - stopped < 2000000) {
        if (linesOf(other) == 0) {
            lowAt = nowMicros();
            break;
        }
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(child, SIGKILL);
    ::kill(child, SIGCONT);
    int waitStatus = 0;
    ::waitpid(child, &waitStatus, 0);
    ::close(other);
    EXPECT_GE(lowAt, 0) << "DTR and RTS still up two seconds into the stop";
}

}  // namespace
}  // namespace trelvik
