// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The meteor-scatter path model: where the trails of the current radiant reflect, the scatter
// geometry there, the received levels and the sidescatter elevation.

#include <cstdint>

#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

// Fills the reflection geometry (not the levels or the offset elevation) and recomputes
// trailHeightKm. The radiant branch runs when the radiant is at least -5 degrees up; the
// standard (local-time) branch below that, or when the radiant branch finds no shower
// reflection.
void computeReflectionPoint(PropagationState& state, const StationParameters& station);

// Received level in dBm for a transmitter of powerW (0: the own txPowerW); runs
// computeReflectionPoint first and sets pathGainDb.
float computeSignalLevel(PropagationState& state, const StationParameters& station, float powerW);
// levelAtPartnerDbm from the own power.
void computeLevelAtPartner(PropagationState& state, const StationParameters& station);
// levelAtPartnerDbm from the own power and levelFromPartnerDbm from the partner's (the own
// power when the partner's is not known).
void computeBothLevels(PropagationState& state, const StationParameters& station);
// offsetElevationDeg for offsetDeg, qrbKm and the trail height.
void computeOffsetElevation(PropagationState& state, const StationParameters& station);

// The angle between an azimuth and the midpoint bearing, folded into 0..90 degrees.
double foldedAngleDeg(double azimuthDeg, double midpointBearingDeg);
// Local mean time at the midpoint in hours for the instant of the evaluation.
float midpointLocalTimeHours(const PropagationState& state);

// Pieces of the level formula.
float wavelengthM(std::int16_t frequencyMhz);
float electronLineDensity(std::int16_t frequencyMhz);  // q, per metre
float transmitterPowerDbm(float powerW);
// The extra loss for a trail point below the horizon (0 when the path elevation is not
// negative).
float negativeElevationLossDb(float pathElevationDeg);

}  // namespace trelvik
