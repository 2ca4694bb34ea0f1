// SPDX-License-Identifier: GPL-3.0-or-later

#include "propagation/prediction_table.h"

#include <cmath>

#include "propagation/angles.h"
#include "propagation/locator.h"
#include "propagation/path_model.h"
#include "propagation/radiant.h"
#include "propagation/rates.h"
#include "propagation/shower_data.h"

namespace trelvik {

namespace {

// A frequency of 0 in the station file would divide by zero in every step.
bool frequencyUsable(const StationParameters& station, ErrorHandler& errors) {
    if (station.frequencyMhz > 0) return true;
    // Both callers return at once on false, before they change anything in the state, so the
    // results of the previous run stay as they were.
    errors.handleRunTimeError(ERR_DIVISION_BY_ZERO);
    return false;
}

}  // namespace

// Needed before a new table: buildPredictionTable just raises maxEfficiencyPct and
// computeWaitingTime just lowers lowestWaitMinutes, so extremes left from an earlier table would
// survive.
void resetDaySummary(DayPrediction& day) {
    day.maxEfficiencyPct = 0;
    day.lowestWaitMinutes = 200;
}

void buildPredictionTable(PropagationState& state, const StationParameters& station, Clock& clock,
                          ErrorHandler& errors, bool recomputePath) {
    if (!frequencyUsable(station, errors)) return;
    // Set first, because computeDayCounts chooses between the prediction date and pcNow by this
    // mode.
    state.evaluationMode = TABLE_MODE;
    computeDayCounts(state);
    if (recomputePath) {
        computePath(state, station);
        computePathMidpoint(state, station);
    }
    DayPrediction& day = state.day;
    day.showerAreaKm2 = computeCommonArea(state.path.qrbKm, state.trailHeightKm);
    day.sporadicAreaKm2 =
        computeCommonArea(state.path.qrbKm, fixedTrailHeight(station.frequencyMhz));

    std::string previous = state.shower.currentShowerText;
    std::string joined;
    for (std::size_t i = 0; i < HALF_HOURS_PER_DAY; ++i) {
        state.time.halfHourIndex = static_cast<std::int16_t>(i);
        selectCurrentShower(state, station, errors);
        // Repeated inside the loop because daysFromPeak counts from the peak of the shower just
        // selected, which may differ from that of the half hour before.
        computeDayCounts(state);
        HalfHourPrediction& entry = day.entries[i];
        entry.showerZhr = state.shower.currentZhr;
        entry.sporadicHr = state.shower.sporadicRate;
        const std::string& text = state.shower.currentShowerText;
        // A later change overwrites joined, so a day that runs through showers A, B and C ends as
        // "B+C".
        if (text != previous) {
            // A first name after an empty text is no change of shower.
            if (!previous.empty()) joined = previous.substr(0, 7) + "+" + text.substr(0, 7);
            previous = text;
        }
        computeRadiantPosition(state, clock);
        // The order down to the waiting time matters: the level needs the radiant, and
        // computeWaitingTime reads the reflection flag, scatter angle and trail height that the
        // level run leaves, then replaces that height with the sporadic one.
        computeLevelAtPartner(state, station);
        const ReflectionGeometry& r = state.reflection;
        entry.reflectionFlag = r.reflectionFlag;
        entry.pathLossDb = toInt16(std::floor(r.pathGainDb));
        entry.reflectionDistanceKm = roundToInt16(r.reflectionDistanceKm);
        entry.reflectionBearingDeg = roundToInt16(r.reflectionBearingDeg);
        entry.waitMinutes = computeWaitingTime(state, station);
        entry.radiantAzDeg = wholeDegrees(state.time.radiantAzimuthRad);
        entry.radiantElDeg = wholeDegrees(state.time.radiantElevationRad);
        entry.efficiencyPct = tableEfficiencyPct(entry.radiantAzDeg, entry.radiantElDeg,
                                                 state.path.midpointBearingDeg);
        // Done after the waiting time, which still used the flag of the level run. An elevation of
        // -0.4 degrees rounds to 0 and keeps its flag; -0.6 rounds to -1 and loses it.
        if (entry.radiantElDeg < 0) entry.reflectionFlag = REFLECTION_SPORADIC;
        // The strict comparison keeps the earliest of equal maxima; entry 13 is stored as 6.5
        // hours.
        if (entry.efficiencyPct > day.maxEfficiencyPct) {
            day.maxEfficiencyPct = entry.efficiencyPct;
            day.maxEfficiencyHour = static_cast<float>(i) / 2.0f;
        }
    }
    if (!joined.empty()) state.shower.currentShowerText = joined;
}

void evaluateNow(PropagationState& state, const StationParameters& station, Clock& clock,
                 ErrorHandler& errors) {
    if (!frequencyUsable(station, errors)) return;
    if (state.path.qrbKm != 0) computeSignalLevel(state, station, 0.0f);
    state.evaluationMode = NOW_MODE;
    computePath(state, station);
    state.time.pcNow = readPcDateTime(clock);
    state.time.halfHourIndex = 0;
    selectCurrentShower(state, station, errors);
    readUtNow(state.time, clock);
    // Has to follow both the clock reading and the shower selection: in NOW_MODE the date comes
    // from pcNow, and the peak from the selected shower.
    computeDayCounts(state);
    computePathMidpoint(state, station);
    computeRadiantPosition(state, clock);
    NowResults& now = state.now;
    now.nowRadiantAzDeg = wholeDegrees(state.time.radiantAzimuthRad);
    now.nowRadiantElDeg = wholeDegrees(state.time.radiantElevationRad);
    now.nowEfficiencyPct =
        nowEfficiencyPct(now.nowRadiantAzDeg, now.nowRadiantElDeg, state.path.midpointBearingDeg);
    if (state.locator.partnerPrefix.empty() && state.path.partnerLocator.empty()) {
        state.locator.partnerPrefix = "-";
    }
}

}  // namespace trelvik
