// SPDX-License-Identifier: GPL-3.0-or-later
// The keying self-test against the port model and against the test serial port.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "keytest/keying_self_test.h"
#include "keytest/loopback_port.h"
#include "platform/display/render.h"
#include "platform/display/screen.h"
#include "platform/time/clock.h"
#include "testing/fault_serial_port.h"

namespace trelvik {
namespace {

// The port is built with a known delay and jitter, and the report has to give both back. The
// tolerances grow with the jitter: at 25 us the median may be off by 13.5 us and the jitter by
// 7.25 us, at zero jitter each by only 1 us.
TEST(Keytest, ModelledLoopbackReportsItsDelayAndJitterBack) {
    struct Case {
        std::int64_t delayMicros;
        std::int64_t jitterMicros;
    };
    for (const Case c : {Case{180, 25}, Case{1000, 0}, Case{4000, 300}}) {
        SCOPED_TRACE(c.delayMicros);
        SimulatedClock clock(0);
        // The port and the run share one clock, so the modelled delay and the measured times have
        // the same time base.
        SimulatedLoopbackPort port(clock, c.delayMicros, c.jitterMicros);
        const KeytestReport report = runKeytest(port, clock, KeytestOptions{});
        ASSERT_TRUE(report.observed) << report.observation;
        ASSERT_EQ(report.speeds.size(), KeytestOptions{}.speedsLpm.size());
        const auto sigma = static_cast<double>(c.jitterMicros);
        bool stillHeld = true;
        int highest = 0;
        for (const SpeedResult& s : report.speeds) {
            SCOPED_TRACE(s.lpm);
            EXPECT_EQ(s.missedChanges, 0);
            EXPECT_NEAR(s.delayMedianMicros, c.delayMicros, 0.5 * sigma + 1.0);
            EXPECT_NEAR(s.jitterMicros, sigma, 0.25 * sigma + 1.0);
            // A constant delay shifts both edges of an element alike, so its length is unchanged
            // and the error is exactly zero, even with 1000 us of delay.
            if (c.jitterMicros == 0) {
                EXPECT_EQ(s.elementError.worstMicros, 0.0);
            }
            // Element errors of a jittered line: the difference of two delays.
            EXPECT_GE(s.elementError.worstMicros, sigma * 1.4);
            // A speed holds while the 99th percentile error is within a tenth of its dot: at 6000
            // LPM, with a dot of 1000 us, that is 100 us.
            EXPECT_EQ(s.holds, s.elementError.p99Micros <= s.dotMicros / 10.0);
            // The first speed that fails ends the run for good: with results of held, failed,
            // held, the highest stays at the first speed.
            stillHeld = stillHeld && s.holds;
            if (stillHeld) highest = s.lpm;
        }
        EXPECT_EQ(report.highestHeldLpm, highest);
        const std::string table = keytestTable(report);
        EXPECT_NE(table.find("DSR follows DTR"), std::string::npos) << table;
    }
}

TEST(Keytest, WithoutTheWireItSaysSoAndMeasuresTheWriteCalls) {
    SimulatedClock clock(0);
    SimulatedLoopbackPort port(clock, 0, 0, false);
    KeytestOptions options;
    options.speedsLpm = {1000, 9999};
    const KeytestReport report = runKeytest(port, clock, options);
    EXPECT_FALSE(report.observed);
    EXPECT_NE(report.observation.find("cannot be observed"), std::string::npos);
    ASSERT_EQ(report.speeds.size(), 2u);
    for (const SpeedResult& s : report.speeds) {
        EXPECT_EQ(s.missedChanges, 0) << "nothing is expected from an unwired input";
        EXPECT_EQ(s.elementError.worstMicros, 0.0) << "the simulated clock keys on time";
    }
    EXPECT_NE(keytestTable(report).find("write timing only"), std::string::npos);
}

TEST(Keytest, PlotMarksEverySpeed) {
    SimulatedClock clock(0);
    SimulatedLoopbackPort port(clock, 200, 40);
    KeytestOptions options;
    options.speedsLpm = {200, 2000, 9999};
    const RgbImage plot = keytestPlot(runKeytest(port, clock, options));
    ASSERT_EQ(plot.width, 640);
    ASSERT_EQ(plot.height, 350);
    // The worst-error curve is drawn in light red.
    const std::uint32_t red = egaColourRgb(Screen().paletteEntry(12));
    const auto reds = std::count(plot.pixels.begin(), plot.pixels.end(), red);
    EXPECT_GT(reds, 3 * 25) << "three marks of 5x5 and the lines between them";
}

TEST(Keytest, RealPortWithoutLoopbackCannotObserveTheLine) {
    const std::string device = test::serialTestDevice();
    if (device.empty()) GTEST_SKIP() << test::NO_TEST_SERIAL;
    // Declared before the port, the lock is released only after the port has been destroyed.
    const test::SerialPortLock lock;  // one test on the port at a time
    // A plain pointer for the call below; the unique_ptr, declared outside the try block, owns the
    // port and keeps it alive until the test ends.
    SerialLoopbackPort* opened = nullptr;
    std::unique_ptr<SerialLoopbackPort> port;
    try {
        port =
            std::make_unique<SerialLoopbackPort>(device, modemLineBit("dtr"), modemLineBit("dsr"));
        opened = port.get();
    } catch (const std::runtime_error& error) {
        // Only a std::runtime_error skips the test; another exception type still fails it.
        GTEST_SKIP() << "no serial port to test on: " << error.what();
    }
    RealClock clock;
    KeytestOptions options;
    options.speedsLpm = {6000};
    // This runs on the real clock, so the keying is kept to 100 ms, about 100 dots at 6000 LPM.
    options.keyingMicrosPerSpeed = 100000;
    const KeytestReport report = runKeytest(*opened, clock, options);
    EXPECT_FALSE(report.observed) << "is a loopback plug on " << device << "?";
    EXPECT_NE(report.observation.find("cannot be observed"), std::string::npos);
    // An unobserved line is reported apart from a failed port, so both flags are checked.
    EXPECT_FALSE(report.portFailed);
}

}  // namespace
}  // namespace trelvik
