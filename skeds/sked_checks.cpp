// SPDX-License-Identifier: GPL-3.0-or-later

#include "skeds/sked_checks.h"

#include <cmath>

#include "station/item_reader.h"

namespace trelvik {

namespace {

// Checks the fields of a sked by reading them as numbers. Leading spaces are skipped, and a blank
// or non-numeric text counts as 0, which fails the day, month and speed ranges but is a valid hour
// or minute.
double numberIn(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    double value = 0.0;
    if (first == std::string::npos || !leadingNumber(text.substr(first), value)) return 0.0;
    return value;
}

bool inRange(double value, double low, double high) {
    return value >= low && value <= high;
}

}  // namespace

bool validSkedDateTime(const std::string& dateTime) {
    if (dateTime.size() != 10) return false;
    return inRange(numberIn(dateTime.substr(0, 2)), 1, 31) &&
           inRange(numberIn(dateTime.substr(3, 2)), 1, 12) &&
           numberIn(dateTime.substr(6, 2)) <= 23 && numberIn(dateTime.substr(8, 2)) <= 59;
}

long speedValue(const std::string& text) {
    const double value = numberIn(text);
    // Keeps infinite, NaN and huge values away from lround, whose result must fit a long; 1000000
    // is then refused by validSpeed.
    if (!std::isfinite(value) || std::fabs(value) > 1e6) return 1000000;
    // In the default rounding mode halves go to the even number: 150.5 gives 150, 151.5 gives 152.
    return std::lround(std::nearbyint(value));
}

bool validSpeed(long speed) {
    return speed >= 100 && speed <= 9999;
}

bool storableText(const std::string& text) {
    return text.find('"') == std::string::npos;
}

}  // namespace trelvik
