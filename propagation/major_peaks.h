// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The peak date and UT time of each major shower for a year, from its J2000 peak longitude.

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/run_time_error.h"
#include "platform/time/clock.h"
#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

enum class PeakOutcome {
    Computed,
    PeakBeforeWindow,  // "NO GOOD: Change peak date -1 day in PEAKDAT*.DAT file for shower"
    PeakAfterWindow,   // "NO GOOD: Change peak date +1 day in PEAKDAT*.DAT file for shower"
    NoShower,          // the file held fewer rows
};

struct MajorPeaksResult {
    bool yearAccepted = false;                               // false: beep, no peak table
    std::array<PeakOutcome, MAJOR_SHOWER_COUNT> outcomes{};  // index 0 is shower 1
};

// Loads the major-shower files on first use, takes peakYear from the PC date unless
// peakYearKept, and fills the peak table for years 1986..2099. A shower whose peak falls
// outside four days of its nominal date keeps its earlier result; the screen then shows the
// "NO GOOD" line of its outcome and waits for Enter, shower by shower.
MajorPeaksResult computeMajorPeaks(PropagationState& state, const StationParameters& station,
                                   Clock& clock, ErrorHandler& errors);

bool peakYearAccepted(std::int16_t year);

// Steps 7 to 11 of a peak: hoursAfterStart counted from 0h UT four days before the nominal
// date; the day is carried into the neighbouring month (and year) with real month lengths.
MajorPeak peakFromHours(std::int16_t year, std::int16_t nominalMonth, std::int16_t nominalDay,
                        double hoursAfterStart);

// The time text hhmm of t = h x 100 + m: 5 gives "0005", 130 "0130", 1230 " 1230".
std::string peakTimeText(long t);

}  // namespace trelvik
