// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "displays/day_stepping.h"

namespace trelvik {
namespace {

// One step of a single day: the start, "+" or "-", and the date expected.
struct StepCase {
    CalendarDate from;
    char direction;
    CalendarDate to;
};

// The cases sit where a step changes the month or the year, and on both sides of February in leap
// and common years: 28-2-1996 goes to the 29th, 28-2-1997 to 1 March.
TEST(DaySteppingTest, MonthEndsAndLeapYears) {
    const StepCase cases[] = {
        {{28, 2, 1996}, '+', {29, 2, 1996}},
        {{28, 2, 1997}, '+', {1, 3, 1997}},
        {{28, 2, 2000}, '+', {29, 2, 2000}},  // divisible by 400: a leap year
        {{1, 8, 1997}, '-', {31, 7, 1997}},
        {{1, 1, 1997}, '-', {31, 12, 1996}},
        {{31, 12, 1997}, '+', {1, 1, 1998}},
        {{30, 4, 1998}, '+', {1, 5, 1998}},
        {{1, 5, 1998}, '-', {30, 4, 1998}},
        {{1, 3, 1996}, '-', {29, 2, 1996}},
        {{1, 3, 1997}, '-', {28, 2, 1997}},
        // Leap years after 2008 count as well.
        {{28, 2, 2024}, '+', {29, 2, 2024}},
        {{1, 3, 2028}, '-', {29, 2, 2028}},
        {{29, 2, 2096}, '+', {1, 3, 2096}},
        {{28, 2, 2026}, '+', {1, 3, 2026}},
        {{1, 3, 2099}, '-', {28, 2, 2099}},
    };
    for (const StepCase& c : cases) {
        const CalendarDate got = stepDay(c.from, c.direction);
        EXPECT_EQ(got, c.to) << c.from.day << "-" << c.from.month << "-" << c.from.year << " "
                             << c.direction << " gave " << got.day << "-" << got.month << "-"
                             << got.year;
    }
}

// Going back must undo each step forward, and the total catches what that alone would miss, such
// as a leap day left out in both directions.
TEST(DaySteppingTest, ForwardAndBackAgainIsTheSameDayAllCentury) {
    CalendarDate date{1, 1, 1901};
    int days = 0;
    while (date.year < 2100) {
        const CalendarDate next = stepDay(date, '+');
        // This stops at the first date that fails; going on could run with a wrong date and never
        // reach 2100.
        ASSERT_EQ(stepDay(next, '-'), date);
        date = next;
        ++days;
    }
    // 1901-01-01 to 2100-01-01: 199 years with 49 leap days (1904..2096).
    EXPECT_EQ(days, 199 * 365 + 49);
}

}  // namespace
}  // namespace trelvik
