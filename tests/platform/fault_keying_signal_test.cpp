// SPDX-License-Identifier: GPL-3.0-or-later
// A keying process stopped by SIGTERM, SIGHUP or SIGINT lifts the key in its signal handler
// before the signal ends it, checked on a real serial port. (kill -9 is left to HUPCL at the
// port's last close: the terminal's keying safety test.)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/keying/key_line_safety.h"
#include "platform/keying/keying_line.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

constexpr int KEYED = TIOCM_DTR | TIOCM_RTS;

// Reads the port's lines: from the driver's table where it can, else through a descriptor
// opened before any keying (a later open would raise the lines itself).
class PortLines {
  public:
    explicit PortLines(const std::string& device) : device_(device) {
        if (test::driverTableLines(device) < 0) {
            fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    ~PortLines() {
        if (fd_ >= 0) ::close(fd_);
    }
    PortLines(const PortLines&) = delete;
    PortLines& operator=(const PortLines&) = delete;
    bool readable() { return read() >= 0; }
    int read() {
        if (fd_ < 0) return test::driverTableLines(device_);
        int bits = 0;
        if (::ioctl(fd_, TIOCMGET, &bits) != 0) return -1;
        return bits & KEYED;
    }

  private:
    std::string device_;
    int fd_ = -1;
};

// Leaves the port unkeyed whatever a test did to it.
void lowerLines(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    int bits = 0;
    ::ioctl(fd, TIOCMSET, &bits);
    ::close(fd);
}

// A child that installs the program's signal handlers, opens the line, keys it down and waits
// to be stopped. Returns its pid once it has keyed, else -1 (the child is reaped).
pid_t startKeyingChild(const std::string& device) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        installKeyLineSignalHandlers();
        char status = 'f';
        try {
            auto* line = new SerialKeyingLine(device);  // never closed: the signal ends it
            if (line->failure().empty()) {
                line->write(3);
                status = 'k';
            }
        } catch (const std::exception&) {
        }
        if (::write(ready[1], &status, 1) != 1 || status != 'k') ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char status = 'f';
    pollfd wait{ready[0], POLLIN, 0};
    if (pid < 0 || ::poll(&wait, 1, 10000) != 1 || ::read(ready[0], &status, 1) != 1 ||
        status != 'k') {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(ready[0]);
        return -1;
    }
    ::close(ready[0]);
    return pid;
}

class KeyingKilled : public ::testing::Test {
  protected:
    void SetUp() override {
        device = test::serialTestDevice();
        if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
        lock = std::make_unique<test::SerialPortLock>();
        try {
            SerialKeyingLine probe(device);
            if (!probe.failure().empty()) {
                GTEST_SKIP() << "serial port without modem lines: " << probe.failure();
            }
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << "no serial port to key: " << error.what();
        }
    }
    void TearDown() override {
        if (!device.empty()) lowerLines(device);
    }
    std::unique_ptr<test::SerialPortLock> lock;
    std::string device;
};

TEST_F(KeyingKilled, SignalsLiftTheKeyBeforeTheProcessEnds) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(signalNumber));
        PortLines lines(device);
        ASSERT_TRUE(lines.readable()) << "cannot read the modem lines of " << device;
        const pid_t child = startKeyingChild(device);
        ASSERT_GT(child, 0) << "the child could not key " << device;
        EXPECT_EQ(lines.read(), KEYED) << "the child keyed the line down";
        ASSERT_EQ(::kill(child, signalNumber), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
            << "the signal's own action ends the process after the handler";
        EXPECT_EQ(lines.read(), 0) << "DTR and RTS are low after " << ::strsignal(signalNumber);
    }
}

}  // namespace
}  // namespace trelvik
