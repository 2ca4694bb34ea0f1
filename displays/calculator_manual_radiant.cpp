// SPDX-License-Identifier: GPL-3.0-or-later

#include "displays/calculator.h"
#include "displays/calculator_input.h"
#include "displays/shower_lists.h"
#include "ui/console.h"
#include "ui/field_input.h"

namespace trelvik {

namespace {

// Asks for a radiant by right ascension and declination, then for a date, and hands the date back
// while the radiant stays in the shared shower record. The whole page is redrawn for each attempt
// until the pair is in range; the date has its own retry loop in readDateFields. The text stored
// with the radiant marks the shower as a manual one for the later views.
constexpr const char* EXPLANATION[] = {
    " Enter  RA and DE of desired shower or other celestial object (noise source).",
    " When tracking noise source, put any nearby locator as LOC and",
    " the radiant azimuth = antenna bearing ",
    " and radiant elevation = antenna elevation, disregard efficiency column.",
    "",
    "   Cassiopeia A          RA=350, DE=58",
    "   Cygnus A (polarised!) RA=299, DE=40",
    "   Taurus A              RA= 83, DE=22",
    "   Cold Sky              RA=150, DE=60",
};

float radiantField(Console& console, int row, int end, std::int16_t mode) {
    FieldInput input;
    input.inputRow = static_cast<std::int16_t>(row);
    input.inputStartColumn = 29;
    input.inputEndColumn = static_cast<std::int16_t>(end);
    input.inputMode = mode;
    editField(console, input);
    return leadingValue(input.inputResult);
}

}  // namespace

ManualRadiantResult enterManualRadiant(CalculatorContext& context) {
    Console& console = context.console;
    CurrentShower& shower = context.propagation.shower;
    while (true) {
        console.mouseHide();
        useCalculatorScreen(context);
        console.clearScreen();
        drawCalculatorPictures(context, false, false);
        int row = 3;
        for (const char* line : EXPLANATION) console.printAt(row++, 1, line);
        // The hex escape ends at the question mark because that is not a hex digit; a letter from
        // A to F there would be read as part of the code.
        console.printAt(22, 24, "RA\xF8?");
        const float ra = radiantField(console, 22, 32, INPUT_DIGITS);
        console.printAt(23, 24, "DE\xF8?");
        // DE can be negative, so its field takes INPUT_NUMERIC and ends one column later than the
        // one for RA.
        const float de = radiantField(console, 23, 33, INPUT_NUMERIC);
        shower.currentShowerText = manualRadiantText(ra, de);
        if (manualRadiantInRange(ra, de)) {
            shower.raDeg = ra;
            shower.deDeg = de;
            break;
        }
        // Pairs with the mouseHide at the top of the loop; the accepted path shows the mouse after
        // the date is read.
        console.mouseShow();
    }
    console.printAt(14, 2, "DATE? DD-MM-YYYY");
    const CalendarDate date = readDateFields(console, 14, 19);
    console.clearScreen();
    drawCalculatorPictures(context, true, false);
    console.mouseShow();
    return {date.day, date.month, date.year};
}

}  // namespace trelvik
