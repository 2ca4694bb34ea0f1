// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The current shower for an instant: the regional row whose key longitude the Sun has passed,
// its activity on a Lorentz profile, and the sporadic rate of the hour.

#include "platform/pc/run_time_error.h"
#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

// Computes solarLongitudeDeg, loads the regional table on first use, sets the current shower
// values and currentZhr, and always sets sporadicRate.
void selectCurrentShower(PropagationState& state, const StationParameters& station,
                         ErrorHandler& errors);

// |lambda - peak| with the wrap over 0 degrees for peaks and instants on either side of it.
float longitudeDistanceDeg(float lambdaDeg, float peakLongitudeDeg);
// peakZhr / (delta^2 + w) x w with w = (width / 2)^2.
float lorentzZhr(float peakZhr, float widthDeg, float deltaDeg);
// The sporadic hourly rate for the evaluation's local time at the own station.
float sporadicRateFor(const PropagationState& state, const StationParameters& station,
                      float lambdaDeg);

}  // namespace trelvik
