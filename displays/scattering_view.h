// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The midline scattering view: over the sideways angle from the path, the antenna elevation
// at which trails above the path can be met, and on each key press the reflection point of
// the next half hour in that frame.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pc/run_time_error.h"
#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

class Console;

// Elevation towards a trail point at ground distance distanceKm, height heightKm, truncated
// to 0.1 degree.
float trailElevationDeg(double distanceKm, double heightKm);
// The distance along the trail-height shell from a station to where a trail at that height
// is on its horizon.
double horizonDistanceKm(double heightKm);
// Eref: the elevation towards the point qrbKm - H from the own station, or 180 - that
// elevation when the point is not beyond the own station.
float referenceElevationDeg(std::int16_t qrbKm, double heightKm);

// e(phi) for phi = 0, 1, ... while e stays above 0, at most to 90 (the last value is the first
// that is 0 or less). Sets offsetDeg and offsetElevationDeg as it goes.
std::vector<float> offsetElevationCurve(PropagationState& state, const StationParameters& station);

struct ScatterPoint {
    int x = 0;
    int y = 0;
};
ScatterPoint scatterPosition(const HalfHourPrediction& entry, std::int16_t qtfDeg,
                             float elevationDeg);

// Runs until a key other than the space bar, or a left click found after a key. e(0) = 0
// cannot scale the reference curve: that goes to the error handler.
void showScatteringView(Console& console, const StationParameters& station, PropagationState& state,
                        ErrorHandler& errors);

}  // namespace trelvik
