// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/calendar.h"

namespace trelvik {

// Gives month lengths by the Gregorian rule, where a century year is leap only if 400 divides it:
// 2000 is, 1900 is not.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    switch (month) {
        case 2:
            return isLeapYear(year) ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

}  // namespace trelvik
