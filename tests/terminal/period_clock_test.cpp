// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records/terminal_state.h"
#include "terminal/period_clock.h"

namespace trelvik {
namespace {

std::string timeOf(int seconds) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60,
                  seconds % 60);
    return buffer;
}

constexpr std::int64_t SECOND = 1000000;

// 2026-12-24 12:00:00 UT.
std::int64_t utcOfNoon() {
    return (20811LL * 86400 + 12 * 3600) * SECOND;
}

TEST(PeriodClock, ClockCode) {
    EXPECT_EQ(clockCodeOf("12:37:30", 3), 730);
    EXPECT_EQ(clockCodeOf("12:37:30", 0), 30);
    EXPECT_EQ(clockCodeOf("23:59:59", 1), 959);
}

// Every second of an hour: the boundaries of each period length, and the next boundary after
// each moment of it.
TEST(PeriodClock, BoundariesOfEveryPeriod) {
    struct Case {
        float minutes;
        std::int16_t code;
        int periodSeconds;
    };
    const std::int64_t noon = utcOfNoon();
    for (Case c : {Case{0.25f, 0, 15}, Case{1, 1, 60}, Case{2, 2, 120}, Case{2.5f, 3, 150},
                   Case{5, 5, 300}}) {
        EXPECT_EQ(periodCodeFor(c.minutes), c.code);
        for (int s = 0; s < 3600; ++s) {
            const std::int16_t clockCode = clockCodeOf(timeOf(12 * 3600 + s), c.code);
            const int intoPeriod = s % c.periodSeconds;
            EXPECT_EQ(isPeriodBoundary(clockCode, c.code), intoPeriod == 0)
                << c.minutes << " " << s;
            // From the boundary itself and from just before the next one: always the next.
            const std::int64_t next = noon + (s - intoPeriod + c.periodSeconds) * SECOND;
            EXPECT_EQ(nextBoundaryAfter(noon + s * SECOND, c.code), next) << c.minutes << " " << s;
            EXPECT_EQ(nextBoundaryAfter(noon + s * SECOND + SECOND - 1, c.code), next)
                << c.minutes << " " << s;
        }
    }
}

TEST(PeriodClock, Tomorrow) {
    const std::pair<const char*, const char*> cases[] = {
        {"12-31-2026", "01-01-2027"}, {"02-28-2027", "03-01-2027"}, {"02-28-2028", "02-29-2028"},
        {"02-29-2028", "03-01-2028"}, {"02-28-2100", "03-01-2100"}, {"02-28-2000", "02-29-2000"},
        {"04-30-2026", "05-01-2026"}, {"01-31-2026", "02-01-2026"}, {"06-15-2026", "06-16-2026"},
        {"11-30-2026", "12-01-2026"}, {"12-30-2026", "12-31-2026"},
    };
    for (const auto& [today, tomorrow] : cases) EXPECT_EQ(tomorrowOf(today), tomorrow) << today;
}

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
        for (int d = -5; d < 700; ++d)
            count += qrtTimeReached(timeOf((qrt + d + 86400) % 86400), timeOf(qrt));
        EXPECT_EQ(count, 659) << timeOf(qrt);
    }
}

TEST(PeriodClock, AlarmFiveMinutesBeforeTheStart) {
    const std::pair<const char*, const char*> cases[] = {
        {"12:05:00", "12:00:00"}, {"12:05:30", "12:00:30"}, {"00:02:00", "23:57:00"},
        {"12:00:00", "11:55:00"}, {"00:04:59", "23:59:59"},
    };
    for (const auto& [start, alarm] : cases) EXPECT_EQ(alarmTimeFor(start), alarm) << start;
}

TEST(PeriodClock, TimeEntryCheck) {
    for (const char* good : {"23:59:59", "00:00:00", "19:05:30"}) EXPECT_TRUE(validTimeText(good));
    for (const char* bad :
         {"25:00:00", "12:60:00", "24:00:00", "12:00:60", "1:00:00", "12-00-00"}) {
        EXPECT_FALSE(validTimeText(bad)) << bad;
    }
}

}  // namespace
}  // namespace trelvik
