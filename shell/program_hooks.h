// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The working areas and drawings the shell calls but does not own. The program fills these in;
// an empty entry does nothing (a menu key with no area behind it is ignored).

#include <functional>

namespace trelvik {

class Console;
class ErrorHandler;
struct RunState;

struct MenuActions {
    std::function<void()> peakList;    // "P": the shower peak list of the current year
    std::function<void()> calculator;  // "G": the propagation calculator
    std::function<void()> terminal;    // "M": the MS CW terminal; ends or restarts the run
    std::function<void()> skedEditor;  // "S": the sked editor (lifts the key line first)
};

// The graphic forms of the title screen and menu, used when the station's display is "VGA".
// Without them the text forms are shown.
struct GraphicForms {
    std::function<void()> drawTitleScreen;
    std::function<void()> drawMainMenu;
    std::function<void()> playStartAnimation;
};

struct ProgramHooks {
    std::function<void()> loadMorseTable;
    // The terminal's state at its start (phase "outside"), with the machine class found.
    std::function<void(const RunState&)> resetTerminal;
    // Lifts the transmitter's key line; without it every open line is forced up.
    std::function<void()> keyUp;
    // The end-of-run log line, when the log is on and a period was counted.
    std::function<void()> writeEndOfRunLog;
    GraphicForms graphics;
    MenuActions menu;
};

// One run of the program as the shell sees it.
struct ShellContext {
    Console& console;
    RunState& run;
    ErrorHandler& errors;
    ProgramHooks& hooks;
};

}  // namespace trelvik
