// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "records/terminal_state.h"
#include "terminal/period_clock.h"

namespace trelvik {
namespace {

// Checks the clock arithmetic behind the periods, which works on times of day as text and on UTC
// as microseconds. Expected values come from plain second counts, so whole days can be swept, and
// the cases concentrate on midnight, where times wrap and periods are cut short.
std::string timeOf(int seconds) {
    char buffer[16];
    // The remainder by 100 holds the hours to two digits, so a nonnegative count gives eight
    // characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60,
                  seconds % 60);
    return buffer;
}

// Microseconds, the unit of the UTC values passed to nextBoundaryAfter.
constexpr std::int64_t SECOND = 1000000;

// 2026-12-24 12:00:00 UT.
std::int64_t utcOfNoon() {
    // 20811 is the number of days from 1970-01-01 to 2026-12-24.
    return (20811LL * 86400 + 12 * 3600) * SECOND;
}

TEST(PeriodClock, ClockCode) {
    // The code is the last digit of the minutes followed by the seconds, so 12:37:30 gives 730. A
    // 15-second period uses the seconds alone.
    EXPECT_EQ(clockCodeOf("12:37:30", 150), 730);
    EXPECT_EQ(clockCodeOf("12:37:30", 15), 30);
    EXPECT_EQ(clockCodeOf("23:59:59", 60), 959);
}

// Every second of a day: the boundaries of each period length, and the next boundary after
// each moment of it.
TEST(PeriodClock, BoundariesOfEveryPeriod) {
    const std::int64_t midnight = utcOfNoon() - 12 * 3600 * SECOND;
    // Of these lengths only 420 does not divide the day: its last period starts at second 86100
    // and is cut to 300 seconds at midnight.
    for (const auto& [minutes, period] :
         {std::pair{0.25f, 15}, std::pair{1.0f, 60}, std::pair{2.0f, 120}, std::pair{2.5f, 150},
          std::pair{5.0f, 300}, std::pair{7.0f, 420}}) {
        EXPECT_EQ(periodSecondsFor(minutes), period);
        for (int s = 0; s < 86400; ++s) {
            const int intoPeriod = s % period;
            EXPECT_EQ(isPeriodBoundary(s, period), intoPeriod == 0) << minutes << " " << s;
            // From the boundary itself and from just before the next one: always the next, and
            // midnight ends the day's last period however long it is.
            const std::int64_t next = midnight + std::min(s - intoPeriod + period, 86400) * SECOND;
            EXPECT_EQ(nextBoundaryAfter(midnight + s * SECOND, period), next)
                << minutes << " " << s;
            // The last microsecond of the same second must still give the same boundary. A
            // mismatch here ends the test.
            ASSERT_EQ(nextBoundaryAfter(midnight + s * SECOND + SECOND - 1, period), next)
                << minutes << " " << s;
        }
    }
    // The ten-minute codes of the clock: 12:37:30 begins a period of 2.5 minutes.
    EXPECT_TRUE(isPeriodBoundary(secondsOfTime("12:37:30"), 150));
    // 12:37:30 is second 45450, which is 303 periods of 150 but leaves 30 over with 60.
    EXPECT_FALSE(isPeriodBoundary(secondsOfTime("12:37:30"), 60));
    // Lengths outside the cycle, from an edited station file.
    EXPECT_EQ(periodSecondsFor(0.0f), 15);
    EXPECT_EQ(periodSecondsFor(-3.0f), 15);
    // A positive length outside the cycle is kept, while zero and negative ones fall back to 15
    // seconds.
    EXPECT_EQ(periodSecondsFor(3.0f), 180);
}

// Dates are month-day-year. 2100 has no February 29 although it divides by 4; 2000 has one because
// it divides by 400.
TEST(PeriodClock, Tomorrow) {
    const std::pair<const char*, const char*> cases[] = {
        {"12-31-2026", "01-01-2027"}, {"02-28-2027", "03-01-2027"}, {"02-28-2028", "02-29-2028"},
        {"02-29-2028", "03-01-2028"}, {"02-28-2100", "03-01-2100"}, {"02-28-2000", "02-29-2000"},
        {"04-30-2026", "05-01-2026"}, {"01-31-2026", "02-01-2026"}, {"06-15-2026", "06-16-2026"},
        {"11-30-2026", "12-01-2026"}, {"12-30-2026", "12-31-2026"},
    };
    for (const auto& [today, tomorrow] : cases) EXPECT_EQ(tomorrowOf(today), tomorrow) << today;
}

// Both ends are excluded: the QRT second itself and the one 660 seconds later do not count, which
// leaves 1 to 659. The window carries on past midnight.
TEST(PeriodClock, QrtWindowIsElevenMinutesAtEveryTime) {
    const struct {
        const char* qrt;
        const char* now;
        bool reached;
    } cases[] = {
        {"12:00:00", "12:00:00", false}, {"12:00:00", "12:00:01", true},
        {"12:00:00", "12:10:59", true},  {"12:00:00", "12:11:00", false},
        {"12:59:30", "13:00:00", true},  {"12:59:30", "13:10:29", true},
        {"23:55:00", "00:02:00", true},  {"23:55:00", "00:06:00", false},
        {"00:01:00", "23:59:00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qrtTimeReached(c.now, c.qrt), c.reached) << c.qrt << " " << c.now;
    // The window has 659 seconds wherever it starts.
    for (int qrt = 0; qrt < 86400; qrt += 97) {
        int count = 0;
        // Adding 86400 keeps the remainder from going negative: QRT 0 with d = -5 becomes
        // 23:59:55. The range overshoots the window on both sides, so one that is too long is
        // noticed too.
        for (int d = -5; d < 700; ++d)
            count += qrtTimeReached(timeOf((qrt + d + 86400) % 86400), timeOf(qrt));
        EXPECT_EQ(count, 659) << timeOf(qrt);
    }
}

// 00:04:59 is second 299; going back 300 passes midnight and gives 23:59:59.
TEST(PeriodClock, AlarmFiveMinutesBeforeTheStart) {
    const std::pair<const char*, const char*> cases[] = {
        {"12:05:00", "12:00:00"}, {"12:05:30", "12:00:30"}, {"00:02:00", "23:57:00"},
        {"12:00:00", "11:55:00"}, {"00:04:59", "23:59:59"},
    };
    for (const auto& [start, alarm] : cases) EXPECT_EQ(alarmTimeFor(start), alarm) << start;
}

// Fields need two digits and colons between them, and 24:00:00 is refused as an hour out of range.
TEST(PeriodClock, TimeEntryCheck) {
    for (const char* good : {"23:59:59", "00:00:00", "19:05:30"}) EXPECT_TRUE(validTimeText(good));
    for (const char* bad :
         {"25:00:00", "12:60:00", "24:00:00", "12:00:60", "1:00:00", "12-00-00"}) {
        EXPECT_FALSE(validTimeText(bad)) << bad;
    }
}

}  // namespace
}  // namespace trelvik
