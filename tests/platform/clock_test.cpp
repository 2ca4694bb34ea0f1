// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/time/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace trelvik {
namespace {

// Tests the start time parser and the three clocks: simulated, real and shifted. They share one
// rule: the time of day can be set, while the steady count only runs forward. The simulated clock
// is checked to the microsecond, because it moves only when told to; the other two run in real
// time and get bounds instead. This helper turns a text into microseconds since 1970 and reports a
// test failure if the parser refuses it.
std::int64_t at(const char* text) {
    std::int64_t micros = 0;
    EXPECT_TRUE(parseClockStart(text, micros)) << text;
    return micros;
}

TEST(ParseClockStart, KnownInstantsAndRejects) {
    EXPECT_EQ(at("1970-01-01T00:00:00"), 0);
    // The day after 29 February 2000 shows that this century year counts as a leap year. LL keeps
    // the product in 64 bits.
    EXPECT_EQ(at("2000-03-01T00:00:01"), (951868800LL + 1) * 1000000);
    EXPECT_EQ(at("2026-12-24T12:04:00"), 1798113840LL * 1000000);
    std::int64_t micros = 0;
    // Some of these have the right shape but name no real time, such as month 13 or 29 February in
    // 2026. The last has the right length with a hyphen out of place, so length alone is not
    // enough.
    for (const char* bad :
         {"", "2026-12-24", "2026-12-24 12:04:00", "2026-13-01T00:00:00", "2026-02-29T00:00:00",
          "2026-12-24T24:00:00", "2026-12-24T12:60:00", "2026-12-24T12:04:61",
          "2026-12-24T12:04:00Z", "20x6-12-24T12:04:00", "2026-1-024T12:04:00"}) {
        EXPECT_FALSE(parseClockStart(bad, micros)) << bad;
    }
    EXPECT_TRUE(parseClockStart("2024-02-29T23:59:59", micros));
}

TEST(SimulatedClock, StringsAndTimerFollowTheTime) {
    SimulatedClock clock(at("2026-12-24T12:04:00"));
    EXPECT_EQ(clock.timeString(), "12:04:00");
    EXPECT_EQ(clock.dateString(), "12-24-2026");
    // 12 * 3600 + 4 * 60 = 43440 seconds since midnight.
    EXPECT_FLOAT_EQ(clock.timer(), 43440.0f);
    clock.advance(1234567);
    EXPECT_EQ(clock.timeString(), "12:04:01");
    EXPECT_FLOAT_EQ(clock.timer(), 43441.23f);
    clock.advance((11 * 3600 + 55 * 60 + 58) * 1000000LL);  // to 23:59:59.23
    EXPECT_EQ(clock.timeString(), "23:59:59");
    // 23:59:59.234567 plus 0.77 s is 4567 microseconds past midnight. The timer must still read 0,
    // so it does not pass on such a small part of a second.
    clock.advance(770000);
    EXPECT_EQ(clock.timeString(), "00:00:00");
    EXPECT_EQ(clock.dateString(), "12-25-2026");
    EXPECT_FLOAT_EQ(clock.timer(), 0.0f);
}

TEST(SimulatedClock, SettingTimeAndDateKeepsSteadyTime) {
    SimulatedClock clock(at("2026-12-31T23:00:00"));
    clock.waitMicros(5000);
    const std::int64_t steady = clock.steadyMicros();
    // The steady count starts at 0 with the clock, whatever the date, so only the wait shows in
    // it.
    EXPECT_EQ(steady, 5000);
    clock.setTimeOfDay(23, 59, 59);
    EXPECT_EQ(clock.timeString(), "23:59:59");
    EXPECT_EQ(clock.dateString(), "12-31-2026");
    EXPECT_EQ(clock.steadyMicros(), steady) << "setting the time never moves the steady count";
    // One second after 23:59:59 on 31 December carries into the day, the month and the year.
    clock.waitMicros(1000000);
    EXPECT_EQ(clock.dateString(), "01-01-2027");
    clock.setDate(2028, 2, 29);
    EXPECT_EQ(clock.dateString(), "02-29-2028");
    EXPECT_EQ(clock.timeString(), "00:00:00");
    clock.setTimeOfDay(7, 8, 9);
    EXPECT_EQ(clock.timeString(), "07:08:09");
    EXPECT_EQ(clock.dateString(), "02-29-2028");
}

TEST(SimulatedClock, WaitsAdvanceExactlyAndIdleOnlyWhileTimePasses) {
    SimulatedClock clock(0);
    clock.waitUntilSteady(6000);
    EXPECT_EQ(clock.steadyMicros(), 6000);
    clock.waitUntilSteady(10);  // a target already passed does not go back
    EXPECT_EQ(clock.steadyMicros(), 6000);
    // idle() moves the simulated clock only after letTimePass(true), and then by 1000 microseconds
    // a call: two calls lead from 6000 to 8000. While it is off, a loop that idles leaves the time
    // alone.
    clock.idle();
    EXPECT_EQ(clock.steadyMicros(), 6000);
    clock.letTimePass(true);
    clock.idle();
    clock.idle();
    EXPECT_EQ(clock.steadyMicros(), 8000);
    clock.letTimePass(false);
    clock.idle();
    EXPECT_EQ(clock.utcMicros(), 8000);
}

TEST(RealClock, SteadyWaitReachesItsTarget) {
    RealClock clock;
    const std::int64_t start = clock.steadyMicros();
    clock.waitUntilSteady(start + 3000);
    const std::int64_t end = clock.steadyMicros();
    // Only the lower bound is checked, since a busy machine may wake the test later than asked.
    EXPECT_GE(end, start + 3000);
    const std::int64_t utc = clock.utcMicros();
    EXPECT_GT(utc, at("2020-01-01T00:00:00"));
}

// --clock with a window or a terminal: the real clock's rate from the time given.
TEST(ShiftedClock, RunsAtTheRealRateFromItsStartAndSetsOnlyItself) {
    ShiftedClock clock(at("2026-12-24T12:04:56"));
    EXPECT_FALSE(clock.simulated());
    EXPECT_GE(clock.utcMicros(), at("2026-12-24T12:04:56"));
    // A whole minute is allowed, because real time passes between building the clock and reading
    // it.
    EXPECT_LT(clock.utcMicros(), at("2026-12-24T12:05:56"));
    // UTC minus the steady count stays constant while both run at the same rate. The 2000
    // microseconds allowed below cover the time between the two readings.
    const std::int64_t shift = clock.utcMicros() - clock.steadyMicros();
    clock.waitMicros(20000);
    EXPECT_NEAR(static_cast<double>(clock.utcMicros() - clock.steadyMicros()),
                static_cast<double>(shift), 2000.0)
        << "time passes as on the steady count";
    const std::int64_t steady = clock.steadyMicros();
    clock.setTimeOfDay(7, 8, 9);
    EXPECT_EQ(clock.timeString(), "07:08:09");
    EXPECT_EQ(clock.dateString(), "12-24-2026");
    // The setting moved the time of day back by almost five hours, so less than a second here
    // shows that the steady count did not follow.
    EXPECT_LT(clock.steadyMicros() - steady, 1000000) << "setting the time never moves it";
}

}  // namespace
}  // namespace trelvik
