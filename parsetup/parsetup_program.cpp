// SPDX-License-Identifier: GPL-3.0-or-later

#include "parsetup/parsetup_program.h"

#include <string>

#include "parsetup/parsetup_actions.h"
#include "parsetup/parsetup_help.h"
#include "parsetup/parsetup_layout.h"
#include "platform/input/key_codes.h"
#include "platform/pc/program_exit.h"
#include "platform/pc/run_time_error.h"
#include "station/line_forms.h"
#include "station/locator_coordinates.h"
#include "station/setup_par_file.h"

namespace trelvik {

namespace {

// Runs the interactive editing of the station parameters and then saves them. One
// SetupProgramState passes through three steps that must run in order: the start fills it from the
// station file and draws it, the main loop changes it until exitFlag is set, and the save adds the
// measured and derived values before writing. A key read in one pass of the loop moves the
// selection or opens the help at the start of the next pass, while Enter acts in the same pass.
// The normal end and the failures leave by exceptions.
bool isExtended(const std::string& key, char scanCode) {
    // An extended key is two characters, a zero and then the scan code, so it can't be confused
    // with a one-character key such as Enter.
    return key.size() == 2 && key[0] == '\0' && key[1] == scanCode;
}

bool isEven(int item) {
    // Holds for negative items too: -4 % 2 is 0, and -3 % 2 is -1, which is not 0.
    return item % 2 == 0;
}

void selectItem(SetupConsole& console, SetupProgramState& state, int item) {
    // The old caption has to lose its highlight before selectedItem changes, because afterwards
    // its number is gone. The new caption is not highlighted here; highlightSelected or the caller
    // does that.
    drawCaption(console, state.selectedItem, false);
    state.selectedItem = static_cast<std::int16_t>(item);
}

bool isArrow(const std::string& key) {
    return isExtended(key, SCAN_UP) || isExtended(key, SCAN_DOWN) || isExtended(key, SCAN_LEFT) ||
           isExtended(key, SCAN_RIGHT);
}

// Moves the selection or shows the help for the key of the previous pass. An arrow that
// closes the help is not lost: it is given back to move by in the next pass.
std::string actOnKey(SetupConsole& console, SetupProgramState& state, const std::string& key) {
    const int item = state.selectedItem;
    // Item numbers grow by two per row going up the screen: Up takes 9 to 11 and stops at 10 and
    // 11, and Down takes -2 to -4 and stops at -4 and -3. These limits keep the selection within
    // the table.
    if (isExtended(key, SCAN_UP) && item < 10) {
        selectItem(console, state, item + 2);
    } else if (isExtended(key, SCAN_DOWN) && item > -3) {
        selectItem(console, state, item - 2);
    } else if (isExtended(key, SCAN_RIGHT) && isEven(item)) {
        // The right neighbour of an even item is one higher, so -4 goes to -3 and 10 to 11. Left
        // undoes this for odd items, and neither can leave the range.
        selectItem(console, state, item + 1);
    } else if (isExtended(key, SCAN_LEFT) && !isEven(item)) {
        selectItem(console, state, item - 1);
    } else if (isExtended(key, SCAN_F1)) {
        const std::string closing = showHelpBox(console, item);
        if (isArrow(closing)) return closing;
    }
    return {};
}

void highlightSelected(SetupConsole& console, const SetupProgramState& state) {
    drawCaption(console, state.selectedItem, true);
    if (state.selectedItem == 3) {
        // drawCaption has left the highlight colours set, so the plain ones must come back before
        // the value is printed.
        console.setColour(7, 1);
        console.printAt(17, 57, state.station.msLog);
    } else if (state.selectedItem == 4) {
        // No colour is set here, so the unit is printed in the highlight colours that drawCaption
        // has just chosen.
        console.printAt(15, 17, "min");
    }
}

void showSpeedIndex(SetupConsole& console, int row, float speedIndex) {
    console.setColour(3, 1);
    // The blanks come first so that a shorter number leaves nothing of a longer text behind.
    console.printBlanks(row, 20, 43);
    console.printAt(row, 20, "COMPUTER SPEED INDEX: " + floatLineText(speedIndex));
}

void waitForRetry(SetupConsole& console, const char* firstLine, const char* secondLine) {
    console.printAt(21, 5, firstLine);
    console.printAt(22, 5, secondLine);
    try {
        console.waitKey();
    } catch (const EndOfRun&) {
        // The end of the input becomes a different exception here, so that the caller can tell an
        // unsaved end from the normal one, which is also EndOfRun.
        throw SetupNotSaved{};
    }
    console.printBlanks(21, 5, 56);
    console.printBlanks(22, 5, 56);
}

// The switch back to text mode and the write, with the retries of a write-protected or not
// ready disk.
void writeWithRetries(SetupConsole& console, const SetupProgramState& state,
                      const SetupEnvironment& environment) {
    // Two loops give two kinds of retry: a break from the inner one repeats the switch to text
    // mode and the write, a continue repeats the write alone. The only normal way out is a write
    // that returns 0.
    while (true) {
        console.setTextMode();
        while (true) {
            // An empty writeStationFile, as in a default SetupEnvironment, selects
            // saveStationParameters. Both get the same station and folder and report by the same
            // error numbers.
            const int error = environment.writeStationFile
                                  ? environment.writeStationFile(state.station, environment.dir)
                                  : saveStationParameters(state.station, environment.dir);
            if (error == 0) return;
            if (error == ERR_PERMISSION_DENIED) {
                waitForRetry(console, " Write protect ON, can not save parameter file on disk!",
                             " Set write protect off and hit any key for a retry.");
                break;  // the whole save again, from the switch to text mode
            }
            if (error == ERR_DISK_NOT_READY) {
                waitForRetry(console, " Write failure, can not save parameter file on disk!",
                             " Place a diskette in drive and hit any key for a retry.");
                continue;  // the failed write again
            }
            unrecoverableSetupError(console);
        }
    }
}

}  // namespace

void unrecoverableSetupError(SetupConsole& console) {
    console.clearScreen();
    console.printAt(10, 10, "UNRECOVERABLE ERROR!");
    throw EndAtOnce{};
}

void startSetupProgram(SetupConsole& console, SetupProgramState& state,
                       const SetupEnvironment& environment) {
    console.setTextMode();
    console.setColour(5, 1);
    console.clearScreen();
    state.selectedItem = ITEM_SAVE_AND_EXIT;
    if (readStationParametersForSetup(state.station, environment.dir) != 0) {
        unrecoverableSetupError(console);
    }
    // Only the value 1 shows as Y; any other number shows as N and is saved as 0 unless the choice
    // is changed.
    state.usSReportChoice = state.station.usSReports == 1 ? "Y" : "N";
    // The drawing needs both the parameters read and the choice set, since it prints their values.
    drawSetupScreen(console, state);
    console.locate(19, 3);
    console.mouseShow();
}

void runSetupMainLoop(SetupConsole& console, SetupProgramState& state) {
    std::string key;
    while (!state.exitFlag) {
        console.setColour(26, 1);
        // The key is empty in the first pass, so nothing moves and the save item is simply
        // highlighted.
        const std::string carried = actOnKey(console, state, key);
        highlightSelected(console, state);
        // An arrow that closed the help stands in for a new key, and no key is read in this pass.
        key = carried.empty() ? console.readKey() : carried;
        console.pollMouse();
        if (console.mouse.button == 1) {
            int item = 0;
            // A click beside the blocks goes straight to the next pass, which still moves by an
            // arrow read in this one.
            if (!itemAtBlocks(console.mouse.row, console.mouse.column, item)) continue;
            selectItem(console, state, item);
            // The action runs before the next highlightSelected, so the clicked item must be
            // highlighted here.
            drawCaption(console, item, true);
            performItemAction(console, state, item);
        }
        if (key == "\r") performItemAction(console, state, state.selectedItem);
    }
}

void saveAndExit(SetupConsole& console, SetupProgramState& state,
                 const SetupEnvironment& environment) {
    // A reference, so the values set below are the ones that writeWithRetries hands to the writer.
    StationParameters& s = state.station;
    console.mouseHide();
    console.setColour(7, 1);
    console.clearScreen();
    s.usSReports = state.usSReportChoice == "Y" ? 1 : 0;
    console.setColour(26, 1);
    console.printAt(11, 20, "Testing computer speed. WAIT!");
    s.speedIndex = measureSpeedIndex(console, environment.machine);
    console.printBlanks(19, 20, 48);
    showSpeedIndex(console, 18, s.speedIndex);

    console.clearScreen();
    // The graphics mode is entered only to learn the display class; writeWithRetries starts by
    // going back to text mode, on which the closing screen relies.
    s.displayType = console.setGraphicsMode() ? "VGA" : "CGA";
    // The coordinates written are always those of the locator written.
    locatorToCoordinates(s.myLocator, s.longitudeDeg, s.latitudeDeg);
    writeWithRetries(console, state, environment);

    // Reached only after a successful write, so the message that the file is saved holds.
    console.printBlanks(11, 20, 48);
    showSpeedIndex(console, 11, s.speedIndex);
    console.printAt(15, 20, "Default parameter file saved on disk.");
    console.printAt(16, 20, "Hit any key to exit setup.");
    console.waitKey();
}

void runSetupProgram(Pc& pc, const SetupEnvironment& environment) {
    SetupConsole console(pc);
    SetupProgramState state;
    startSetupProgram(console, state, environment);
    runSetupMainLoop(console, state);
    saveAndExit(console, state, environment);
    throw EndOfRun{};
}

}  // namespace trelvik
