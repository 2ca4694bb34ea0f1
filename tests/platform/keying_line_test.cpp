// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keying/keying_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/files/files.h"
#include "platform/time/clock.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

// Edge times are relative to the line's creation: the 777 us waited before it do not show, so the
// first edge is at 0 and the second, after a 6000 us wait, at 6000.
TEST(RecordingKeyingLine, EdgesInSteadyTimeAndTsv) {
    SimulatedClock clock(1000000000);
    clock.waitMicros(777);
    RecordingKeyingLine line(clock);
    line.write(3);
    clock.waitMicros(6000);
    line.write(0);
    EXPECT_EQ(line.lastValue(), 0);
    ASSERT_EQ(line.edges().size(), 2u);
    EXPECT_EQ(line.edges()[0].micros, 0) << "counted from the line's creation";
    EXPECT_EQ(line.edges()[1].micros, 6000);

    // The process id in the name keeps test runs going on at the same time from writing each
    // other's file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("trelvik-keying-" + std::to_string(::getpid()) + ".tsv");
    ASSERT_TRUE(line.writeTsv(path.string()));
    std::string text;
    ASSERT_EQ(readWholeFile(path, text), 0);
    EXPECT_EQ(text, "0\t3\n6000\t0\n");
    std::filesystem::remove(path);

    // With an explicit origin of 0 the same clock gives 777 + 6000 = 6777. The 1000000000 passed
    // to the clock's constructor does not enter into steady time.
    RecordingKeyingLine fromStart(clock, 0);
    fromStart.write(3);
    EXPECT_EQ(fromStart.edges()[0].micros, 6777);
}

// A device that cannot be opened throws from the constructor, while one that opens but cannot be
// keyed leaves its reason in failure(), as the pty test shows. Callers have to handle both.
TEST(SerialKeyingLine, MissingDeviceThrowsNamingIt) {
    try {
        SerialKeyingLine line("/dev/trelvik-no-such-port");
        FAIL() << "opened a missing device";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/dev/trelvik-no-such-port"), std::string::npos);
    }
}

// A pty is a terminal but has no modem lines: the line reports the failure once and stays up.
TEST(SerialKeyingLine, PtyWithoutModemLinesFailsSafely) {
    // The slave side can be opened only after grantpt and unlockpt, so these steps come before the
    // line is built on its name.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string device = ::ptsname(master);
    {
        // The inner scope destroys the line before the master is closed; closing the master first
        // would hang up the terminal under a live line.
        SerialKeyingLine line(device);
        if (line.failure().empty()) {
            // This kernel's ptys take the modem calls: then they must work as on a port.
            line.write(3);
            EXPECT_EQ(line.lastValue(), 3);
            line.write(0);
            EXPECT_EQ(line.lastValue(), 0);
        } else {
            EXPECT_NE(line.failure().find(device), std::string::npos) << line.failure();
            EXPECT_EQ(line.descriptor(), -1);
            const std::string first = line.failure();
            line.write(3);
            EXPECT_EQ(line.lastValue(), 0) << "a failed line never keys";
            EXPECT_EQ(line.failure(), first) << "the first reason is kept";
            EXPECT_EQ(line.readBack(), -1);
        }
        // Nothing is expected after this call: it has to get through with this line still alive,
        // whether it failed or not.
        forceAllKeyingLinesUp();
    }
    ::close(master);
}

TEST(SerialKeyingLine, RealPortKeysDtrAndRtsTogether) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    const test::SerialPortLock lock;  // the port is shared with the other keying tests
    std::unique_ptr<SerialKeyingLine> line;
    try {
        line = std::make_unique<SerialKeyingLine>(device);
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << "no serial port to key: " << error.what();
    }
    if (!line->failure().empty()) {
        GTEST_SKIP() << "serial port without modem lines: " << line->failure();
    }
    EXPECT_EQ(line->readBack(), 0) << "opening leaves both lines low";
    line->write(3);
    // The value 3 raises both outputs, but readBack() answers in the modem bits of ioctl, so it is
    // compared with the TIOCM mask and not with 3.
    EXPECT_EQ(line->readBack(), TIOCM_DTR | TIOCM_RTS);
    line->write(0);
    EXPECT_EQ(line->readBack(), 0);
    // Keyed again first, because after the write of 0 the lines are already low and the forced
    // release would prove nothing.
    line->write(3);
    forceAllKeyingLinesUp();
    EXPECT_EQ(line->readBack(), 0) << "the signal-safe path lifts the key";
    // A forced release is not counted as a failure of the line.
    EXPECT_TRUE(line->failure().empty());
}

// Writing is accepted without effect: lastValue() stays 0, so a caller sees that nothing was
// keyed, and the reason comes back word for word.
TEST(UnavailableKeyingLine, KeysNothingAndSaysWhy) {
    UnavailableKeyingLine line("cannot open /dev/ttyUSB0: No such file or directory");
    line.write(3);
    EXPECT_EQ(line.lastValue(), 0);
    EXPECT_EQ(line.failure(), "cannot open /dev/ttyUSB0: No such file or directory");
}

}  // namespace
}  // namespace trelvik
