// SPDX-License-Identifier: GPL-3.0-or-later
// The keying device goes away while the line is keyed (a USB adapter pulled out): the line
// reports it once, stays up and keeps taking writes without keying.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/keying/keying_line.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

TEST(KeyingDeviceRemoved, LineFailsOnceAndStaysUp) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;
    std::unique_ptr<SerialKeyingLine> line;
    try {
        line = std::make_unique<SerialKeyingLine>(device);
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << "no serial port to key: " << error.what();
    }
    if (!line->failure().empty()) {
        GTEST_SKIP() << "serial port without modem lines: " << line->failure();
    }
    line->write(3);
    ASSERT_EQ(line->readBack(), TIOCM_DTR | TIOCM_RTS);
    // The device vanishes under the open descriptor: it no longer answers modem calls.
    const int gone = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(gone, 0);
    ASSERT_EQ(::dup2(gone, line->descriptor()), line->descriptor());
    ::close(gone);

    line->write(0);
    const std::string reason = line->failure();
    EXPECT_NE(reason.find(device), std::string::npos) << reason;
    EXPECT_EQ(line->lastValue(), 0);
    EXPECT_EQ(line->descriptor(), -1) << "the dead descriptor is closed";
    for (int value : {3, 0, 3}) {
        line->write(value);
        EXPECT_EQ(line->lastValue(), 0) << "a failed line never keys";
    }
    EXPECT_EQ(line->failure(), reason) << "the first reason is kept";
    EXPECT_EQ(line->readBack(), -1);
    // Pulling the descriptor closed the port while keyed; a port that keeps its lines on
    // close (the system console) is lowered here for the next test.
    const int port = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (port >= 0) {
        int bits = 0;
        ::ioctl(port, TIOCMSET, &bits);
        ::close(port);
    }
}

}  // namespace
}  // namespace trelvik
