// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Time base and radiant position of the current evaluation.

#include <cstdint>

namespace trelvik {

// evaluationMode: the calculator's day table, or the present moment from the PC clock.
inline constexpr std::int16_t TABLE_MODE = 0;
inline constexpr std::int16_t NOW_MODE = 1;

// The PC clock read once for a present-moment evaluation (UT).
struct PcDateTime {
    std::int16_t year = 2000;
    std::int16_t month = 1;
    std::int16_t day = 1;
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
};

struct TimeAndRadiant {
    float predictionDay = 1.0f;
    std::int16_t predictionMonth = 1;
    std::int16_t predictionYear = 2000;
    std::int16_t halfHourIndex = 0;  // 0..47 in the table; readUtNow may give 48
    float utNowHours = 0.0f;
    float daysSince1950 = 0.0f;
    double siderealOffsetHours = 0.0;
    float daysFromPeak = 0.0f;
    float solarLongitudeDeg = 0.0f;
    float radiantAzimuthRad = 0.0f;  // from north through east, in (0, 2 pi]
    float radiantElevationRad = 0.0f;
    PcDateTime pcNow;  // the PC date and time of the last present-moment evaluation
};

}  // namespace trelvik
