// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/main_menu.h"

#include <string>

#include "platform/text/ascii.h"
#include "records/run_state.h"
#include "shell/end_of_run.h"
#include "shell/log_editor.h"
#include "shell/start_up.h"
#include "ui/console.h"
#include "ui/help_pager.h"

namespace trelvik {

// Runs the main menu as an endless loop that reads a key, polls the mouse and acts on one letter.
// A click is mapped from its screen cell to a menu hit and then to the letter a key press would
// give, so one switch serves both; the help texts and the exit are handled straight from the
// click. Actions return to the loop and the menu is redrawn, whereas Q and L leave it by
// exception.
MenuHit menuHitAt(int row, int column) {
    auto within = [column](int first, int last) { return column >= first && column <= last; };
    if (row == 15 && within(17, 29)) return MenuHit::LOG;
    if (row == 19 && within(17, 30)) return MenuHit::SKEDS;
    if (row == 17 && within(15, 23)) return MenuHit::PEAK;
    if (row == 17 && within(25, 36)) return MenuHit::GRADIENT;
    if (row == 17 && within(38, 46)) return MenuHit::TERMINAL;
    if (row == 17 && within(49, 52)) return MenuHit::README;
    if (row == 5 && within(12, 14)) return MenuHit::MOREON;
    if (row == 25 && within(1, 12)) return MenuHit::EXIT;
    return MenuHit::NONE;
}

namespace {

// Draws the menu again before returning, so the caller can go straight back to polling.
void showHelp(ShellContext& shell, const char* name) {
    Console& console = shell.console;
    console.mouseHide();
    console.clearScreen();
    console.setTextMode();
    console.locate(1, 1);
    showHelpText(console, name);
    drawTitleAndMenu(shell);
}

// The editor's status is ignored: the restart follows even when no editor could be started, and
// the loop in mainMenu is not resumed.
[[noreturn]] void editLog(ShellContext& shell) {
    Console& console = shell.console;
    console.setTextMode();
    runLogEditor(console.pc());
    console.setColour(0, 0);
    restartProgram();
}

// Gives 0 for a hit without a letter, which leaves the key already read in force.
char keyOfHit(MenuHit hit) {
    switch (hit) {
        case MenuHit::LOG:
            return 'L';
        case MenuHit::PEAK:
            return 'P';
        case MenuHit::GRADIENT:
            return 'G';
        case MenuHit::TERMINAL:
            return 'M';
        case MenuHit::SKEDS:
            return 'S';
        default:
            return 0;
    }
}

}  // namespace

void mainMenu(ShellContext& shell, const MenuActions& actions) {
    Console& console = shell.console;
    for (;;) {
        std::string key = console.readKey();
        // Longer or empty keys stay as they are and are dropped before the switch, unless a click
        // replaces them.
        if (key.size() == 1) {
            key[0] = asciiUpper(key[0]);
        }
        if (graphicMenu(shell)) {
            console.pollMouseVga();
        } else {
            console.pollMouseText();
        }
        if (console.mouse.mouseButton == 1) {
            MenuHit hit = menuHitAt(console.mouse.mouseRow, console.mouse.mouseColumn);
            if (hit == MenuHit::README) {
                showHelp(shell, "README43");
                continue;
            }
            if (hit == MenuHit::MOREON) {
                showHelp(shell, "MOREON43");
                continue;
            }
            if (hit == MenuHit::EXIT) endOfRun(shell);
            // A click wins over a key read in the same turn: P typed while TERMINAL is clicked
            // acts as M.
            if (char k = keyOfHit(hit)) key = std::string(1, k);
        }
        if (key.size() != 1) continue;
        switch (key[0]) {
            case 'P':
                // An action that is not set makes its letter do nothing, and the screen is left
                // untouched.
                if (!actions.peakList) break;
                console.mouseHide();
                actions.peakList();
                console.clearScreen();
                console.setColour(7, 0);
                drawTitleAndMenu(shell);
                break;
            case 'G':
                if (!actions.calculator) break;
                actions.calculator();
                // Back from the calculator: its screens are not the menu's.
                console.setColour(7, 0);
                drawTitleAndMenu(shell);
                break;
            case 'M':
                if (!actions.terminal) break;
                console.mouseHide();
                actions.terminal();
                console.setColour(7, 0);
                drawTitleAndMenu(shell);
                break;
            case 'S':
                if (!actions.skedEditor) break;
                actions.skedEditor();
                console.mouseHide();
                drawTitleAndMenu(shell);
                break;
            case 'Q':
                // No break is needed here or after editLog: both are [[noreturn]], so control
                // cannot fall into the next case.
                endOfRun(shell);
            case 'L':
                editLog(shell);
            default:
                break;
        }
    }
}

}  // namespace trelvik
