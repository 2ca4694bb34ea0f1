// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The checks a sked's fields pass in Add and Change.

#include <cstdint>
#include <string>

namespace trelvik {

// Exactly 10 characters DD-MM.HHMM; day 1..31, month 1..12, hour 0..23, minute 0..59, each
// taken as a number.
bool validSkedDateTime(const std::string& dateTime);
// A speed field's number, rounded; 0 when it is no number.
long speedValue(const std::string& text);
bool validSpeed(long speed);  // 100..9999
// A double quote would end the text early in the file.
bool storableText(const std::string& text);

}  // namespace trelvik
