// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace trelvik {

namespace {

// Turns a double into decimal digits with a separate point position, and can round those digits
// again to a number of places. The second rounding works on characters, so a half is judged by the
// decimal digits and not by the binary value. Trimming drops outer zeros and lowers the point by
// one for each leading zero removed.
void trim(DecimalDigits& number) {
    while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    std::size_t lead = 0;
    while (lead < number.digits.size() && number.digits[lead] == '0') ++lead;
    number.digits.erase(0, lead);
    number.point -= static_cast<int>(lead);
    if (number.digits.empty()) number.point = 0;
}

}  // namespace

DecimalDigits decimalDigits(double value, int precision) {
    DecimalDigits number;
    value = std::fabs(value);
    // Infinity and NaN come back as empty digits, just like zero. The sign is lost here, so
    // callers must keep it themselves.
    if (value == 0.0 || !std::isfinite(value)) return number;
    std::vector<char> buffer(static_cast<std::size_t>(precision) + 16);
    std::snprintf(buffer.data(), buffer.size(), "%.*e", precision - 1, value);
    // "d.ddddde+XX"
    const std::string text(buffer.data());
    const std::size_t e = text.find('e');
    number.digits += text[0];
    if (e > 2) number.digits += text.substr(2, e - 2);
    // The exponent counts from after the first digit, point from before it: 0.25 prints as
    // 2.5...e-01 and gives point 0.
    number.point = std::atoi(text.c_str() + e + 1) + 1;
    trim(number);
    return number;
}

DecimalDigits roundToDecimals(DecimalDigits number, int decimals) {
    if (number.digits.empty()) return number;
    const int keep = number.point + decimals;  // digits kept
    if (keep >= static_cast<int>(number.digits.size())) return number;
    if (keep < 0) return DecimalDigits{};
    const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
            number.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // All kept digits were 9, or none were kept: 99.5 to no decimals goes from "99" to "00" to
        // "100", with point 3.
        if (i < 0) {
            number.digits.insert(number.digits.begin(), '1');
            ++number.point;
        } else {
            ++number.digits[static_cast<std::size_t>(i)];
        }
    }
    trim(number);
    return number;
}

}  // namespace trelvik
