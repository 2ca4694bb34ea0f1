// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Partner locators: checking and completing entries, a default from a call's prefix, and the
// path to the partner (distance, bearing, elevation, midpoint).

#include <array>
#include <string>
#include <string_view>

#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

enum class LocatorVerdict {
    Accepted,
    RejectedSilently,  // the own locator
    RejectedWithBeep,
};

// Upper-cases candidate (and may append "MM"), sets locatorInvalid, and tells whether the
// screen should beep.
LocatorVerdict validateLocator(LocatorState& locator, const StationParameters& station,
                               std::string& candidate);

// The own locator with its sixth character moved by one: KP20ME gives KP20MF, KP20MX KP20MW.
std::string neighbourLocator(const StationParameters& station);

struct ResolvedLocator {
    bool accepted = false;  // false: the screen beeps when told and prompts again
    bool beep = false;
    std::string locator;
};

// Completes an entry of a locator prompt. On acceptance the locator becomes partnerLocator,
// and, when a default was offered (the calculator's first prompt), the new defaultLocator.
ResolvedLocator resolveEnteredLocator(PropagationState& state, const StationParameters& station,
                                      std::string_view entry, bool defaultOffered);

// Sets partnerPrefix and returns a locator for a partner whose locator is not known.
std::string defaultLocatorForCall(PropagationState& state, const StationParameters& station,
                                  std::string_view call);

struct PrefixLocator {
    const char* first;
    const char* last;  // equal to first for a single prefix
    const char* locator;
};
extern const std::array<PrefixLocator, 60> PREFIX_LOCATOR_TABLE;
extern const std::array<const char*, 5> EXAMPLE_LOCATORS;

// -7.38 ln f + 103 + e^(0.042 v) + 13 cos(elevation), km.
float trailHeightFor(std::int16_t frequencyMhz, float velocityKms, float radiantElevationRad);
// The height with the fixed 40 km/s and 45 degrees of sporadic and low-radiant cases.
float fixedTrailHeight(std::int16_t frequencyMhz);

// Partner coordinates, qrbKm, qtfDeg and pathElevationDeg from partnerLocator, after the
// trail height for the current shower and radiant.
void computePath(PropagationState& state, const StationParameters& station);
// A partner with no locator, distanceKm due north of the own station (due south near the
// pole), for a path of typical length; partnerLocator is emptied, and computePath then keeps
// this place.
void placePartnerAt(PropagationState& state, const StationParameters& station, float distanceKm);
// Midpoint of the path and the bearing there; after computePath.
void computePathMidpoint(PropagationState& state, const StationParameters& station);

// Central angle by the arc cosine built from the arc tangent, times 6368 km: unrounded.
double greatCircleKm(float lat1Rad, float lon1Rad, float lat2Rad, float lon2Rad);
// Bearing from point 1 to point 2 in degrees (0..2 pi range, unrounded).
double bearingDeg(float lat1Rad, float lon1Rad, float lat2Rad, float lon2Rad);
// Elevation in degrees towards a trail point of height heightKm, the central angle to it being
// thetaDeg, with the refraction allowance (unrounded). Also gives the unrefracted value.
double elevationTowards(double thetaDeg, double heightKm, double* unrefractedDeg = nullptr);

}  // namespace trelvik
