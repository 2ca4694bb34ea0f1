// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Non-local exits of the program, caught at the top of each app's main().

#include <stdexcept>

namespace trelvik {

struct ProgramExit {
    virtual ~ProgramExit() = default;
};
struct EndOfRun : ProgramExit {};        // Alt+X, Q, "E", QRT: the closing steps have been done
struct RestartProgram : ProgramExit {};  // Ctrl+R, log editor, identification rule
struct EndAtOnce : ProgramExit {};       // the error handler's "end", without the closing steps
struct EndOnSignal : ProgramExit {};     // SIGTERM, SIGHUP, SIGINT: the run's records, no closing

}  // namespace trelvik
