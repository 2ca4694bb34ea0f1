// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The current partner path and the locator values around it. One path at a time: each
// computation overwrites the record.

#include <cstdint>
#include <string>

namespace trelvik {

struct PathGeometry {
    std::string partnerLocator;        // six characters, in use for the path
    float partnerLongitudeRad = 0.0f;  // east positive
    float partnerLatitudeRad = 0.0f;   // north positive
    std::int16_t qrbKm = 0;            // great-circle distance, rounded
    std::int16_t qtfDeg = 0;           // bearing to the partner, 0..360, rounded
    float pathElevationDeg = 0.0f;     // towards the trail point over the midpoint, 0.1 deg
    float midpointLatitudeRad = 0.0f;
    float midpointLongitudeWestRad = 0.0f;  // west positive
    std::int16_t midpointBearingDeg = 0;    // at the midpoint, towards the partner
};

struct LocatorState {
    std::string partnerPrefix;   // shown with up to 7 characters; "LOC ?!" when unknown
    std::string defaultLocator;  // last locator accepted on the calculator's first prompt
    std::int16_t locatorInvalid = 0;
};

}  // namespace trelvik
