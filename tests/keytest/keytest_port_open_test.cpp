// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a keying port never keys the transmitter: lines left high by whoever had the port
// before are low from the moment our descriptor exists.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "keytest/loopback_port.h"
#include "platform/keying/keying_line.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

constexpr int BOTH = TIOCM_DTR | TIOCM_RTS;

// Another descriptor on the same port, holding its lines as a previous program left them.
class PreviousHolder {
  public:
    explicit PreviousHolder(const std::string& device)
        : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~PreviousHolder() {
        if (fd_ >= 0) {
            int bits = 0;
            ::ioctl(fd_, TIOCMSET, &bits);
            ::close(fd_);
        }
    }
    bool usable() {
        int bits = 0;
        return fd_ >= 0 && ::ioctl(fd_, TIOCMGET, &bits) == 0;
    }
    void raiseBoth() {
        int bits = BOTH;
        ::ioctl(fd_, TIOCMSET, &bits);
    }
    int lines() const {
        int bits = 0;
        ::ioctl(fd_, TIOCMGET, &bits);
        return bits & BOTH;
    }

  private:
    int fd_ = -1;
};

TEST(KeyingPortOpen, LinesLeftHighAreLowOnceTheLineIsOpen) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;  // one test on the port at a time
    PreviousHolder previous(device);
    if (!previous.usable()) GTEST_SKIP() << device << " is absent or has no modem lines here";
    if (const std::string why = test::portTakenElsewhere(device); !why.empty()) {
        GTEST_SKIP() << why;
    }
    previous.raiseBoth();
    ASSERT_EQ(previous.lines(), BOTH) << "the port keeps what was set";
    {
        SerialKeyingLine line(device);
        EXPECT_EQ(line.failure(), "");
        EXPECT_EQ(line.readBack(), 0);
        EXPECT_EQ(previous.lines(), 0) << "seen from the other descriptor too";
        line.write(3);
        EXPECT_EQ(line.readBack(), BOTH) << "key down: both lines";
        line.write(0);
        EXPECT_EQ(line.readBack(), 0);
        line.write(3);
    }
    EXPECT_EQ(previous.lines(), 0) << "closing the line lifts the key";
}

TEST(KeyingPortOpen, SelfTestPortOpensLowAndKeysOnlyItsOutput) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;  // one test on the port at a time
    PreviousHolder previous(device);
    if (!previous.usable()) GTEST_SKIP() << device << " is absent or has no modem lines here";
    if (const std::string why = test::portTakenElsewhere(device); !why.empty()) {
        GTEST_SKIP() << why;
    }
    previous.raiseBoth();
    {
        SerialLoopbackPort port(device, modemLineBit("rts"), modemLineBit("cts"));
        EXPECT_EQ(previous.lines(), 0);
        ASSERT_TRUE(port.setOutput(true));
        EXPECT_EQ(previous.lines(), TIOCM_RTS);
    }
    EXPECT_EQ(previous.lines(), 0);
}

}  // namespace
}  // namespace trelvik
