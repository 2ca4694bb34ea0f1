// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Moving the prediction date one day forward or back, with the real month lengths.

#include <cstdint>

namespace trelvik {

struct CalendarDate {
    std::int16_t day = 1;
    std::int16_t month = 1;
    std::int16_t year = 2000;
    bool operator==(const CalendarDate&) const = default;
};

// direction '+' adds a day, '-' takes one away; months and years roll over.
CalendarDate stepDay(CalendarDate date, char direction);

}  // namespace trelvik
