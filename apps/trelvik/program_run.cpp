// SPDX-License-Identifier: GPL-3.0-or-later

#include "apps/trelvik/program_run.h"

#include <array>

#include "displays/acknowledgement_tones.h"
#include "displays/calculator.h"
#include "logbook/qso_log.h"
#include "platform/input/keyboard.h"
#include "shell/end_of_run.h"
#include "shell/start_up.h"
#include "terminal/contact_notes.h"
#include "terminal/run_terminal.h"

namespace trelvik {

// Carries one run of the program on a Pc that outlives it. The constructor clears the
// end-under-way flag, which an earlier run on the same Pc may have set, and fills the hooks before
// start() hands control to the shell. The shell calls back through those hooks, and the working
// areas run on the records held here, sharing one station and one propagation state. An end writes
// its records through writeEndRecords(); closeRun() then clears the Pc for what follows.
ProgramRun::ProgramRun(Pc& pc)
    : pc_(pc), console_(pc), errors_(console_), shell_{console_, run_, errors_, hooks_} {
    pc_.setEndUnderWay(false);
    fillHooks();
}

void ProgramRun::start() {
    startProgram(shell_);
    // The menu never returns; should it, the run ends as by Q.
    endOfRun(shell_);
}

void ProgramRun::fillHooks() {
    hooks_.resetTerminal = [this](const RunState& run) {
        terminal_.state.phase = PHASE_OUTSIDE;
        terminal_.machineClass = run.machineClass;
    };
    // An end through this hook reports write errors to the run's own handler; an end at once or on
    // a signal passes writeEndRecords() one that keeps the first error.
    hooks_.writeEndOfRunLog = [this] { writeEndRecords(true, errors_); };
    hooks_.graphics.drawTitleScreen = [this] { drawTitleScreen(console_); };
    hooks_.graphics.drawMainMenu = [this] { drawMainMenu(console_, graphics_); };
    hooks_.graphics.playStartAnimation = [this] { playStartAnimation(console_, graphics_); };
    hooks_.menu.terminal = [this] { runTerminalArea(); };
    hooks_.menu.skedEditor = [this] { runSkedEditorFromMenu(); };
    hooks_.menu.calculator = [this] { runCalculatorArea(); };
    hooks_.menu.peakList = [this] { runPeakCalculatorArea(); };
}

void ProgramRun::writeEndRecords(bool logLines, ErrorHandler& errors) {
    pc_.setEndUnderWay(true);
    // PTT goes off before the records are written, as a problem found here must be in terminal_
    // when the log writer is given it.
    if (const std::string ptt = pc_.takePttOffAtTheEnd(); !ptt.empty()) {
        terminal_.pttProblem = "RIG: " + ptt;
        terminal_.pttProblemTime = console_.timeString();
        terminal_.pttProblemLogged = false;
    }
    if (logLines) {
        writeEndOfRunLog(console_, terminal_, run_.station.msLogOn, errors, EndOfRunKind::ABORTED);
    }
    writeContactRecord(console_, terminal_, run_.station, propagation_, errors);
}

void ProgramRun::runTerminalArea() {
    TerminalContext context{
        console_,
        run_.station,
        terminal_,
        propagation_,
        errors_,
        [this] { endOfRun(shell_); },
        [this] {
            SkedEditorContext sked{console_,     errors_,   run_.station, terminal_,
                                   propagation_, handOver_, "."};
            runSkedEditor(sked);
        },
        [this] { playAcknowledgementTones(console_, run_.station.longitudeDeg); },
        &handOver_.partnerErpKw,
    };
    runTerminal(context);
}

void ProgramRun::runSkedEditorFromMenu() {
    // The editor may be left for minutes: the transmitter must not stay keyed meanwhile.
    pc_.forceKeyUp();
    // The editor is left with its own End: Ctrl+T, Ctrl+R and Alt+X do not act while it runs.
    // Their traps are off, so the editor reads them as keys it ignores and none is held back
    // to act after End.
    std::array<TrapState, 10> before{};
    // Traps 15 to 24 land in slots 0 to 9 of before; a wider range needs a larger array.
    for (int trap = 15; trap <= 24; ++trap) {
        before[static_cast<std::size_t>(trap - 15)] = pc_.keyboard.trapState(trap);
        pc_.keyboard.keyTrapOff(trap);
    }
    console_.mouseHide();
    SkedEditorContext sked{console_,     errors_,   run_.station, terminal_,
                           propagation_, handOver_, "."};
    runSkedEditor(sked);
    // Only traps that were ON are switched on again; one found in another state stays off.
    for (int trap = 15; trap <= 24; ++trap) {
        if (before[static_cast<std::size_t>(trap - 15)] == TrapState::ON) {
            pc_.keyboard.keyTrapOn(trap);
        }
    }
    // The mode is set anew by display type, then the screen cleared, so the menu does not depend
    // on what the editor left.
    if (run_.station.displayType == "VGA") {
        console_.setGraphicsMode();
    } else {
        console_.setTextMode();
    }
    console_.setColour(7, 0);
    console_.clearScreen();
    console_.mouseShow();
}

void ProgramRun::runCalculatorArea() {
    CalculatorHooks hooks{
        [this] { drawTitleScreen(console_); },
        [this] { drawGlobeAndPlanet(console_); },
        [this] { drawVectorTitle(console_, graphics_); },
        [this] {
            pc_.forceKeyUp();
            SkedEditorContext sked{console_,     errors_,   run_.station, terminal_,
                                   propagation_, handOver_, "."};
            runSkedEditor(sked);
        },
    };
    CalculatorContext context{console_, run_.station, propagation_, errors_, calculator_, hooks};
    runCalculator(context);
}

void ProgramRun::runPeakCalculatorArea() {
    PeakCalculatorContext context{console_, run_.station,    propagation_,
                                  errors_,  peakCalculator_, calculator_.selectedPeak};
    runPeakCalculator(context);
}

// Works on the Pc alone, since the ProgramRun is already destroyed when the exception that ended
// it is caught. Lifting the key here also covers a restart and a failure, for which
// runUntilTheEnd() does not call writeEndRecords().
void closeRun(Pc& pc) {
    for (int trap = 1; trap <= Keyboard::TRAP_COUNT; ++trap) pc.keyboard.keyTrapOff(trap);
    pc.forceKeyUp();
}

}  // namespace trelvik
