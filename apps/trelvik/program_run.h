// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One run of trelvik: every area's records made afresh, and the hooks that let the shell reach
// the working areas. A restart throws this away and makes a new one.

#include "displays/calculator_state.h"
#include "displays/menu_graphics.h"
#include "displays/peak_calculator.h"
#include "platform/pc/pc.h"
#include "propagation/propagation_state.h"
#include "records/run_state.h"
#include "records/terminal_records.h"
#include "shell/program_hooks.h"
#include "shell/run_time_errors.h"
#include "skeds/sked_editor.h"
#include "ui/console.h"

namespace trelvik {

class ProgramRun {
  public:
    explicit ProgramRun(Pc& pc);
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The start-up and the main menu; leaves only by an exception (end, restart, end at once).
    [[noreturn]] void start();

    // What the normal end writes: the end-of-run lines of ms-log.txt when logLines, and the
    // contact's ADIF record. Write errors go to errors.
    void writeEndRecords(bool logLines, ErrorHandler& errors);

  private:
    void fillHooks();
    void runTerminalArea();
    void runSkedEditorFromMenu();
    void runCalculatorArea();
    void runPeakCalculatorArea();

    Pc& pc_;
    Console console_;
    RunState run_;
    RunTimeErrorHandler errors_;
    TerminalRecords terminal_;
    PropagationState propagation_;
    SkedHandOver handOver_;
    CalculatorState calculator_;
    PeakCalculatorState peakCalculator_;
    MenuGraphicsState graphics_;
    ProgramHooks hooks_;
    ShellContext shell_;
};

// Ends every key trap (their handlers belong to a run that is gone) and lifts the key line.
void closeRun(Pc& pc);

}  // namespace trelvik
