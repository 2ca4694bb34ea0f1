// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/day_stepping.h"

#include "propagation/calendar.h"

namespace trelvik {

// Moves a date by one day, carrying into month and year at either end; a direction other than '+'
// steps back. 31-12-1999 goes forward to 1-1-2000.
CalendarDate stepDay(CalendarDate date, char direction) {
    if (direction == '+') {
        ++date.day;
        if (date.day > daysInMonth(date.year, date.month)) {
            date.day = 1;
            ++date.month;
            if (date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
        return date;
    }
    --date.day;
    if (date.day < 1) {
        --date.month;
        if (date.month < 1) {
            date.month = 12;
            --date.year;
        }
        // Month and year are already stepped back here, so the length is that of the new month.
        date.day = static_cast<std::int16_t>(daysInMonth(date.year, date.month));
    }
    return date;
}

}  // namespace trelvik
