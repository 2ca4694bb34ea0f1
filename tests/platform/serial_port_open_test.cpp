// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a keying port: for one program at a time, naming the holder otherwise; the speed
// left at B0 on a port that is not a console; a console's settings never touched.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/keying/keying_line.h"
#include "platform/keying/serial_port_open.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

// A pseudo-terminal pair; the slave's name is the "port".
class Pty {
  public:
    // The slave can be opened only after grantpt and unlockpt have succeeded on the master. If any
    // step fails the name stays empty, which the tests assert against first. O_NOCTTY keeps the
    // terminal from becoming the controlling one of the test process.
    Pty() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            device = ::ptsname(master_);
        }
    }
    ~Pty() {
        if (master_ >= 0) ::close(master_);
    }
    // A copy would close the same master descriptor a second time.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    std::string device;

  private:
    int master_ = -1;
};

// Returns the text of the refusal, or an empty string if the port could be opened. A successful
// open is closed at once, so asking does not itself keep the port in use.
std::string inUseMessage(const std::string& device) {
    try {
        const int fd = openPortExclusively(device);
        ::close(fd);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(SerialPortOpen, ASecondOpenIsRefusedNamingTheDeviceAndTheHolder) {
    Pty pty;
    ASSERT_FALSE(pty.device.empty());
    // Held by this process.
    const int first = openPortExclusively(pty.device);
    // The refusal applies within one process too, so the holder named here is the test itself.
    EXPECT_EQ(inUseMessage(pty.device),
              pty.device + " is in use by process " + std::to_string(::getpid()));
    ::close(first);
    EXPECT_EQ(inUseMessage(pty.device), "") << "free again once closed";

    // Held by another process.
    int ready[2];
    // The child writes one byte once it holds the port, and the parent reads it before checking.
    // Without this the parent could try the port before the child had opened it.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    // The child must never return into the test runner, or the remaining tests would run twice. It
    // leaves through _exit or by being killed.
    if (holder == 0) {
        ::close(ready[0]);
        try {
            // The returned descriptor is deliberately left open: the child holds the port until it
            // dies.
            openPortExclusively(pty.device);
        } catch (...) {
            ::_exit(2);
        }
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        // pause returns after a handled signal, hence the loop.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so if the child fails early, read returns 0 and the
    // assertion fails instead of waiting for ever.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(inUseMessage(pty.device),
              pty.device + " is in use by process " + std::to_string(holder));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // A killed process has its descriptors closed by the kernel, and waitpid has confirmed its
    // end, so the port must be free again.
    EXPECT_EQ(inUseMessage(pty.device), "");
}

TEST(SerialPortOpen, AKeyingLineOnAPortInUseGoesUnkeyedWithTheMessage) {
    // What the program does with the message: the line is unavailable and says why.
    Pty pty;
    ASSERT_FALSE(pty.device.empty());
    const int held = openPortExclusively(pty.device);
    try {
        SerialKeyingLine line(pty.device);
        FAIL() << "opened a port in use";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(pty.device + " is in use by process"),
                  std::string::npos)
            << error.what();
    }
    ::close(held);
}

TEST(SerialPortOpen, APortThatIsNotAConsoleIsLeftAtSpeedZero) {
    Pty pty;
    ASSERT_FALSE(pty.device.empty());
    EXPECT_FALSE(isConsoleDevice(pty.device));
    {
        const int fd = openPortExclusively(pty.device);
        termios before{};
        ASSERT_EQ(::tcgetattr(fd, &before), 0);
        // Without a speed other than B0 at the start, the check for B0 at the end would prove
        // nothing.
        ASSERT_NE(cfgetospeed(&before), B0) << "a fresh pty has a speed";
        EXPECT_EQ(quietPortSettings(fd, pty.device), 0);
        ::close(fd);
    }
    // The next open finds B0 and HUPCL: the kernel raises no line at it.
    const int again = ::open(pty.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(again, 0);
    // The master in pty has stayed open, so this is still the same terminal, with the settings the
    // closed descriptor left behind.
    termios after{};
    ASSERT_EQ(::tcgetattr(again, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), B0);
    EXPECT_EQ(cfgetispeed(&after), B0);
    EXPECT_NE(after.c_cflag & HUPCL, 0u);
    ::close(again);
}

TEST(SerialPortOpen, AConsolePortKeepsEveryLineSetting) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;
    if (!isConsoleDevice(device)) GTEST_SKIP() << device << " is not a console here";
    if (const std::string why = test::portTakenElsewhere(device); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // This descriptor stays open while the keying line comes and goes, so both readings are taken
    // through it and the port sees no last close in between.
    const int probe = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) GTEST_SKIP() << "cannot open " << device << ": " << std::strerror(errno);
    termios before{};
    ASSERT_EQ(::tcgetattr(probe, &before), 0);
    {
        // The inner scope destroys the line before the second reading, so a setting changed while
        // opening, writing or closing would show up.
        SerialKeyingLine line(device);
        line.write(3);
        line.write(0);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(probe, &after), 0);
    ::close(probe);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
}

}  // namespace
}  // namespace trelvik
