// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Gregorian month lengths for the dates the program works with.

#include <cstdint>

namespace trelvik {

bool isLeapYear(int year);
// 28..31; 31 for a month outside 1..12.
int daysInMonth(int year, int month);

}  // namespace trelvik
