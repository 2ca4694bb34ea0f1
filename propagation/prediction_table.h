// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The half-hour prediction table of a UT day for the calculator, and the present-moment
// evaluation for the operating screen and the sked editor.

#include "platform/pc/run_time_error.h"
#include "platform/time/clock.h"
#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

// maxEfficiencyPct 0 and lowestWaitMinutes 200, as the calculator sets them before a table.
void resetDaySummary(DayPrediction& day);

// Fills the 48 entries and the day summary for partnerLocator, the prediction date and the
// current shower (TABLE_MODE). recomputePath false keeps the path of the previous table (the
// calculator's offset command). A shower that changes during the day leaves
// currentShowerText as both names joined, "Perseid+Kappa-C".
void buildPredictionTable(PropagationState& state, const StationParameters& station, Clock& clock,
                          ErrorHandler& errors, bool recomputePath = true);

// The path, the current shower, the radiant and nowEfficiencyPct for the present moment from
// the PC clock (NOW_MODE). The caller then runs computeBothLevels, the two areas and
// computeWaitingTime for the levels and the waiting time it shows.
void evaluateNow(PropagationState& state, const StationParameters& station, Clock& clock,
                 ErrorHandler& errors);

}  // namespace trelvik
