// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Pieces the calculator's screens share: the date fields, the mode of the screen for the
// station's display, reading a key or a click, and setting the prediction date.

#include <string>

#include "displays/calculator_state.h"
#include "displays/day_stepping.h"

namespace trelvik {

class Console;

// Day, month and year fields on one row from dayColumn (3, 3 and 5 columns); a date the day
// count cannot take (outside 1901..2099, or no such day) beeps and is asked again.
CalendarDate readDateFields(Console& console, int row, int dayColumn);
bool dateUsable(const CalendarDate& date);
// The PC date (the clock's "MM-DD-YYYY").
CalendarDate pcDate(Console& console);

// Text mode for a "CGA" station, the 640x350 screen for the others.
void useCalculatorScreen(CalculatorContext& context);
// The mouse poll that fits the screen's cells.
void pollMouse(Console& console);

// The prediction date and the year the shower data works with.
void setPredictionDate(PropagationState& state, const CalendarDate& date);
CalendarDate predictionDate(const PropagationState& state);

// The title drawings of the calculator's screens on a 16-colour display.
void drawCalculatorPictures(CalculatorContext& context, bool globe, bool vectorTitle);

}  // namespace trelvik
