// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The period clock on the PC's UT time: clock codes, period boundaries and end windows, the
// date of tomorrow, the alarm time before a sked start and the QRT window.

#include <cstdint>
#include <string>

namespace trelvik {

// The seconds SS for 15-second periods, else the last minute digit * 100 + SS.
std::int16_t clockCodeOf(const std::string& timeString, int periodSeconds);
// Boundaries are the whole multiples of the period from midnight UT on.
bool isPeriodBoundary(int secondOfDay, int periodSeconds);
// The first period boundary later than utcMicros (microseconds since the epoch, UT); -1 when
// the code has none.
std::int64_t nextBoundaryAfter(std::int64_t utcMicros, int periodSeconds);

// "MM-DD-YYYY" of the day after; months with their real lengths.
std::string tomorrowOf(const std::string& dateString);

// Seconds since midnight of "HH:MM:SS"; -1 when it is not such a time.
int secondsOfTime(const std::string& timeString);
// Five minutes before the sked start, as "HH:MM:SS" (hours and minutes truncated, the start's
// seconds kept).
std::string alarmTimeFor(const std::string& skedStartTime);
// Whether now lies in the 11 minutes after the QRT time (exclusive at both ends), across
// midnight too.
bool qrtTimeReached(const std::string& now, const std::string& qrtTime);

// A time the operator entered: eight characters "HH:MM:SS" with hours to 23 and minutes and
// seconds to 59.
bool validTimeText(const std::string& text);

}  // namespace trelvik
