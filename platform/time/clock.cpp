// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/time/clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

namespace trelvik {

namespace {

// The real clock sleeps to this far before a target and spins the rest.
constexpr std::int64_t SPIN_MICROS = 100;

// C++ division truncates toward zero, so the quotient drops by one when the signs differ and a
// remainder is left: floorDiv(-1, 86400) is -1, not 0. This puts times before 1970 in the right
// day and keeps the time of day from going negative.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Five months from March on have 153 days, and the integer division spreads them as 31, 30,
    // 31, 30, 31: April 1 gives (153 + 2) / 5 + 0 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the count from March 1 of year 0 to
    // 1970-01-01, which therefore comes out as day 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months count from March here, so 10 and 11 are January and February, and the next line moves
    // those two into the following calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table and must be 1..12; parseClockStart() tests that before it calls.
    return m == 2 && leapYear(y) ? 29 : DAYS[m - 1];
}

std::int64_t timespecMicros(const timespec& ts) {
    return static_cast<std::int64_t>(ts.tv_sec) * MICROS_PER_SECOND + ts.tv_nsec / 1000;
}

timespec microsTimespec(std::int64_t micros) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(floorDiv(micros, MICROS_PER_SECOND));
    // Floor division keeps the nanoseconds at 0..999999999 for negative times too, as the system
    // calls require: -1 becomes second -1 and 999999000 ns.
    ts.tv_nsec = static_cast<long>((micros - ts.tv_sec * MICROS_PER_SECOND) * 1000);
    return ts;
}

}  // namespace

std::string Clock::timeString() {
    const std::int64_t seconds = floorDiv(utcMicros(), MICROS_PER_SECOND);
    const std::int64_t ofDay = seconds - floorDiv(seconds, 86400) * 86400;
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    return text;
}

std::string Clock::dateString() {
    int year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(floorDiv(utcMicros(), MICROS_PER_DAY), year, month, day);
    char text[48];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
    return text;
}

float Clock::timer() {
    const std::int64_t now = utcMicros();
    const std::int64_t ofDay = now - floorDiv(now, MICROS_PER_DAY) * MICROS_PER_DAY;
    // Hundredths of a second, as the PC's timer shows them.
    return static_cast<float>(ofDay / 10000) / 100.0f;
}

void Clock::setTimeOfDay(int hours, int minutes, int seconds) {
    const std::int64_t day = floorDiv(utcMicros(), MICROS_PER_DAY);
    setUtcMicros(day * MICROS_PER_DAY +
                 (static_cast<std::int64_t>(hours) * 3600 + minutes * 60 + seconds) *
                     MICROS_PER_SECOND);
}

void Clock::setDate(int year, int month, int day) {
    const std::int64_t now = utcMicros();
    const std::int64_t ofDay = now - floorDiv(now, MICROS_PER_DAY) * MICROS_PER_DAY;
    setUtcMicros(daysFromCivil(year, month, day) * MICROS_PER_DAY + ofDay);
}

void SimulatedClock::waitUntilSteady(std::int64_t targetMicros) {
    const std::int64_t now = steadyMicros();
    // Waiting is a jump: now_ and with it the steady count move to the target at once. A target
    // already passed changes nothing.
    if (targetMicros > now) now_ += targetMicros - now;
}

bool SimulatedClock::setUtcMicros(std::int64_t micros) {
    // Must come before now_ is overwritten. Setting the time from 5000 to 2000 adds 3000 to the
    // base, which cancels the change in now_.
    steadyBase_ += now_ - micros;  // the steady count does not jump
    now_ = micros;
    return true;
}

void SimulatedClock::idle() {
    if (passing_) now_ += 1000;
}

RealClock::RealClock() {
    // Sleeps must end within microseconds of their target for the keying edges.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

std::int64_t RealClock::utcMicros() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return timespecMicros(ts) + offsetMicros_;
}

std::int64_t RealClock::steadyMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return timespecMicros(ts);
}

void RealClock::waitUntilSteady(std::int64_t targetMicros) {
    if (targetMicros - steadyMicros() > SPIN_MICROS) sleepUntilSteady(targetMicros - SPIN_MICROS);
    while (steadyMicros() < targetMicros) {
    }
}

void RealClock::sleepUntilSteady(std::int64_t targetMicros) {
    const timespec wake = microsTimespec(targetMicros);
    // The wake time is absolute, so starting again after a signal does not lengthen the sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

bool RealClock::setUtcMicros(std::int64_t micros) {
    const timespec wanted = microsTimespec(micros);
    if (clock_settime(CLOCK_REALTIME, &wanted) == 0) {
        // The system clock now holds the wanted time itself; an offset left over would be counted
        // twice.
        offsetMicros_ = 0;
        return true;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // Measured against the bare system time, so a new offset replaces an earlier one instead of
    // adding to it.
    offsetMicros_ = micros - timespecMicros(ts);
    return true;
}

ShiftedClock::ShiftedClock(std::int64_t startUtcMicros) {
    // The qualified name picks this class's version, which leaves the system clock alone.
    ShiftedClock::setUtcMicros(startUtcMicros);
}

bool ShiftedClock::setUtcMicros(std::int64_t micros) {
    // utcMicros() already includes the offset, so the difference is added: system time 100, offset
    // 20 and a wanted 150 give 20 + 150 - 120 = 50.
    offsetMicros_ += micros - utcMicros();
    return true;
}

void RealClock::idle() {
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}

bool parseClockStart(const std::string& text, std::int64_t& utcMicros) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int consumed = 0;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &consumed) != 6 ||
        consumed != 19) {
        return false;
    }
    for (std::size_t i : {4u, 7u}) {
        if (text[i] != '-') return false;
    }
    // sscanf() accepts blanks and signs before a number, so a field such as "+5" would pass
    // without this check.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16) continue;
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // Only digits are left by now, so hour, minute and second cannot be negative and need just an
    // upper limit.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    utcMicros = daysFromCivil(year, month, day) * MICROS_PER_DAY +
                (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * MICROS_PER_SECOND;
    return true;
}

}  // namespace trelvik
