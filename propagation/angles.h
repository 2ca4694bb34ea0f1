// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The angle functions and constants every propagation step shares. The stored values of the
// constants matter: they are the program's own, digit for digit.

#include <cstdint>
#include <string>

namespace trelvik {

inline constexpr double PI_D = 3.14159265358979;
inline constexpr double TWO_PI_D = 6.28318530717958;
inline constexpr double HALF_PI_D = 1.570796326794895;
inline constexpr double DEG_TO_RAD = 0.017453292519943278;
inline constexpr double RAD_TO_DEG = 57.29577951308238;
// The reflection-point steps convert with these two.
inline constexpr double DEG_TO_RAD_POINT = 0.0174532925199433;
inline constexpr double RAD_TO_DEG_ROUNDING = 57.29577951308232;

inline constexpr float EARTH_RADIUS_KM = 6368.0f;
inline constexpr double EARTH_RADIUS_KM_D = 6368.0;
inline constexpr float KM_PER_DEGREE = 111.2f;
inline constexpr double HALF_CIRCUMFERENCE_KM = 20005.662018059782;  // pi x 6368

// atan(y / x) with the quadrant from the signs: x < 0 adds pi for y > 0 and subtracts it for
// y < 0; x < 0 with y = 0 gives 0. The caller keeps x away from 0.
double arcTan2(double y, double x);
// atan(x / sqrt(1 - x^2)).
double arcSin(double x);
// 1.5707963267949 - atan(x / sqrt(1.000000001 - x^2)); defined at x = +-1.
double arcCos(double x);

// A value for a 16-bit field: rounded toward minus infinity by the caller, saturated here,
// and 0 for a value that is not a number, so no bad input reaches an integer conversion.
std::int16_t toInt16(double value);
// floor(value + 0.5) into a 16-bit field.
std::int16_t roundToInt16(double value);

// The number-to-text form of a whole number: a leading blank when not negative.
std::string wholeNumberText(long value);

}  // namespace trelvik
