// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Meteor rates turned into what an operator plans with: the area both stations see, the
// waiting time between usable bursts and the reflection efficiency.

#include <cstdint>

#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

// The area of the trail-height shell (height km) that both stations see, km^2; 0 when the
// stations are too far apart.
float computeCommonArea(std::int16_t qrbKm, float heightKm);

// ((v - 8.15) / 31.85)^3 / (v / 40)^0.7; 0 for a velocity that is not positive.
float velocityFactor(float velocityKms);

// The waiting time of one part (shower or sporadic), minutes: 200 when there is no area, 0
// for echoes too short to count, 200 for more than 100 minutes.
float partWaitingTime(const StationParameters& station, float setErpKw, float flux, float areaKm2,
                      float heightKm, float halfScatterAngleRad);

// The waiting time of the instant from the shower (when reflectionFlag is 5) and the sporadic
// background; lowers lowestWaitMinutes when smaller. Recomputes trailHeightKm for the
// sporadic velocity.
float computeWaitingTime(PropagationState& state, const StationParameters& station);

// Reflection efficiency in percent from the radiant direction in whole degrees and the
// midpoint bearing: the table form and the present-moment form.
std::int16_t tableEfficiencyPct(std::int16_t radiantAzDeg, std::int16_t radiantElDeg,
                                std::int16_t midpointBearingDeg);
std::int16_t nowEfficiencyPct(std::int16_t radiantAzDeg, std::int16_t radiantElDeg,
                              std::int16_t midpointBearingDeg);

// A radiant angle in whole degrees: floor(rad x 57.2957795130823 + 0.5).
std::int16_t wholeDegrees(float radians);

}  // namespace trelvik
