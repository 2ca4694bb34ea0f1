// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A positive value as decimal digits at a given precision, shared by the number form and
// picture-mask printing.

#include <string>

namespace trelvik {

// value = 0.digits * 10^point; digits has no trailing zeros and no leading zero.
struct DecimalDigits {
    std::string digits;
    int point = 0;
};

// The value rounded to `precision` significant digits (correctly rounded from its binary
// value). Zero gives empty digits.
DecimalDigits decimalDigits(double value, int precision);

// Rounds to `decimals` places after the point, halves away from zero. Can give empty digits
// (the value rounds to zero).
DecimalDigits roundToDecimals(DecimalDigits number, int decimals);

}  // namespace trelvik
