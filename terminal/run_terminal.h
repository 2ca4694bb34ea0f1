// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The MS CW operating terminal, entered with "M" from the main menu: the starting parameter
// screen, then the operating screen with its period clock and sequencer until the run ends.

#include <functional>

#include "platform/pc/run_time_error.h"
#include "propagation/propagation_state.h"
#include "records/terminal_records.h"
#include "station/station_parameters.h"

namespace trelvik {

class Console;

struct TerminalContext {
    Console& console;
    StationParameters& station;  // msSpeedLpm and msLogOn change during the run
    TerminalRecords& terminal;
    PropagationState& propagation;
    ErrorHandler& errors;
    // The program's end of run (Alt+X, "E", the QRT time): lifts the key line, writes the
    // end-of-run log line (writeEndOfRunLog), plays the closing tune and throws EndOfRun.
    std::function<void()> endOfRun;
    // Runs the sked editor opened from the terminal; empty while there is none.
    std::function<void()> skedEditor;
    // The acknowledgement tones of the sked alarm; empty: none.
    std::function<void()> acknowledgementTones;
    // The partner's ERP handed over by a sked selection (SkedHandOver::partnerErpKw); null: 0.
    const float* partnerErpKw = nullptr;
};

// Never returns normally: it ends through endOfRun (EndOfRun) or restarts the program
// (RestartProgram). The key line is up on every way out.
[[noreturn]] void runTerminal(TerminalContext& context);

}  // namespace trelvik
