// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The prediction calculator: from the main menu's "G", the date and shower questions, the
// partner's locator, the day's half-hour table and its views (graph, text summary, map and
// scattering view), until "R" leads back to the menu.

#include <string>

#include "displays/calculator_state.h"

namespace trelvik {

// Returns on "R", with the shower text and the selected peak cleared.
void runCalculator(CalculatorContext& context);

// The locator prompt when the command asks for it, then the half-hour table.
void computeDay(CalculatorContext& context);
// The manual right ascension and declination screen with its date prompt.
struct ManualRadiantResult {
    std::int16_t day = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;
};
ManualRadiantResult enterManualRadiant(CalculatorContext& context);
// The text summary and table of the day, drawn from DayPrediction.
void showCalculatorSummary(CalculatorContext& context);

// "RA,DE= 350, 58": each value in the number-to-text form.
std::string manualRadiantText(float raDeg, float deDeg);
bool manualRadiantInRange(float raDeg, float deDeg);
// The hour of the best efficiency as four digits: 12.5 gives "1230", 0.5 "0030".
std::string maxEfficiencyHourText(float hours);
// What a left click at a cell of the text summary stands for ("" for none of its keys: a
// redisplay); "OFFSET" also gives the offset of the clicked sidescatter row.
std::string summaryClickCommand(int row, int column, float& offsetDeg);
// Whether the command comes from a key that keeps the previous partner locator.
bool commandKeepsLocator(const std::string& calcCommand);

}  // namespace trelvik
