// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/calculator_input.h"

#include "displays/shower_lists.h"
#include "propagation/calendar.h"
#include "ui/console.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

// Reads dates from the keyboard and the clock, and gives the calculator's screens one way to
// choose the screen mode, poll the mouse and store the prediction date. Typed text goes through
// editField and is cut down to a 16-bit number, and a date leaves readDateFields only after it
// passes dateUsable. The prediction date itself lives in PropagationState and travels in and out
// as a CalendarDate.
std::string fieldText(Console& console, int row, int start, int end, std::int16_t mode) {
    FieldInput input;
    input.inputRow = static_cast<std::int16_t>(row);
    input.inputStartColumn = static_cast<std::int16_t>(start);
    input.inputEndColumn = static_cast<std::int16_t>(end);
    input.inputMode = mode;
    editField(console, input);
    return input.inputResult;
}

// The range is tested before the cast because converting a float that does not fit in 16 bits is
// undefined. Such input becomes 0, which dateUsable refuses as a day, a month or a year.
std::int16_t fieldNumber(const std::string& text) {
    const float value = leadingValue(text);
    if (value < -32768.0f || value > 32767.0f) return 0;
    return static_cast<std::int16_t>(value);
}

}  // namespace

// The month is checked before daysInMonth is called, so that call sees only 1 to 12.
bool dateUsable(const CalendarDate& date) {
    return date.year >= 1901 && date.year <= 2099 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= daysInMonth(date.year, date.month);
}

CalendarDate readDateFields(Console& console, int row, int dayColumn) {
    while (true) {
        CalendarDate date;
        date.day = fieldNumber(fieldText(console, row, dayColumn, dayColumn + 2, INPUT_DATE));
        date.month = fieldNumber(fieldText(console, row, dayColumn + 3, dayColumn + 5, INPUT_DATE));
        date.year =
            fieldNumber(fieldText(console, row, dayColumn + 6, dayColumn + 10, INPUT_DIGITS));
        if (dateUsable(date)) return date;
        console.beep();
        // Eleven blanks cover dayColumn to dayColumn + 10, the full span of the three fields.
        console.printAt(row, dayColumn, std::string(11, ' '));
    }
}

CalendarDate pcDate(Console& console) {
    const std::string text = console.dateString();  // MM-DD-YYYY
    CalendarDate date;
    // Text too short for the fixed offsets below gives the default date, 1-1-2000.
    if (text.size() < 10) return date;
    date.month = fieldNumber(text.substr(0, 2));
    date.day = fieldNumber(text.substr(3, 2));
    date.year = fieldNumber(text.substr(6, 4));
    return date;
}

void useCalculatorScreen(CalculatorContext& context) {
    Console& console = context.console;
    if (isCgaDisplay(context.station)) {
        if (console.screen().mode() != ScreenMode::TEXT_80X25) console.setTextMode();
    } else if (console.screen().mode() != ScreenMode::GRAPHICS_640X350) {
        console.setGraphicsMode();
    }
}

void pollMouse(Console& console) {
    if (console.screen().mode() == ScreenMode::GRAPHICS_640X350) {
        console.pollMouseVga();
    } else {
        console.pollMouseText();
    }
}

void setPredictionDate(PropagationState& state, const CalendarDate& date) {
    state.time.predictionDay = date.day;
    state.time.predictionMonth = date.month;
    state.time.predictionYear = date.year;
    // Keeps the two years equal, also when a day step rolls over into a new year.
    state.peakTable.peakYear = date.year;
}

CalendarDate predictionDate(const PropagationState& state) {
    return {static_cast<std::int16_t>(state.time.predictionDay), state.time.predictionMonth,
            state.time.predictionYear};
}

void drawCalculatorPictures(CalculatorContext& context, bool globe, bool vectorTitle) {
    if (isCgaDisplay(context.station)) return;
    const CalculatorHooks& hooks = context.hooks;
    // Calling an empty std::function throws, hence the test before each hook.
    if (hooks.drawTitleScreen) hooks.drawTitleScreen();
    if (globe && hooks.drawGlobeAndPlanet) hooks.drawGlobeAndPlanet();
    if (vectorTitle && hooks.drawVectorTitle) hooks.drawVectorTitle();
    context.console.setColour(7, 1);
}

}  // namespace trelvik
