// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/angles.h"

#include <cmath>
#include <limits>

namespace trelvik {

namespace {

// Builds inverse angle functions on atan() and converts doubles to 16-bit fields and whole numbers
// to text. arcTan2() uses sgn() to find the quadrant. roundToInt16() leaves NaN and the limits to
// toInt16().
double sgn(double v) {
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

}  // namespace

double arcTan2(double y, double x) {
    // The trunc() term is -1 for x < 0 and 0 otherwise: y = 1, x = -1 gives -pi/4 + pi = 3pi/4.
    return std::atan(y / x) - sgn(y) * std::trunc(sgn(x) - 0.5) * PI_D;
}

double arcSin(double x) {
    return std::atan(x / std::sqrt(1.0f - x * x));
}

double arcCos(double x) {
    return 1.5707963267949 - std::atan(x / std::sqrt(1.000000001 - x * x));
}

std::int16_t toInt16(double value) {
    if (std::isnan(value)) return 0;
    if (value >= std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    if (value <= std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    return static_cast<std::int16_t>(std::floor(value));
}

std::int16_t roundToInt16(double value) {
    return toInt16(std::floor(value + 0.5));
}

std::string wholeNumberText(long value) {
    return (value < 0 ? "" : " ") + std::to_string(value);
}

}  // namespace trelvik
