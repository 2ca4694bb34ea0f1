// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/shower_data.h"

#include <cmath>

#include "propagation/angles.h"
#include "propagation/radiant.h"
#include "propagation/shower_files.h"

namespace trelvik {

// Works out which shower is current for an instant and how strong it is, along with the sporadic
// background. selectCurrentShower drives the rest: it refreshes the solar longitude in the shared
// state, finds a regional row by it, copies that row into state.shower and passes the longitude
// distance to the Lorentz profile. The sporadic rate needs no shower, so it is computed after
// either branch.
float longitudeDistanceDeg(float lambdaDeg, float peakLongitudeDeg) {
    float delta = std::fabs(lambdaDeg - peakLongitudeDeg);
    // Peak 350 with the Sun at 10 gives 360 - 350 + 10 = 20, not 340.
    if (peakLongitudeDeg > 300.0f && lambdaDeg < 60.0f) {
        delta = std::fabs(360.0f - peakLongitudeDeg + lambdaDeg);
    }
    if (lambdaDeg > 300.0f && peakLongitudeDeg < 60.0f) {
        delta = std::fabs(360.0f - lambdaDeg + peakLongitudeDeg);
    }
    return delta;
}

// widthDeg is the full width at half the peak: peak 100, width 4 and delta 2 give w = 4 and 100 /
// 8 x 4 = 50.
float lorentzZhr(float peakZhr, float widthDeg, float deltaDeg) {
    const float w = (widthDeg / 2.0f) * (widthDeg / 2.0f);
    return peakZhr / (deltaDeg * deltaDeg + w) * w;
}

float sporadicRateFor(const PropagationState& state, const StationParameters& station,
                      float lambdaDeg) {
    const float hours = state.evaluationMode == NOW_MODE ? static_cast<float>(state.time.pcNow.hour)
                                                         : state.time.halfHourIndex * 0.5f;
    // Fifteen degrees of longitude make one hour, east positive. A negative tau needs no wrap,
    // since the sine below repeats every 24 hours.
    float tau = hours + station.longitudeDeg / 15.0f;
    if (tau >= 24.0f) tau -= 24.0f;
    const double phi = station.latitudeDeg;
    float mu = lambdaDeg + 90.0f;
    if (mu > 360.0f) mu -= 360.0f;
    const double k = phi >= 0.0 ? 2.5 : 2.2;
    // The daily factor peaks at tau 6 and is lowest at 18: on the equator the rate runs from 16
    // down to 4.
    return static_cast<float>(
        (10.0 - std::sin(1.2 * phi * DEG_TO_RAD) * std::sin(mu * DEG_TO_RAD) * k) *
        (std::cos(phi * DEG_TO_RAD) * std::sin(15.0 * tau * DEG_TO_RAD) * 0.600000023841858 + 1.0));
}

void selectCurrentShower(PropagationState& state, const StationParameters& station,
                         ErrorHandler& errors) {
    computeSolarLongitude(state);
    const float lambda = state.time.solarLongitudeDeg;
    CurrentShower& shower = state.shower;
    const std::string& text = shower.currentShowerText;
    if (text.rfind("RA,DE=", 0) == 0 || (!text.empty() && text.front() == ' ')) {
        shower.currentZhr = 0.0f;
    } else {
        if (!state.tables.regionalLoaded) loadRegionalTable(state.tables, station, errors);
        const ShowerRecord* row = nullptr;
        for (const ShowerRecord& candidate : state.tables.regionalRows) {
            // The first match wins, so the rows must stand in descending key order: with keys 300,
            // 200, 100 and lambda 250 the row at 200 is taken.
            if (candidate.keyLongitudeDeg < lambda) {
                row = &candidate;
                break;
            }
        }
        if (row == nullptr) {
            shower.currentZhr = 0.0f;
        } else {
            shower.currentShowerText = row->name;
            shower.raDeg = row->raDeg;
            shower.deDeg = row->deDeg;
            shower.raDriftDegPerDay = row->raDriftDegPerDay;
            shower.deDriftDegPerDay = row->deDriftDegPerDay;
            shower.peakMonth = row->peakMonth;
            shower.peakDay = row->peakDay;
            shower.velocityKms = row->velocityKms;
            shower.populationIndex = row->populationIndex;
            shower.currentZhr = lorentzZhr(row->peakZhr, row->widthDeg,
                                           longitudeDistanceDeg(lambda, row->peakLongitudeDeg));
        }
    }
    shower.sporadicRate = sporadicRateFor(state, station, lambda);
}

}  // namespace trelvik
