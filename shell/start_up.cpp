// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/start_up.h"

#include <string>

#include "platform/input/keyboard.h"
#include "records/run_state.h"
#include "shell/end_of_run.h"
#include "shell/main_menu.h"
#include "station/setup_par_file.h"
#include "ui/console.h"
#include "ui/text_screens.h"

namespace trelvik {

// Brings the program from launch to its main menu, and draws title and menu in graphic or text
// form. startProgram fills the run record, sets the key traps and loads the station parameters,
// then draws the screen and hands control to mainMenu, which does not return. The form drawn
// depends on the station's displayType, so the station file has to be loaded first. The machine
// class rests on one model byte: 255, 254 and 251 give XT_CLASS, other values AT_CLASS.
MachineClass machineClassOf(int modelByte) {
    return modelByte == 255 || modelByte == 254 || modelByte == 251 ? XT_CLASS : AT_CLASS;
}

namespace {

// Reads the last four characters, so "05-14-1996" gives 1996. A shorter text, or one where stoi
// finds no number, gives 0.
int yearOf(const std::string& dateString) {
    if (dateString.size() < 4) return 0;
    try {
        return std::stoi(dateString.substr(dateString.size() - 4));
    } catch (const std::exception&) {
        return 0;
    }
}

bool hasText(const std::string& displayType, const char* name) {
    return displayType == name;
}

void setAltXTraps(Keyboard& keyboard, TrapState state) {
    for (int trap = TRAP_ALT_X_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap) {
        if (state == TrapState::ON) {
            keyboard.keyTrapOn(trap);
        } else {
            keyboard.keyTrapStop(trap);
        }
    }
}

}  // namespace

bool graphicMenu(ShellContext& shell) {
    return hasText(shell.run.station.displayType, "VGA") &&
           shell.console.pc().frontEnd.graphicsAvailable() && shell.hooks.graphics.drawMainMenu;
}

void drawTitleAndMenu(ShellContext& shell) {
    Console& console = shell.console;
    const std::string& display = shell.run.station.displayType;
    console.clearScreen();
    bool graphic = graphicMenu(shell);
    if (graphic && shell.hooks.graphics.drawTitleScreen) {
        shell.hooks.graphics.drawTitleScreen();
    } else if (hasText(display, "CGA") || (hasText(display, "VGA") && !graphic)) {
        drawTextTitleScreen(console);
    }
    if (graphic) {
        Keyboard& keyboard = console.pc().keyboard;
        // The four Alt+X traps are stopped during the drawing so that endOfRun does not cut into
        // it.
        setAltXTraps(keyboard, TrapState::STOPPED);
        shell.hooks.graphics.drawMainMenu();
        setAltXTraps(keyboard, TrapState::ON);
        console.mouseShow();
        console.pollMouseVga();
        if (!shell.run.startAnimationPlayed && shell.hooks.graphics.playStartAnimation) {
            // Set before playing, so an animation left by an exception is not started again in
            // this run.
            shell.run.startAnimationPlayed = true;
            shell.hooks.graphics.playStartAnimation();
        }
    } else {
        drawTextMainMenu(console);
        console.mouseShow();
    }
}

void startProgram(ShellContext& shell) {
    Console& console = shell.console;
    RunState& run = shell.run;
    console.playTune(START_UP_TUNE);
    if (shell.hooks.loadMorseTable) shell.hooks.loadMorseTable();
    console.backgroundColour = 1;
    run.currentYear = yearOf(console.dateString());
    run.machineClass = machineClassOf(console.pc().machineModelByte());
    console.mouseReset();
    // Needs machineClass already set, but runs before the station file is read, so the hook cannot
    // count on run.station.
    if (shell.hooks.resetTerminal) shell.hooks.resetTerminal(run);

    Keyboard& keyboard = console.pc().keyboard;
    defineProgramKeyTraps(keyboard);
    for (int trap = TRAP_ALT_X_FIRST; trap < TRAP_ALT_X_FIRST + 4; ++trap) {
        // The handler holds a reference to shell, so the context must outlive the traps.
        keyboard.onKeyTrap(trap, [&shell] { endOfRun(shell); });
        keyboard.keyTrapOn(trap);
    }

    // The error handler is the one in the context, in place before the station file is read.
    loadStationParameters(run.station, shell.errors);
    // Keeps the file's speed apart, because Select in the sked editor overwrites msSpeedLpm.
    run.station.stationMsSpeedLpm = run.station.msSpeedLpm;

    drawTitleAndMenu(shell);
    mainMenu(shell, shell.hooks.menu);
}

}  // namespace trelvik
