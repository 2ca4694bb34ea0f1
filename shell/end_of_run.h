// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How a run ends: the normal end with the closing tune and line, and the restart.

#include <string>

#include "shell/program_hooks.h"

namespace trelvik {

inline constexpr const char* CLOSING_TUNE = "ms T255 O2 L16 MN D+ G  L7 F";

// "    Trelvik terminated @ 12:04:00, bye..."
std::string closingLine(const std::string& timeString);

// Key up, the end-of-run log line, the closing tune and line; then throws EndOfRun.
[[noreturn]] void endOfRun(ShellContext& shell);
// Throws RestartProgram: the program starts again from its first step with fresh records.
[[noreturn]] void restartProgram();

}  // namespace trelvik
