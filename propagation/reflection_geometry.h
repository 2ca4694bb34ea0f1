// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Where the trails reflect for the current instant and what the stations receive.

#include <cstdint>
#include <string>

namespace trelvik {

inline constexpr std::int16_t REFLECTION_BY_SHOWER = 5;
inline constexpr std::int16_t REFLECTION_SPORADIC = 0;

struct ReflectionGeometry {
    float reflectionDistanceKm = 0.0f;
    float reflectionBearingDeg = 0.0f;  // whole degrees
    std::string antennaPointingText;    // e.g. "123\xF8, 7\xF8" (code page 437 degree sign)
    float partnerReflectionDistanceKm = 0.0f;
    float slantRangeOwnKm = 0.0f;
    float slantRangePartnerKm = 0.0f;
    float halfScatterAngleRad = 0.0f;
    float trailPlaneAngleDeg = 0.0f;
    float polarisationAngleDeg = 0.0f;
    std::int16_t reflectionFlag = REFLECTION_SPORADIC;
    float pathGainDb = 0.0f;  // negative, 0.1 dB, not below -400
    std::int16_t levelAtPartnerDbm = 0;
    std::int16_t levelFromPartnerDbm = 0;
    float offsetDeg = 0.0f;
    float offsetElevationDeg = 0.0f;
    // The point itself and the elevations towards it, kept for the maps.
    double reflectionLatitudeRad = 0.0;
    double reflectionLongitudeRad = 0.0;  // east positive
    float reflectionElevationDeg = 0.0f;  // own antenna, unrounded
    float partnerReflectionElevationDeg = 0.0f;
};

// What the sked information tells about the partner's station; 0 when not known.
struct PartnerStation {
    float partnerPowerW = 0.0f;
    float partnerGainDbd = 0.0f;
};

}  // namespace trelvik
