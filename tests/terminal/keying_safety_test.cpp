// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/keying/keying_line.h"
#include "platform/keying/serial_port_open.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

constexpr int KEYED = TIOCM_DTR | TIOCM_RTS;

// Polls the driver's table for up to a second (another test may hold or key the port for a
// moment).
bool tableShows(const std::string& device, int lines) {
    for (int i = 0; i < 1000; ++i) {
        if (test::driverTableLines(device) == lines) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(KeyingSafety, KillInTheMiddleOfADashLeavesTheLinesLow) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;  // one test on the port at a time
    if (test::driverTableLines(device) < 0) {
        GTEST_SKIP() << "the serial driver reports no lines of " << device;
    }
    // A port that is the system console is never shut down, so closing it drops nothing.
    if (isConsoleDevice(device)) GTEST_SKIP() << device << " is the system console here";
    try {
        SerialKeyingLine probe(device);
        if (!probe.failure().empty()) GTEST_SKIP() << probe.failure();
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << error.what();
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SerialKeyingLine line(device);
        line.write(3);  // a dash that never ends
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) _exit(2);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_TRUE(tableShows(device, KEYED))
        << "the child keyed the line: " << test::driverTableLines(device);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(tableShows(device, 0))
        << "DTR and RTS after kill -9: " << test::driverTableLines(device);
}

}  // namespace
}  // namespace trelvik
