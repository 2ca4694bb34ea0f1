// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The setup program: its screen and main loop, then the speed test, the display check, the
// save with its retries and the closing screen. It always ends by throwing a ProgramExit:
// EndOfRun after the closing key (or when the input has ended), EndAtOnce after an
// unrecoverable error, SetupNotSaved when the run ends at a retry prompt of the save.

#include <filesystem>
#include <functional>

#include "parsetup/parsetup_console.h"
#include "parsetup/parsetup_speed_test.h"
#include "parsetup/parsetup_state.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_exit.h"

namespace trelvik {

// The program ended (the input ran out, the window closed) while a failed save waited for
// its retry key: no parameter file was written.
struct SetupNotSaved : ProgramExit {};

struct SetupEnvironment {
    std::filesystem::path dir = ".";  // the station folder
    SpeedTestMachine machine;
    // Writes the station file; returns 0 or the classic error number.
    std::function<int(const StationParameters&, const std::filesystem::path&)> writeStationFile;
};

// Start-up: the file read (defaults when missing or short) and the screen.
void startSetupProgram(SetupConsole& console, SetupProgramState& state,
                       const SetupEnvironment& environment);
// Item selection, help and field entry until "Save settings and exit".
void runSetupMainLoop(SetupConsole& console, SetupProgramState& state);
// The speed index, the display class, the file written, the closing screen and key.
void saveAndExit(SetupConsole& console, SetupProgramState& state,
                 const SetupEnvironment& environment);

// The whole program.
[[noreturn]] void runSetupProgram(Pc& pc, const SetupEnvironment& environment = {});

// Clears the screen, shows "UNRECOVERABLE ERROR!" and ends the program.
[[noreturn]] void unrecoverableSetupError(SetupConsole& console);

}  // namespace trelvik
