// SPDX-License-Identifier: GPL-3.0-or-later
// The program's number form, as the PC prints a number: sign or blank, the shortest digits
// of the value at its precision, fixed notation while that needs no more digits than the
// precision holds, else the scaled form "1.234568E+07"; always a trailing blank.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/console.h"
#include "ui/decimal_digits.h"

namespace trelvik {

namespace {

std::string numberForm(double value, int precision, char exponentLetter) {
    if (!std::isfinite(value)) return value < 0 ? "-Overflow " : " Overflow ";
    std::string text = value < 0 ? "-" : " ";
    if (value == 0.0) return text + "0 ";
    DecimalDigits number = decimalDigits(std::fabs(value), precision);
    // value = 0.d1d2...dk * 10^point
    const int k = static_cast<int>(number.digits.size());
    const int point = number.point;
    const bool fixed = point > 0 ? point <= precision : (k - point) <= precision;
    if (fixed) {
        if (point <= 0) {
            text += '.';
            text.append(static_cast<std::size_t>(-point), '0');
            text += number.digits;
        } else if (point >= k) {
            text += number.digits;
            text.append(static_cast<std::size_t>(point - k), '0');
        } else {
            text += number.digits.substr(0, static_cast<std::size_t>(point));
            text += '.';
            text += number.digits.substr(static_cast<std::size_t>(point));
        }
    } else {
        text += number.digits[0];
        if (k > 1) text += "." + number.digits.substr(1);
        const int exponent = point - 1;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%c%c%02d", exponentLetter, exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        text += buffer;
    }
    return text + ' ';
}

}  // namespace

std::string numberText(float value) {
    return numberForm(value, 7, 'E');
}

std::string numberText(double value) {
    return numberForm(value, 16, 'D');
}

std::string numberText(long value) {
    return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

}  // namespace trelvik
