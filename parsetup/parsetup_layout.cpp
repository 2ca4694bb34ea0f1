// SPDX-License-Identifier: GPL-3.0-or-later

#include "parsetup/parsetup_layout.h"

#include <string>

#include "station/line_forms.h"

namespace trelvik {

namespace {

// Draws the setup screen from the table SETUP_ITEMS and translates between item numbers, screen
// cells and value text. drawSetupScreen paints the whole screen, and drawCaption repaints one
// caption when the selection moves. All lookups scan the same table, so a row changed there moves
// the drawing, the highlight and the mouse target together. The mouse columns and the units MHz
// and min have their own fixed positions here.
std::string hintRow() {
    std::string hint = "  Use mouse or ";
    // In the PC character set these four control codes show as the up, down, left and right
    // arrows.
    hint += '\x18';
    hint += '\x19';
    hint += ' ';
    hint += '\x1B';
    hint += '\x1A';
    hint += " to move, Enter to change, <F1>=Help";
    // The padding makes the row's colours cover all 80 columns.
    hint.resize(80, ' ');
    return hint;
}

}  // namespace

const SetupItemPlace& setupItemPlace(int item) {
    for (const SetupItemPlace& place : SETUP_ITEMS) {
        if (place.item == item) return place;
    }
    return SETUP_ITEMS.back();  // never reached: the item is always -4 to 11
}

// Writes item only on a hit: row 13, column 48 gives 7, while row 13, column 30 leaves item as it
// was.
bool itemAtBlocks(int row, int column, int& item) {
    for (const SetupItemPlace& place : SETUP_ITEMS) {
        const bool left = place.blockColumn == 2;
        const bool onBlocks = left ? (column >= 1 && column <= 3) : (column >= 47 && column <= 48);
        if (place.row == row && onBlocks) {
            item = place.item;
            return true;
        }
    }
    return false;
}

std::string itemValueText(const SetupProgramState& state, int item) {
    const StationParameters& s = state.station;
    switch (item) {
        case -3:
            return integerLineText(s.reportRepeats);
        case -2:
            return floatLineText(s.antennaGainDbd);
        case -1:
            return s.autoSequencer;
        case 0:
            return floatLineText(s.txPowerW);
        case 1:
            return integerLineText(s.cwIdSpeedLpm);
        case 2:
            return integerLineText(s.msSpeedLpm);
        case 3:
            return s.msLog;
        case 4:
            return floatLineText(s.periodMinutes);
        case 5:
            return s.cwIdCall;
        case 6:
            return s.myCall;
        case 7:
            return integerLineText(s.keyingPort);
        case 8:
            return s.myLocator;
        case 9:
            return integerLineText(s.frequencyMhz);
        case 10:
            return s.polarisation;
        case 11:
            // Taken from the state, not the station, whose usSReports changes only at the save.
            return state.usSReportChoice;
        default:
            return {};
    }
}

void drawBanner(SetupConsole& console) {
    console.setColour(14, 0);
    console.printAt(1, 1, SETUP_BANNER);
}

void drawCaption(SetupConsole& console, int item, bool highlighted) {
    const SetupItemPlace& place = setupItemPlace(item);
    console.setColour(highlighted ? 26 : 7, 1);
    console.printAt(place.row, place.captionColumn, place.caption);
}

void drawSetupScreen(SetupConsole& console, const SetupProgramState& state) {
    drawBanner(console);
    console.setColour(7, 1);
    const std::string blocks = {static_cast<char>(BLOCK_CHARACTER),
                                static_cast<char>(BLOCK_CHARACTER), ' '};
    for (const SetupItemPlace& place : SETUP_ITEMS) {
        console.printAt(place.row, place.blockColumn, blocks);
        // The two blocks and a blank fill columns 2 to 4 or 47 to 49, so the caption lands on
        // captionColumn, where drawCaption later paints over the same cells.
        console.print(place.caption);
        if (place.valueColumn != 0) {
            console.printAt(place.row, place.valueColumn, itemValueText(state, place.item));
        }
    }
    console.printAt(11, 66, "MHz");
    console.printAt(15, 17, "min");
    console.setColour(1, 3);
    console.printAt(25, 1, hintRow());
}

}  // namespace trelvik
