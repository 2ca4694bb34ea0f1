// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The shower peak calculator from the main menu's "P": the twelve major showers of a year with
// the peak date, UT time and facts of the highlighted one, the year stepping, the ZHR history
// and the measured activity displays, and Enter handing the peak to the prediction calculator.

#include <cstdint>
#include <string>

#include "displays/calculator_state.h"
#include "displays/measured_counts.h"
#include "platform/pc/run_time_error.h"
#include "propagation/propagation_state.h"
#include "station/station_parameters.h"

namespace trelvik {

class Console;

// Kept for the whole run.
struct PeakCalculatorState {
    std::int16_t selection = 1;            // the highlighted shower 1..12
    std::int16_t rememberedSelection = 0;  // 0: none
    MeasuredSettings measuredSettings;
};

struct PeakCalculatorContext {
    Console& console;
    const StationParameters& station;
    PropagationState& propagation;  // the major showers and their peak table
    ErrorHandler& errors;
    PeakCalculatorState& peaks;
    SelectedPeak& selectedPeak;  // written by Enter, read by the prediction calculator
};

// The main menu's "P": the peak table of the year; a year the table does not cover beeps and
// returns at once, otherwise the peak calculator runs until Enter.
void runPeakCalculator(PeakCalculatorContext& context);

// computeMajorPeaks with what it shows: the "Computing....." line, a beep for a year outside
// the table, and each "NO GOOD" line with its wait for Enter. false for a refused year.
bool computePeaksOnScreen(PeakCalculatorContext& context);

// The screen itself; returns when Enter is accepted.
void showPeakCalculator(PeakCalculatorContext& context);

// The first shower whose peak month is not before currentMonth, or the remembered one; 1 when
// every peak of the year lies before currentMonth.
std::int16_t initialPeakSelection(const PeakTable& table, int currentMonth,
                                  std::int16_t rememberedSelection);

// The three information rows of a shower as printed from column 5.
struct PeakInformation {
    std::string peakRow;
    std::string widthRow;
    std::string zhrRow;
};
PeakInformation peakInformation(const MajorShower& shower, const MajorPeak& peak);

// What a left click at a text cell stands for: a shower 1..12 of the list, or the key of a
// row-22 entry ("\r", "Z", "A", "M", "+", "-"); neither between the zones. The Z, A and M
// zones are absent on a CGA display.
struct PeakClick {
    std::int16_t shower = 0;
    std::string key;
};
PeakClick peakCalculatorClick(int row, int column, bool cga);

}  // namespace trelvik
