// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal/period_clock.h"

#include <cmath>
#include <cstdio>

#include "platform/text/ascii.h"
#include "propagation/calendar.h"

namespace trelvik {

namespace {

int twoDigits(const std::string& text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::string twoDigitText(int value) {
    const int v = ((value % 100) + 100) % 100;
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

}  // namespace

std::int16_t clockCodeOf(const std::string& timeString, std::int16_t periodCode) {
    if (timeString.size() < 8) return 0;
    const int seconds = twoDigits(timeString, 6);
    if (periodCode == 0) return static_cast<std::int16_t>(seconds);
    return static_cast<std::int16_t>((timeString[4] - '0') * 100 + seconds);
}

bool isPeriodBoundary(std::int16_t clockCode, std::int16_t periodCode) {
    switch (periodCode) {
        case 0:
            return clockCode % 15 == 0;
        case 3:
            return clockCode == 0 || clockCode == 230 || clockCode == 500 || clockCode == 730;
        default:
            if (periodCode < 1) return false;
            return clockCode % 100 == 0 && (clockCode / 100) % periodCode == 0;
    }
}

std::int64_t nextBoundaryAfter(std::int64_t utcMicros, std::int16_t periodCode) {
    constexpr std::int64_t SECOND = 1000000;
    // Every code repeats within ten minutes of the clock.
    constexpr int TEN_MINUTES = 600;
    std::int64_t second = utcMicros / SECOND;
    for (int step = 0; step < TEN_MINUTES; ++step) {
        ++second;
        const int inTenMinutes = static_cast<int>(second % TEN_MINUTES);
        const int code =
            periodCode == 0 ? inTenMinutes % 60 : inTenMinutes / 60 * 100 + inTenMinutes % 60;
        if (isPeriodBoundary(static_cast<std::int16_t>(code), periodCode)) return second * SECOND;
    }
    return -1;
}

std::string tomorrowOf(const std::string& dateString) {
    if (dateString.size() != 10) return dateString;
    int month = twoDigits(dateString, 0);
    int day = twoDigits(dateString, 3);
    int year = std::atoi(dateString.c_str() + 6);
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
    float hours = startHours - 0.0833f;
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
    const int after = ((nowSeconds - qrtSeconds) % 86400 + 86400) % 86400;
    return after > 0 && after < 11 * 60;
}

bool validTimeText(const std::string& text) {
    if (secondsOfTime(text) < 0) return false;
    if (text[0] > '2' || text[3] > '5' || text[6] > '5') return false;
    return !(text[0] == '2' && text[1] > '3');
}

}  // namespace trelvik
