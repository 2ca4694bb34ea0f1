// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/major_peaks.h"

#include <cmath>

#include "propagation/angles.h"
#include "propagation/calendar.h"
#include "propagation/radiant.h"
#include "propagation/shower_files.h"

namespace trelvik {

namespace {

// Finds the date and UT time at which the sun reaches the peak longitude of each major shower in a
// given year. computeMajorPeaks loads the shower tables if needed, settles the year, and compares
// the target with the sun's longitude four days before and after the nominal date. A target inside
// that window is placed by linear interpolation, and peakFromHours turns the resulting hours into
// a calendar date with a time cut to ten minutes. Results go to the shared peak table, while the
// returned outcomes tell which entries are new.
double wrapDegrees(double v) {
    while (v < 0.0) v += 360.0;
    while (v > 360.0) v -= 360.0;
    return v;
}

// The simpler solar series of the peak search, at Julian date j.
double simpleSolarLongitude(double j, double meanLongitudeAtEpoch) {
    // 2451545.0 is the Julian date of the J2000 epoch. Before it n is negative, which wrapDegrees
    // copes with.
    const double n = j - 2451545.0;
    const double l = wrapDegrees(n * 0.9856474 + meanLongitudeAtEpoch);
    const double g = wrapDegrees(n * 0.9856003 + 357.528015136719) * DEG_TO_RAD;
    // Mean longitude plus the sun's equation of centre, in degrees. The two sine terms account for
    // the uneven speed of the earth on its orbit.
    return l + 1.91499996185303 * std::sin(g) + 0.0199999995529652 * std::sin(2.0 * g);
}

}  // namespace

bool peakYearAccepted(std::int16_t year) {
    return year >= FIRST_PEAK_YEAR && year <= LAST_PEAK_YEAR;
}

std::string peakTimeText(long t) {
    const std::string text = wholeNumberText(t);
    // The sizes count the blank that wholeNumberText puts before the number, and substr(1) drops
    // it. Four digits make size 5 and keep the blank.
    switch (text.size()) {
        case 2:
            return "000" + text.substr(1);
        case 3:
            return "00" + text.substr(1);
        case 4:
            return "0" + text.substr(1);
        default:
            return text;
    }
}

MajorPeak peakFromHours(std::int16_t year, std::int16_t nominalMonth, std::int16_t nominalDay,
                        double hoursAfterStart) {
    double x = hoursAfterStart;
    int day = nominalDay - 4;
    while (x > 24.0) {
        x -= 24.0;
        ++day;
    }
    const double h = std::floor(x);
    // Minutes are cut, not rounded, to tens. For a nominal day 12 and 100.5 hours, day 8 advances
    // to 12 with 4.5 hours left, giving t = 430.
    const double m = std::floor((x - h) * 60.0 / 10.0) * 10.0;
    const long t = static_cast<long>(h * 100.0 + m);
    int month = nominalMonth;
    int y = year;
    if (day < 1) {
        month -= 1;
        if (month < 1) {
            month = 12;
            y -= 1;
        }
        // Month and year are stepped back first, because the length added is that of the earlier
        // month. Nominal 1 January with 30 hours gives day -2, hence 29 December.
        day += daysInMonth(y, month);
    } else if (day > daysInMonth(y, month)) {
        day -= daysInMonth(y, month);
        month += 1;
        if (month > 12) {
            month = 1;
            y += 1;
        }
    }
    MajorPeak peak;
    peak.peakDay = static_cast<std::int16_t>(day);
    peak.peakMonth = static_cast<std::int16_t>(month);
    peak.peakYear = static_cast<std::int16_t>(y);
    peak.peakTimeText = peakTimeText(t);
    return peak;
}

MajorPeaksResult computeMajorPeaks(PropagationState& state, const StationParameters& station,
                                   Clock& clock, ErrorHandler& errors) {
    MajorPeaksResult result;
    if (!state.tables.majorLoaded) loadMajorShowerFiles(state.tables, station, errors);
    PeakTable& table = state.peakTable;
    if (!table.peakYearKept) table.peakYear = readPcDateTime(clock).year;
    if (!peakYearAccepted(table.peakYear)) return result;
    result.yearAccepted = true;
    const std::int16_t year = table.peakYear;
    for (std::size_t i = 0; i < MAJOR_SHOWER_COUNT; ++i) {
        if (i >= state.tables.majorShowers.size()) {
            result.outcomes[i] = PeakOutcome::NoShower;
            continue;
        }
        const MajorShower& shower = state.tables.majorShowers[i];
        const double jd0 = julianDate(year, shower.nominalPeakMonth, shower.nominalPeakDay);
        // Moves the J2000 longitude to the equinox of the date, since precession adds about 0.014
        // degrees a year.
        const double target =
            shower.peakLongitudeJ2000Deg - (2451545.0 - jd0) * 0.0000382477747790215;
        const double before = simpleSolarLongitude(jd0 - 4.0, 280.46);
        const double after = simpleSolarLongitude(jd0 + 4.0, 280.459991455078);
        if (before > target) {
            result.outcomes[i] = PeakOutcome::PeakBeforeWindow;
            continue;
        }
        if (after < target) {
            result.outcomes[i] = PeakOutcome::PeakAfterWindow;
            continue;
        }
        // The window is 8 days or 192 hours long. With 138 before, 146 after and a target of 140,
        // the peak comes 48 hours after its start.
        const double hours = (target - before) / (after - before) * 192.0;
        table.peaks[i] = peakFromHours(year, shower.nominalPeakMonth, shower.nominalPeakDay, hours);
        result.outcomes[i] = PeakOutcome::Computed;
    }
    return result;
}

}  // namespace trelvik
