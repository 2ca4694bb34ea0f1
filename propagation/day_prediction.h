// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The half-hour prediction table of a UT day and the present-moment results.

#include <array>
#include <cstdint>

namespace trelvik {

inline constexpr std::size_t HALF_HOURS_PER_DAY = 48;
inline constexpr float NO_WAIT_MINUTES = 200.0f;

struct HalfHourPrediction {
    std::int16_t efficiencyPct = 0;
    std::int16_t reflectionFlag = 0;
    std::int16_t pathLossDb = 0;  // floor of pathGainDb, negative
    float showerZhr = 0.0f;
    float sporadicHr = 0.0f;
    float waitMinutes = NO_WAIT_MINUTES;
    std::int16_t radiantAzDeg = 0;
    std::int16_t radiantElDeg = 0;
    std::int16_t reflectionDistanceKm = 0;
    std::int16_t reflectionBearingDeg = 0;
};

struct DayPrediction {
    std::array<HalfHourPrediction, HALF_HOURS_PER_DAY> entries{};  // entry i: i x 30 min UT
    std::int16_t maxEfficiencyPct = 0;
    float maxEfficiencyHour = 0.0f;
    std::int16_t lowestWaitMinutes = 200;
    float showerAreaKm2 = 0.0f;
    float sporadicAreaKm2 = 0.0f;
};

struct NowResults {
    std::int16_t nowRadiantAzDeg = 0;
    std::int16_t nowRadiantElDeg = 0;
    std::int16_t nowEfficiencyPct = 0;
};

}  // namespace trelvik
