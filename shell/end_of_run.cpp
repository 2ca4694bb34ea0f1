// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/end_of_run.h"

#include "platform/pc/program_exit.h"
#include "records/run_state.h"
#include "ui/console.h"

namespace trelvik {

// Ends a run by exception: endOfRun releases the key, has the log line written and clears the
// screen before it throws EndOfRun, while restartProgram throws at once, so neither returns to its
// caller.
std::string closingLine(const std::string& timeString) {
    return "    Trelvik terminated @ " + timeString + ", bye...";
}

void endOfRun(ShellContext& shell) {
    Console& console = shell.console;
    Pc& pc = console.pc();
    pc.setEndUnderWay(true);
    // A second Alt+X during the closing steps must not write the log line twice.
    for (int trap = TRAP_ALT_X_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap) {
        pc.keyboard.keyTrapOff(trap);
    }
    console.mouseHide();
    // The hook may be unset, so forceKeyUp follows in either case.
    if (shell.hooks.keyUp) shell.hooks.keyUp();
    pc.forceKeyUp();
    console.clearScreen();
    if (shell.hooks.writeEndOfRunLog) shell.hooks.writeEndOfRunLog();
    console.playTune(CLOSING_TUNE);
    // The palette is reset while still in graphics mode, before the switch to text that every
    // display type gets.
    if (shell.run.station.displayType == "VGA") {
        console.setGraphicsMode();
        pc.screen.resetPalette();
        console.setColour(3, 0);
        console.clearScreen();
    }
    console.setTextMode();
    console.setColour(7, 0);
    console.clearScreen();
    console.print(closingLine(console.timeString()));
    throw EndOfRun();
}

void restartProgram() {
    throw RestartProgram();
}

}  // namespace trelvik
