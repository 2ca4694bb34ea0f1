// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/period_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text/ascii.h"
#include "propagation/calendar.h"

namespace trelvik {

namespace {

// Calculates on times and dates held as text with fixed positions, and on UT seconds counted from
// midnight. The digit helper checks nothing, so its callers test the length first or go through
// secondsOfTime, which also tests colons and digits. No function keeps state; unusable input is
// answered by a return value such as 0, -1, false, an empty string or the unchanged text.
int twoDigits(const std::string& text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::string twoDigitText(int value) {
    // The second modulo brings negative values into 0 to 99 as well: -1 gives 99.
    const int v = ((value % 100) + 100) % 100;
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

}  // namespace

std::int16_t clockCodeOf(const std::string& timeString, int periodSeconds) {
    if (timeString.size() < 8) return 0;
    const int seconds = twoDigits(timeString, 6);
    if (periodSeconds < 60) return static_cast<std::int16_t>(seconds);
    // "12:34:15" gives 415 with a 60-second period, but 15 with a 15-second one.
    return static_cast<std::int16_t>((timeString[4] - '0') * 100 + seconds);
}

bool isPeriodBoundary(int secondOfDay, int periodSeconds) {
    return periodSeconds > 0 && secondOfDay >= 0 && secondOfDay % periodSeconds == 0;
}

std::int64_t nextBoundaryAfter(std::int64_t utcMicros, int periodSeconds) {
    constexpr std::int64_t SECOND = 1000000;
    constexpr std::int64_t DAY = 86400;
    if (periodSeconds <= 0) return -1;
    const std::int64_t seconds = utcMicros / SECOND;
    const std::int64_t midnight = seconds - seconds % DAY;
    // The + 1 makes the result strictly later: at second 60 a 60-second period gives 120. The cap
    // below serves lengths that do not divide the day: 25200 at second 80000 would give 100800 and
    // becomes 86400.
    const std::int64_t next = (seconds % DAY / periodSeconds + 1) * periodSeconds;
    // Midnight is a boundary of every length.
    return (midnight + std::min(next, DAY)) * SECOND;
}

std::string tomorrowOf(const std::string& dateString) {
    if (dateString.size() != 10) return dateString;
    int month = twoDigits(dateString, 0);
    int day = twoDigits(dateString, 3);
    int year = std::atoi(dateString.c_str() + 6);
    // A month outside 1 to 12 borrows January's length, so daysInMonth gets a valid month.
    const int length = daysInMonth(year, (month >= 1 && month <= 12) ? month : 1);
    if (++day > length) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    std::string yearText = std::to_string(year % 10000);
    yearText.insert(0, 4 - yearText.size(), '0');
    return twoDigitText(month) + "-" + twoDigitText(day) + "-" + yearText;
}

// Checks the form, not the ranges: "99:99:99" yields 362439. validTimeText adds the limits.
int secondsOfTime(const std::string& timeString) {
    if (timeString.size() != 8 || timeString[2] != ':' || timeString[5] != ':') return -1;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (!isAsciiDigit(timeString[i])) return -1;
    }
    return twoDigits(timeString, 0) * 3600 + twoDigits(timeString, 3) * 60 +
           twoDigits(timeString, 6);
}

std::string alarmTimeFor(const std::string& skedStartTime) {
    if (secondsOfTime(skedStartTime) < 0) return {};
    const float startHours = static_cast<float>(twoDigits(skedStartTime, 0)) +
                             static_cast<float>(twoDigits(skedStartTime, 3)) / 60.0f +
                             static_cast<float>(twoDigits(skedStartTime, 6)) / 3600.0f;
    // Slightly less than 5/60, so that rounding cannot push the truncated minutes one too low:
    // 12:00:00 gives 11.9167 hours, 55.002 minutes and thus 11:55:00.
    float hours = startHours - 0.0833f;
    // A start in the first five minutes of the day has its alarm on the evening before: 00:02:00
    // gives 23:57:00.
    if (startHours < 0.08333f) hours += 24.0f;
    const int wholeHours = static_cast<int>(std::floor(hours));
    const int minutes =
        static_cast<int>(std::floor((hours - static_cast<float>(wholeHours)) * 60.0f));
    return twoDigitText(wholeHours) + ":" + twoDigitText(minutes) + ":" +
           skedStartTime.substr(6, 2);
}

bool qrtTimeReached(const std::string& now, const std::string& qrtTime) {
    const int nowSeconds = secondsOfTime(now);
    const int qrtSeconds = secondsOfTime(qrtTime);
    if (nowSeconds < 0 || qrtSeconds < 0) return false;
    // Seconds since the QRT time, wrapped over midnight: 23:55:00 to 00:05:00 is -85800, which
    // becomes 600 and lies in the window.
    const int after = ((nowSeconds - qrtSeconds) % 86400 + 86400) % 86400;
    return after > 0 && after < 11 * 60;
}

bool validTimeText(const std::string& text) {
    if (secondsOfTime(text) < 0) return false;
    if (text[0] > '2' || text[3] > '5' || text[6] > '5') return false;
    return !(text[0] == '2' && text[1] > '3');
}

}  // namespace trelvik
