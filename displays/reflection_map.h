// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The reflection area map: the own and the partner station with their reach circles, and, one
// half hour per key press, the day's reflection points, the radiant on two gauges and bars
// for efficiency and path loss.

#include <cstdint>
#include <string>

#include "propagation/propagation_state.h"

namespace trelvik {

class Console;

struct MapPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MapPoint&) const = default;
};

// A point distanceKm away at bearingDeg from the own station, north up.
MapPoint mapProjection(double distanceKm, double bearingDeg);
// "0000", "0030", ..., "2330" for the half hour k.
std::string mapTimeText(int k);

// What the map keeps while it is open.
struct ReflectionMapState {
    int k = 0;
    int longestLossBar = 0;
    int longestEfficiencyBar = 0;
};

// Runs until a key other than the space bar is pressed.
void showReflectionAreaMap(Console& console, const PropagationState& state);

// One frame of the map for half hour state.k (exposed for tests of the drawing).
void drawReflectionMapLayout(Console& console, int colour);
void drawReflectionMapFrame(Console& console, const PropagationState& state,
                            ReflectionMapState& map);

}  // namespace trelvik
