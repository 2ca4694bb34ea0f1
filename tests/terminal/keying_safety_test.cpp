#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/keying/keying_line.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

// The modem lines of ttyS0 as the serial driver reports them, without opening the port (an
// open would raise them); "" when the report cannot be read.
std::string reportedLines() {
    std::ifstream in("/proc/tty/driver/serial");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("0:", 0) == 0) return line;
    }
    return {};
}

// A port that is the system console is never shut down, so closing it drops nothing.
bool isConsole(const std::string& name) {
    std::ifstream in("/proc/consoles");
    std::string word;
    while (in >> word) {
        if (word == name) return true;
    }
    return false;
}

bool keyed(const std::string& report) {
    return report.find("RTS") != std::string::npos && report.find("DTR") != std::string::npos;
}

// Polls the report for up to a second (another test may hold or key the port for a moment).
bool reportShows(bool wantKeyed) {
    for (int i = 0; i < 1000; ++i) {
        if (keyed(reportedLines()) == wantKeyed) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(KeyingSafety, KillInTheMiddleOfADashLeavesTheLinesLow) {
    const test::SerialPortLock lock;  // one test on the port at a time
    if (reportedLines().find("uart:unknown") != std::string::npos || reportedLines().empty()) {
        GTEST_SKIP() << "no serial port report to observe";
    }
    if (isConsole("ttyS0")) GTEST_SKIP() << "ttyS0 is the system console here";
    try {
        SerialKeyingLine probe("/dev/ttyS0");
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
        SerialKeyingLine line("/dev/ttyS0");
        line.write(3);  // a dash that never ends
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) _exit(2);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_TRUE(reportShows(true)) << "the child keyed the line: " << reportedLines();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(reportShows(false)) << "DTR and RTS after kill -9: " << reportedLines();
}

}  // namespace
}  // namespace trelvik
