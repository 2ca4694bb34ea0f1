// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Day counts, the present UT, the solar longitude and the radiant's azimuth and elevation at
// the path midpoint.

#include <cstdint>

#include "platform/time/clock.h"
#include "propagation/propagation_state.h"

namespace trelvik {

// 367 Y - floor(7 (Y + floor((M + 9) / 12)) / 4) + floor(275 M / 9) + D - 676534; valid for
// 1901..2099. 1950-01-01 gives 35735.
double dayNumber(double year, double month, double day);

// The PC clock's UT date and time of day.
PcDateTime readPcDateTime(Clock& clock);

// utNowHours from the clock and halfHourIndex = utNowHours x 2 rounded, halves to even. Also
// refreshes pcNow.
void readUtNow(TimeAndRadiant& time, Clock& clock);

// daysFromPeak, daysSince1950 and siderealOffsetHours for the prediction date (the PC date of
// pcNow in NOW_MODE) and the current shower's peak.
void computeDayCounts(PropagationState& state);

// Julian date at 0h UT plus the day fraction in day, by the program's calendar steps.
double julianDate(std::int16_t year, std::int16_t month, double day);

// solarLongitudeDeg (J2000) for the instant of the evaluation.
void computeSolarLongitude(PropagationState& state);

struct SiderealTime {
    double meanHours = 0.0;      // before reduction into 0..24
    double nodeRad = 0.0;        // the Moon's node
    double apparentHours = 0.0;  // reduced into 0..24
};
// Greenwich sidereal time for the fraction dayFraction of the UT day.
SiderealTime siderealTime(double siderealOffsetHours, float daysSince1950, float dayFraction);

struct HorizontalPosition {
    float azimuthRad = 0.0f;  // in (0, 2 pi]
    float elevationRad = 0.0f;
};
// eta is minus the local hour angle; all angles in radians.
HorizontalPosition horizontalPosition(float eta, float declinationRad, float latitudeRad);

// radiantAzimuthRad and radiantElevationRad at the path midpoint for the instant. In NOW_MODE
// a drifting radiant takes the time of day from the clock.
void computeRadiantPosition(PropagationState& state, Clock& clock);

// A shower text that keeps the radiant where it was entered: empty, "RA,..." or a leading
// blank.
bool radiantIsFixed(const std::string& showerText);

}  // namespace trelvik
